#include "service/ui/TransmissionRun.h"

#include "archive/ui/FrameINVIATI.h"
#include "common/AppState.h"
#include "common/InputBlocker.h"
#include "common/Log.h"
#include "common/Settings.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PageHost.h"
#include "service/SenderAddress.h"
#include "service/ServiceSession.h"
#include "service/Transmission.h"
#include "service/ui/FrameINVIOINCORSO.h"
#include "service/ui/LoginGate.h"
#include "store/Database.h"

#include <QApplication>
#include <QProgressBar>

namespace {

// Shows the walk's progress on the progress page and repaints at once: no
// other window event is handled while the queue is walked.
class ProgressPage : public TransmissionObserver {
public:
    explicit ProgressPage(PageHost &host) : m_host(host) { }
    void progress(int percent) override
    {
        if (auto *progress = m_host.page<FrameINVIOINCORSO>()) {
            QProgressBar *bar = progress->progressBar();
            bar->setRange(0, 100);
            bar->setTextVisible(true);
            bar->setValue(percent);
        }
        m_host.hostWindow()->repaint();
    }

private:
    PageHost &m_host;
};

void refreshSentArchive(PageHost &host)
{
    QCoreApplication::processEvents();
    if (auto *sent = host.page<FrameINVIATI>())
        sent->ArchMessaggiInviati_btncerca_Click();
}

void showSummary(PageHost &host, const TransmissionOutcome &outcome)
{
    const QString sent = QStringLiteral("I messaggi sono stati inviati. E' ora possibile disconnettersi da Internet.");
    // Rows another installation was sending are not said to be sent here.
    const QString elsewhere = outcome.leftToOthers > 0
                                  ? QStringLiteral("\r\n%1 messaggi sono in corso di invio da un'altra postazione.")
                                        .arg(outcome.leftToOthers)
                                  : QString();
    if (outcome.wrongCredentials) {
        MessageBox::show(host.hostWindow(), QString(), MessageBox::Critical,
                         QStringLiteral("ATTENZIONE: Si è verificato un errore nella spedizione.\r\n"
                                        "La username o la password risultano sbagliate.")
                             + elsewhere);
    } else if (outcome.failed) {
        MessageBox::show(
            host.hostWindow(), QString(), MessageBox::Warning,
            sent
                + QStringLiteral(
                    "\r\nUno o più messaggi non sono stati inviati correttamente.\r\n"
                    "I messaggi non inviati sono contrassegnati in rosso nell'archivio dei messaggi inviati.")
                + elsewhere);
    } else {
        MessageBox::show(host.hostWindow(), QString(), MessageBox::Information, sent + elsewhere);
    }
}

// The confirmation names the files of this computer that rows queued by
// another installation would send: anyone who can write the shared database
// can queue a row naming any path.
QString confirmationText(const QList<QueuedMessage> &rows)
{
    QString text = QStringLiteral("Confermi l'invio dei messaggi?");
    const QStringList files = Transmission::attachmentsQueuedElsewhere(rows, Settings::installationId());
    if (!files.isEmpty())
        text += QStringLiteral(
                    "\r\n\r\nMessaggi accodati da un'altra postazione allegano questi file di questo computer:\r\n")
                + files.join(QStringLiteral("\r\n"));
    return text;
}

void walkTheQueue(PageHost &host, Database &db)
{
    auto rows = Transmission::readQueue(db);
    if (!rows) {
        MessageBox::show(host.hostWindow(), QStringLiteral("Errore"), MessageBox::Critical, rows.error());
        return;
    }
    if (rows.value().isEmpty()) {
        MessageBox::show(host.hostWindow(), QStringLiteral("Avvertimento"), MessageBox::Warning,
                         QStringLiteral("Nessun messaggio da spedire"));
        return;
    }
    if (MessageBox::show(host.hostWindow(), QStringLiteral("Richiesta conferma"), MessageBox::NoIcon,
                         confirmationText(rows.value()), QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        host.MostraFrame(FrameINVIOINCORSO::Key);
        host.hostWindow()->repaint();
        TransmissionOutcome outcome;
        {
            // The window repaints but takes no input until the walk is over:
            // no second run, no deletion of queued rows, no closing.
            InputBlocker blocker;
            ProgressPage page(host);
            outcome = Transmission::run(db, rows.value(), {host.state().sUsername, host.state().sPassword}, page);
        }
        host.MostraFrame(FrameINVIATI::Key);
        if (!outcome.databaseError.isEmpty()) {
            // The walk stopped at that row: saying the messages went out would be false.
            MessageBox::show(host.hostWindow(), QStringLiteral("Errore"), MessageBox::Critical,
                             QStringLiteral(
                                 "Impossibile archiviare l'esito di un messaggio: l'invio è stato interrotto.\r\n"
                                 "I messaggi non archiviati restano in attesa di essere spediti.\r\n")
                                 + outcome.databaseError);
        } else {
            showSummary(host, outcome);
        }
        host.hostWindow()->repaint();
        QApplication::restoreOverrideCursor();
    }
    refreshSentArchive(host);
}

} // namespace

void InviaMessaggiInInternet(PageHost &host)
{
    AppState &state = host.state();
    if (state.isTransmitting)
        return; // entered again from inside the running walk
    struct Running {
        AppState &state;
        explicit Running(AppState &s) : state(s) { state.isTransmitting = true; }
        ~Running()
        {
            state.isTransmitting = false;
            // Held only for this transmission's calls: the next one asks again.
            state.forgetPassword();
        }
    } running(state);
    ServiceSession session; // one kept connection for the login, the walk and the sender's address
    if (!LoginGate(state, host.hostWindow())) {
        if (!state.AnnullaButton)
            MessageBox::show(host.hostWindow(), QString(), MessageBox::Critical,
                             QStringLiteral(
                                 "E' necessario effettuare una connessione ad internet per inviare i messaggi."));
        state.AnnullaButton = false;
        return;
    }
    if (std::shared_ptr<Database> db = host.database()) {
        walkTheQueue(host, *db);
        if (Status s = SenderAddress::CheckDatiAmministratore(*db, state.sUsername, state.sPassword); !s)
            Log::line(QStringLiteral("Indirizzo del mittente non ottenuto: ") + s.error());
    }
    state.AnnullaButton = false;
}
