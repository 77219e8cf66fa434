#pragma once

#include "common/ui/FramedDialog.h"

class Form1;
class QLineEdit;
class QPushButton;

// The start-up password prompt. The right password shows the main window;
// leaving the prompt in any other way ends the program.
class frmLoginHome : public FramedDialog {
    Q_OBJECT
public:
    explicit frmLoginHome(Form1 &host);

    bool isPasswordAccepted() const { return m_accepted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void CheckStartupPassword();
    void leave();

    Form1 &m_host;
    QLineEdit *m_password;
    bool m_accepted = false;
    bool m_leaving = false;
};
