#include "app/ui/FrameHomePassword.h"

#include "app/PageKeys.h"
#include "app/Startup.h"
#include "app/ui/Form1.h"
#include "common/ui/Icons.h"
#include "common/ui/Look.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PageFrame.h"
#include "common/ui/ShowErrorList.h"
#include "store/Database.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *passwordBox(const QString &name, const QString &label, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    Look::showAsPassword(box);
    box->setAccessibleName(label);
    return box;
}

QLabel *boxLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    QLabel *label = Look::headingLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// The OK button stays hidden while the procedure runs, so a second click
// cannot start it twice, and comes back on every way out.
class HiddenWhileRunning {
public:
    HiddenWhileRunning(QPushButton *button, QWidget *window) : m_button(button)
    {
        // hide() alone would reach the screen only when the event loop runs again. The repaint is
        // immediate, so the button is gone before the caller's work starts; without a window that
        // step is skipped.
        m_button->hide();
        if (window)
            window->repaint();
    }
    // If the page itself has been hidden by now, show() only marks the button as visible for the
    // next time the page appears.
    ~HiddenWhileRunning() { m_button->show(); }

private:
    // Not owned, and it must outlive this object because the destructor uses it.
    QPushButton *m_button;
};

} // namespace

FrameHomePassword::FrameHomePassword(PageHost &host, QWidget *parent) : Page(Key, host, parent)
{
    setObjectName(QStringLiteral("FrameHomePassword"));
    auto *frame = new PageFrame(PageKeys::title(key()), this);
    frame->setTitleIcon(Icons::pixmap(Icons::pageGlyph(key()), 32));
    QWidget *body = frame->body();

    auto *explanation = new QLabel(QStringLiteral("Utilizza una password per proteggere l'accesso a Calvento Revo."
                                                  "              La password di accesso a Calvento Revo può essere "
                                                  "diversa dalla password richiesta per l'invio dei messaggi."),
                                   body);
    explanation->setObjectName(QStringLiteral("HOMEPASSWORD_Spiegazione_lbl"));
    explanation->setWordWrap(true);

    m_old = passwordBox(QStringLiteral("HOMEPASSWORD_VecchiaPassword_tbx"), QStringLiteral("Vecchia Password"), body);
    m_new = passwordBox(QStringLiteral("HOMEPASSWORD_nuovaPassword_tbx"), QStringLiteral("Nuova Password"), body);
    m_confirmation = passwordBox(QStringLiteral("HOMEPASSWORD_confermaNuovaPassword_tbx"),
                                 QStringLiteral("Conferma Nuova Password"), body);
    m_oldLabel = boxLabel(QStringLiteral("Vecchia Password"), m_old, body);
    m_oldLabel->setObjectName(QStringLiteral("HOMEPASSWORD_VecchiaPassword_lbl"));
    m_oldLine = new QFrame(body);
    m_oldLine->setObjectName(QStringLiteral("HOMEPASSWORD_VecchiaPassword_line"));
    m_oldLine->setFrameShape(QFrame::HLine);
    m_oldLine->setFrameShadow(QFrame::Plain);
    QPalette white = m_oldLine->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_oldLine->setPalette(white);

    auto *note
        = new QLabel(QStringLiteral("N.B. lasciando vuota la password Calvento Revo non avrà protezioni all'accesso."),
                     body);
    note->setObjectName(QStringLiteral("HOMEPASSWORD_Nota_lbl"));
    note->setWordWrap(true);

    m_ok = frame->addBottomButton(QStringLiteral("HOMEPASSWORD_Invio_butt"), QStringLiteral("Ok"));
    connect(m_ok, &QPushButton::clicked, this, &FrameHomePassword::HOMEPASSWORD_Invio_butt_Click);
    for (QLineEdit *box : {m_old, m_new, m_confirmation})
        connect(box, &QLineEdit::returnPressed, m_ok, &QPushButton::click);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    grid->addWidget(m_oldLabel, 0, 0);
    grid->addWidget(m_old, 0, 1);
    grid->addWidget(m_oldLine, 1, 0, 1, 2);
    grid->addWidget(boxLabel(QStringLiteral("Nuova Password"), m_new, body), 2, 0);
    grid->addWidget(m_new, 2, 1);
    grid->addWidget(boxLabel(QStringLiteral("Conferma Nuova Password"), m_confirmation, body), 3, 0);
    grid->addWidget(m_confirmation, 3, 1);
    grid->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);
    layout->addWidget(explanation);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addStretch(1);
}

void FrameHomePassword::prepareAndShow()
{
    for (QLineEdit *box : {m_old, m_new, m_confirmation})
        box->clear();
    const AppState &state = host().state();
    const bool passwordSet = state.sHomePassword != state.sBasePassword;
    m_old->setVisible(passwordSet);
    m_oldLabel->setVisible(passwordSet);
    m_oldLine->setVisible(passwordSet);
    (passwordSet ? m_old : m_new)->setFocus(Qt::OtherFocusReason);
}

// The values are matched by position, so their order must follow the fields of HomePasswordEntry.
// The texts go in as typed, blanks included.
HomePasswordEntry FrameHomePassword::entry() const { return {m_old->text(), m_new->text(), m_confirmation->text()}; }

void FrameHomePassword::HOMEPASSWORD_Invio_butt_Click()
{
    PageHost &host = this->host();
    if (!host.database())
        return;
    HiddenWhileRunning hidden(m_ok, host.hostWindow());
    AppState &state = host.state();
    const HomePasswordChange::Decision d
        = HomePasswordChange::decide(entry(), state.sHomePassword, state.sBasePassword);
    switch (d.kind) {
    case HomePasswordChange::Decision::Failures:
        ShowErrorList(host.hostWindow(), d.failures);
        return;
    case HomePasswordChange::Decision::WrongOldPassword:
        MessageBox::show(host.hostWindow(), MessageBox::programTitle(), MessageBox::NoIcon,
                         HomePasswordChange::wrongOldPasswordText());
        return;
    case HomePasswordChange::Decision::Store:
        break;
    }
    if (Status s = Startup::writeHomePassword(*host.database(), d.value); !s) {
        // Nothing changed: the old row, the digest in memory and the boxes stay.
        ShowErrorList(host.hostWindow(), {s.error()});
        return;
    }
    state.sHomePassword = d.value;
    host.MostraFrame(QStringLiteral("HOME"));
    MessageBox::show(host.hostWindow(), QStringLiteral("Operazione eseguita"), MessageBox::Information,
                     HomePasswordChange::successText());
}
