/*
 * Shows a list of failures as one critical message box, worded by errorListText().
 */
#include "compose/ui/ShowErrorList.h"

#include "common/ui/MessageBox.h"
#include "compose/ErrorList.h"

void ShowErrorList(QWidget *parent, const QStringList &failures)
{
    MessageBox::show(parent, QStringLiteral("Operazione non eseguita"), MessageBox::Critical, errorListText(failures));
}
