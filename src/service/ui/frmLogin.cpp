#include "service/ui/frmLogin.h"

#include "app/AppState.h"
#include "common/ui/MessageBox.h"
#include "service/LoginOutcome.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QPushButton *pictureButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(caption);
    button->setCursor(Qt::PointingHandCursor);
    // Enter belongs to the text boxes' own rule, not to a default button.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}
} // namespace

frmLogin::frmLogin(AppState &state, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_state(state)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Calvento Revo"));
    setModal(true);

    auto *band = new QWidget(this);
    band->setObjectName(QStringLiteral("TitleBand"));
    band->setAutoFillBackground(true);
    QPalette bandPalette = band->palette();
    bandPalette.setColor(QPalette::Window, QColor(0, 51, 102));
    bandPalette.setColor(QPalette::WindowText, Qt::white);
    band->setPalette(bandPalette);
    auto *title = new QLabel(QStringLiteral("Entra in Calvento  Web"), band);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->addWidget(title);

    auto *userLabel = new QLabel(QStringLiteral("E-Mail:"), this);
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("txtUserName"));
    m_user->setAccessibleName(QStringLiteral("E-Mail"));
    userLabel->setBuddy(m_user);
    auto *passwordLabel = new QLabel(QStringLiteral("Password:"), this);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("txtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    m_password->setAccessibleName(QStringLiteral("Password"));
    passwordLabel->setBuddy(m_password);

    QPushButton *cancel = pictureButton(QStringLiteral("Annulla"), QStringLiteral("Button_Annulla"), this);
    QPushButton *ok = pictureButton(QStringLiteral("Ok"), QStringLiteral("cmdOK"), this);
    connect(ok, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmLogin::Button_Annulla_Click);

    auto *fields = new QGridLayout;
    fields->addWidget(userLabel, 0, 0);
    fields->addWidget(m_user, 0, 1);
    fields->addWidget(passwordLabel, 1, 0);
    fields->addWidget(m_password, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(band);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 0);
    body->addLayout(fields);
    body->addLayout(buttons);
    layout->addLayout(body);

    m_user->setText(m_state.sUsername);
    m_user->installEventFilter(this);
    m_password->installEventFilter(this);

    setFixedSize(sizeHint().expandedTo(QSize(360, 160)));
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_user->text().isEmpty())
        m_password->setFocus(Qt::OtherFocusReason);
}

bool frmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_user || watched == m_password) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_state.ConfigOk = !m_state.ConfigOk;
            cmdOK_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmLogin::cmdOK_Click()
{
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
    case LoginOutcome::Refused:
        MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Critical, outcome.message);
        m_state.AnnullaButton = true;
        reject();
        return;
    case LoginOutcome::Accepted:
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
