#include "service/ui/ShowRemainingCredit.h"

#include "common/AppState.h"
#include "common/Log.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PageHost.h"
#include "service/CreditAnswer.h"
#include "service/SenderAddress.h"
#include "service/ServiceSession.h"
#include "service/WebMethods.h"
#include "service/ui/LoginGate.h"
#include "store/Database.h"

#include <QApplication>

namespace {

// Whatever way the inquiry ends, the cursor comes back and the cancel flag
// is down for the next online action.
class InquiryEnd {
public:
    explicit InquiryEnd(AppState &state) : m_state(state) { }
    ~InquiryEnd()
    {
        if (m_waiting)
            QApplication::restoreOverrideCursor();
        m_state.AnnullaButton = false;
        // Held only for the inquiry's own calls: the next online action asks again.
        m_state.forgetPassword();
    }
    void startWaiting()
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_waiting = true;
    }

private:
    AppState &m_state;
    bool m_waiting = false;
};

} // namespace

void ShowRemainingCredit(PageHost &host)
{
    AppState &state = host.state();
    InquiryEnd end(state);
    ServiceSession session; // one kept connection for the login and the inquiry
    if (!LoginGate(state, host.hostWindow())) {
        if (!state.AnnullaButton)
            MessageBox::show(
                host.hostWindow(), MessageBox::programTitle(), MessageBox::Critical,
                QStringLiteral(
                    "E' necessario effettuare una connessione ad internet per controllare il proprio credito."));
        return;
    }
    // Stays until the box is closed.
    end.startWaiting();
    const Result<QString> answer = WebMethod::CheckCredit(state.sUsername, state.sPassword);
    if (!answer) {
        Log::line(QStringLiteral("Credito non ottenuto: ") + answer.error());
    } else if (std::shared_ptr<Database> db = host.database()) {
        // Only after an answer, refusals included: after a failed call a
        // second call would only wait out another time-out.
        if (Status s = SenderAddress::CheckDatiAmministratore(*db, state.sUsername, state.sPassword); !s)
            Log::line(QStringLiteral("Indirizzo del mittente non ottenuto: ") + s.error());
    }
    MessageBox::show(host.hostWindow(), MessageBox::programTitle(), MessageBox::Information,
                     CreditAnswer::messageFor(answer));
}
