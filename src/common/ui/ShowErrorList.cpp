/*
 * Shows all failures as one text in a single box and returns once it is answered.
 */
#include "common/ui/ShowErrorList.h"

#include "common/ErrorList.h"
#include "common/ui/MessageBox.h"

void ShowErrorList(QWidget *parent, const QStringList &failures)
{
    MessageBox::show(parent, QStringLiteral("Operazione non eseguita"), MessageBox::Critical, errorListText(failures));
}
