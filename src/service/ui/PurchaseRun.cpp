#include "service/ui/PurchaseRun.h"

#include "app/ui/Form1.h"
#include "service/ui/frmAcquistoRicariche.h"

void AcquistaRicariche(Form1 &main)
{
    frmAcquistoRicariche dialog(&main);
    dialog.exec();
}
