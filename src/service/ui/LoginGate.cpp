#include "service/ui/LoginGate.h"

#include "common/AppState.h"
#include "common/ui/MessageBox.h"
#include "service/IsOnline.h"
#include "service/ServiceCall.h"
#include "service/ServiceSession.h"
#include "service/ui/frmLogin.h"

bool LoginGate(AppState &state, QWidget *parent)
{
    state.forgetPassword();
    // Without a service host no probe or login can help, and the machine is
    // not offline: say what to set, and the caller stays quiet.
    if (!serviceHostConfigured()) {
        MessageBox::show(parent, QStringLiteral("Errore"), MessageBox::Critical, serviceHostMissingText());
        state.AnnullaButton = true;
        return false;
    }
    if (!IsOnline())
        return false;
    {
        ServiceSession session; // the caller's, when it holds one
        frmLogin dialog(state, parent);
        dialog.exec();
    }
    return !state.sUsername.isEmpty() && !state.sPassword.isEmpty();
}
