#include "service/ui/PurchaseRun.h"

#include "service/ServiceSession.h"
#include "service/ui/frmAcquistoRicariche.h"

void AcquistaRicariche(QWidget *parent)
{
    ServiceSession session; // one kept connection for the dialog's login and order
    frmAcquistoRicariche dialog(parent);
    dialog.exec();
}
