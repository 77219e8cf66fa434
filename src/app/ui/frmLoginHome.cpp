#include "app/ui/frmLoginHome.h"

#include "app/StartupPassword.h"
#include "app/ui/Form1.h"
#include "common/ui/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

frmLoginHome::frmLoginHome(Form1 *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_main(mainWindow)
{
    setObjectName(QStringLiteral("frmLoginHome"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Calvento Revo"));
    setModal(false);

    auto *title = new QLabel(QStringLiteral("Login Calvento Revo"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    auto *label = new QLabel(QStringLiteral("&Password:"), this);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("txtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    m_password->setAccessibleName(QStringLiteral("Password"));
    label->setBuddy(m_password);

    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setToolTip(QStringLiteral("Ok"));
    ok->setCursor(Qt::PointingHandCursor);
    ok->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("Annulla"), this);
    cancel->setObjectName(QStringLiteral("Button_Annulla"));
    cancel->setToolTip(QStringLiteral("Annulla"));
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &frmLoginHome::CheckStartupPassword);
    connect(cancel, &QPushButton::clicked, this, &frmLoginHome::leave);

    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_password, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(row);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(320, 130)));
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Enter anywhere in the window checks the password, whatever has the focus.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

bool frmLoginHome::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CheckStartupPassword();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmLoginHome::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        CheckStartupPassword();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmLoginHome::CheckStartupPassword()
{
    switch (StartupPassword::check(m_password->text(), m_main->state().sHomePassword)) {
    case StartupPassword::Outcome::Empty:
        MessageBox::show(this, QStringLiteral("Operazione non eseguita"), MessageBox::Critical,
                         QStringLiteral("Inserire la Password"));
        return;
    case StartupPassword::Outcome::Wrong:
        MessageBox::show(this, QStringLiteral("Operazione non eseguita"), MessageBox::Critical,
                         QStringLiteral("Password Errata"));
        return;
    case StartupPassword::Outcome::Accepted:
        m_accepted = true;
        m_main->show();
        close();
        return;
    }
}

void frmLoginHome::leave()
{
    if (m_leaving)
        return;
    m_leaving = true;
    // Leaving the prompt ends the program without the exit question.
    m_main->closeWithoutAsking();
    QCoreApplication::exit(0);
    close();
}

void frmLoginHome::reject()
{
    leave();
}

void frmLoginHome::closeEvent(QCloseEvent *event)
{
    if (!m_accepted)
        leave();
    event->accept();
}
