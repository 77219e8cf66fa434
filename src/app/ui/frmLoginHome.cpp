/*
 * Asks for the start-up password in a non-modal dialog, then either shows the main window or ends
 * the program. The OK button and the Enter key, caught by the event filter or by the key handler,
 * lead to the same check. An accepted password sets m_accepted before closing, while cancelling,
 * rejecting and the close box all go through leave(). closeEvent reads m_accepted to tell the two
 * endings apart.
 */
#include "app/ui/frmLoginHome.h"

#include "app/StartupPassword.h"
#include "app/ui/Form1.h"
#include "common/ui/Icons.h"
#include "common/ui/Look.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PageFrame.h"
#include "common/ui/ScreenPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

frmLoginHome::frmLoginHome(Form1 &host)
    : FramedDialog(QStringLiteral("frmLoginHome"), QStringLiteral("Calvento Revo"),
                   QStringLiteral("Login Calvento Revo"), Icons::Glyph::Password, TitleAndCloseBox, &host),
      m_host(host)
{
    // The dialog frees itself once closed, so whoever creates it with new need not delete it.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // The prompt is left through its buttons or its close box only: a stray
    // Escape must not end the program.
    setEscape(Escape::Ignored);
    frame()->titleLabel()->setObjectName(QStringLiteral("lblTitle"));
    QWidget *body = this->body();

    auto *label = new QLabel(QStringLiteral("&Password:"), body);
    m_password = new QLineEdit(body);
    m_password->setObjectName(QStringLiteral("txtPassword"));
    Look::showAsPassword(m_password);
    m_password->setAccessibleName(QStringLiteral("Password"));
    label->setBuddy(m_password);
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(16, 12, 16, 12);
    row->addWidget(label);
    row->addWidget(m_password, 1);

    // Enter belongs to the window's own rule, not to a default button.
    addOkCancel(QStringLiteral("cmdOK"));
    connect(okButton(), &QPushButton::clicked, this, &frmLoginHome::CheckStartupPassword);
    connect(cancelButton(), &QPushButton::clicked, this, &frmLoginHome::leave);

    setFixedSize(sizeHint().expandedTo(QSize(360, 200)));
    centreOnScreen(this);

    // The box takes the typing from the start.
    m_password->setFocus(Qt::OtherFocusReason);

    // Enter anywhere in the window checks the password, whatever has the focus.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

bool frmLoginHome::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees a child's keys before the child does. Returning true keeps Enter from a
    // focused button, so Enter on Cancel checks the password instead of leaving.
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
    // Covers Enter when the dialog itself has the focus, since the filter is installed on its
    // children only.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        CheckStartupPassword();
        return;
    }
    FramedDialog::keyPressEvent(event);
}

void frmLoginHome::CheckStartupPassword()
{
    // After an empty or wrong entry the prompt stays open with its text, so the user can try
    // again.
    switch (StartupPassword::check(m_password->text(), m_host.state().sHomePassword)) {
    case StartupPassword::Outcome::Empty:
        MessageBox::show(this, QStringLiteral("Operazione non eseguita"), MessageBox::Critical,
                         QStringLiteral("Inserire la Password"));
        return;
    case StartupPassword::Outcome::Wrong:
        MessageBox::show(this, QStringLiteral("Operazione non eseguita"), MessageBox::Critical,
                         QStringLiteral("Password Errata"));
        return;
    case StartupPassword::Outcome::Accepted:
        // Must be set before close(), which runs closeEvent at once and would otherwise take this
        // for leaving and end the program.
        m_accepted = true;
        m_host.show();
        close();
        return;
    }
}

void frmLoginHome::leave()
{
    if (m_leaving)
        return;
    // Set before the calls below: close() runs closeEvent, which calls leave() again because
    // m_accepted is still false.
    m_leaving = true;
    // Leaving the prompt ends the program without the exit question.
    m_host.closeWithoutAsking();
    // Only tells the event loop to return, so close() below still runs.
    QCoreApplication::exit(0);
    close();
}

// QDialog's own reject would just hide the prompt and leave the program running without a window.
void frmLoginHome::reject() { leave(); }

void frmLoginHome::closeEvent(QCloseEvent *event)
{
    // The close box arrives here first; after Cancel, m_leaving turns this second call into a
    // no-op.
    if (!m_accepted)
        leave();
    event->accept();
}
