#pragma once

#include "common/ui/FramedDialog.h"

struct AppState;
class QLineEdit;

// The service login dialog: e-mail address and password, checked with the
// service's Login. Writes only AppState's sUsername, sPassword, AnnullaButton
// and ConfigOk. Shown modally by LoginGate alone.
class frmLogin : public FramedDialog {
    Q_OBJECT
public:
    frmLogin(AppState &state, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void cmdOK_Click();
    void Button_Annulla_Click();

    AppState &m_state;
    QLineEdit *m_user;
    QLineEdit *m_password;
};
