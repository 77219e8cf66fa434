#include "service/ui/LoginGate.h"

#include "app/AppState.h"
#include "common/IsOnline.h"
#include "service/ui/frmLogin.h"

bool LoginGate(AppState &state, QWidget *parent)
{
    state.sPassword.clear();
    if (!IsOnline())
        return false;
    {
        frmLogin dialog(state, parent);
        dialog.exec();
    }
    return !state.sUsername.isEmpty() && !state.sPassword.isEmpty();
}
