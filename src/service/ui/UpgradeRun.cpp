/*
 * Runs the version check as a chain of early returns: no connection, a failed check, an up-to-date
 * program or a declined offer each end it, and only a Yes reaches the upgrade window.
 */
#include "service/ui/UpgradeRun.h"

#include "common/ui/MessageBox.h"
#include "common/ui/PageHost.h"
#include "service/IsOnline.h"
#include "service/ServiceSession.h"
#include "service/VersionCheck.h"
#include "service/WebMethods.h"
#include "service/ui/frmUpgrade.h"

void ControllaVersione(PageHost &host)
{
    ServiceSession session; // one kept connection for the version check and the download
    // Probed first so that a missing connection gets its own message, distinct from the one for a
    // service that could not answer.
    if (!IsOnline()) {
        MessageBox::show(host.hostWindow(), QStringLiteral("Calvento Revo"), MessageBox::Critical,
                         QStringLiteral("E' necessario effettuare una connessione ad internet per controllare se "
                                        "esiste una nuova versione."));
        return;
    }
    const Result<QString> service = WebMethod::GetClientVersion();
    // Takes the whole Result, failed calls included. Both other cases return, so only Offer goes
    // on to the question.
    switch (VersionCheck::checkInstalled(service)) {
    case VersionCheck::Outcome::CheckFailed:
        MessageBox::show(host.hostWindow(), QStringLiteral("Calvento Revo"), MessageBox::Critical,
                         QStringLiteral("Impossibile controllare se esiste una nuova versione. Riprovare più tardi."));
        return;
    case VersionCheck::Outcome::UpToDate:
        MessageBox::show(host.hostWindow(), QStringLiteral("Calvento Revo"), MessageBox::Information,
                         QStringLiteral("Nessun aggiornamento disponibile."));
        return;
    case VersionCheck::Outcome::Offer:
        break;
    }
    if (MessageBox::show(host.hostWindow(), QStringLiteral("Aggiornamento disponibile"), MessageBox::Information,
                         QStringLiteral("E' disponibile una nuova versione del programma, si desidera installarla?"),
                         QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // exec() blocks until the window closes, so `session` above is still alive during the
    // download.
    frmUpgrade window(host);
    window.exec();
}
