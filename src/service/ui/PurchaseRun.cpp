/*
 * Blocks in the dialog's own event loop until it closes.
 */
#include "service/ui/PurchaseRun.h"

#include "service/ui/frmAcquistoRicariche.h"

void AcquistaRicariche(QWidget *parent)
{
    frmAcquistoRicariche dialog(parent);
    dialog.exec();
}
