/*
 * Asks for an e-mail address and a password, submits them and leaves the result in the shared
 * AppState. The constructor fills the e-mail box from that state and sets up two ways into
 * cmdOK_Click: the OK button, and Enter in either text box, which eventFilter catches. cmdOK_Click
 * passes both texts to submitLogin, and the outcome decides whether the dialog stays open or ends
 * through accept() or reject(). The state is held by reference, so it must outlive the dialog.
 */
#include "service/ui/frmLogin.h"

#include "common/AppState.h"
#include "common/ui/Icons.h"
#include "common/ui/Look.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PageFrame.h"
#include "common/ui/ScreenPlacement.h"
#include "service/LoginOutcome.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

frmLogin::frmLogin(AppState &state, QWidget *parent)
    : FramedDialog(QStringLiteral("frmLogin"), QStringLiteral("Calvento Revo"),
                   QStringLiteral("Entra in Calvento  Web"), Icons::Glyph::Password, TitleAndCloseBox, parent),
      m_state(state)
{
    // The window closes only through its buttons, its close box or a login:
    // Escape is just another key here.
    setEscape(Escape::Ignored);
    frame()->titleLabel()->setObjectName(QStringLiteral("lblTitle"));
    QWidget *body = this->body();

    auto *userLabel = new QLabel(QStringLiteral("E-Mail:"), body);
    m_user = new QLineEdit(body);
    m_user->setObjectName(QStringLiteral("txtUserName"));
    m_user->setAccessibleName(QStringLiteral("E-Mail"));
    userLabel->setBuddy(m_user);
    auto *passwordLabel = new QLabel(QStringLiteral("Password:"), body);
    m_password = new QLineEdit(body);
    m_password->setObjectName(QStringLiteral("txtPassword"));
    Look::showAsPassword(m_password);
    m_password->setAccessibleName(QStringLiteral("Password"));
    passwordLabel->setBuddy(m_password);

    auto *fields = new QGridLayout(body);
    fields->setContentsMargins(16, 12, 16, 12);
    fields->addWidget(userLabel, 0, 0);
    fields->addWidget(m_user, 0, 1);
    fields->addWidget(passwordLabel, 1, 0);
    fields->addWidget(m_password, 1, 1);

    // Enter belongs to the text boxes' own rule, not to a default button.
    addOkCancel(QStringLiteral("cmdOK"));
    connect(okButton(), &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cancelButton(), &QPushButton::clicked, this, &frmLogin::Button_Annulla_Click);

    m_user->setText(m_state.sUsername);
    // A key press goes first to the box that has the focus, so the dialog has to filter both boxes
    // to see Enter before they do.
    m_user->installEventFilter(this);
    m_password->installEventFilter(this);

    // The larger of the two sizes wins in each direction: a hint of 320 x 270 gives 400 x 270. The
    // size is fixed before centring, which needs the final one.
    setFixedSize(sizeHint().expandedTo(QSize(400, 250)));
    centreOnScreen(this);
}

void frmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // With the e-mail already filled in, only the password is left to type.
    if (!m_user->text().isEmpty())
        m_password->setFocus(Qt::OtherFocusReason);
}

bool frmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_user || watched == m_password) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Return is the main Enter key, Key_Enter the one on the keypad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_state.ConfigOk = !m_state.ConfigOk;
            cmdOK_Click();
            // Returning true ends the key press here, so neither the box nor QDialog's own Enter
            // handling acts on it a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmLogin::cmdOK_Click()
{
    // Cleared at each attempt, so that a true value afterwards comes from this attempt being
    // refused or from a later Annulla.
    m_state.AnnullaButton = false;
    const QString username = m_user->text();
    const QString password = m_password->text();
    const LoginOutcome outcome = submitLogin(username, password);
    switch (outcome.kind) {
    case LoginOutcome::MissingCredentials:
        MessageBox::show(this, QStringLiteral("Operazione non eseguita"), MessageBox::Critical, outcome.message);
        return;
    case LoginOutcome::CallFailed:
        MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Critical, outcome.message);
        return;
    // Unlike the two cases above, which leave the dialog open for another try, a refusal ends it
    // and is recorded just as Annulla is.
    case LoginOutcome::Refused:
        MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Critical, outcome.message);
        m_state.AnnullaButton = true;
        reject();
        return;
    case LoginOutcome::Accepted:
        // The credentials reach the state only once accepted; a failed attempt leaves the earlier
        // ones in place.
        m_state.sUsername = username;
        m_state.sPassword = password;
        accept();
        return;
    case LoginOutcome::NoVerdict:
        return;
    }
}

void frmLogin::Button_Annulla_Click()
{
    m_state.AnnullaButton = true;
    reject();
}
