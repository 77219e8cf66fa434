/*
 * Runs a credit purchase in one dialog whose body holds two layers in the same place: the input
 * fields, and the widgets that replace them once the user confirms. BuyCredit drives it: it checks
 * the typed values, probes the connection, logs in and asks for confirmation, and a stop at any of
 * these steps leaves the fields as typed. After the confirmation the fields are hidden for good. A
 * card payment then loads the service's page into an embedded view, while the other payment types
 * send the order and show its text.
 */
#include "service/ui/frmAcquistoRicariche.h"

#include "common/SiteUrl.h"
#include "common/ui/Icons.h"
#include "common/ui/Look.h"
#include "common/ui/MessageBox.h"
#include "common/ui/ScreenPlacement.h"
#include "platform/Launcher.h"
#include "service/CreditPurchase.h"
#include "service/IsOnline.h"
#include "service/ServiceCall.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <unistd.h>

namespace {

// The engine ends the whole process when started as root with its sandbox
// on; such runs (CI, containers) go without it, every other user keeps it.
// Read by the engine when it starts, so this comes before the first profile.
void chooseWebEngineSandbox()
{
    // Looks at the effective user, and leaves a variable that is already set as it is, whatever
    // its value. Calling this again therefore changes nothing.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// A label that acts on a click, for the price-list link.
class LinkLabel : public QLabel {
public:
    using QLabel::QLabel;
    // May stay empty: the handler below tests it, because calling an empty std::function throws.
    std::function<void()> clicked;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release must fall inside the label, so pressing on the link, dragging off it and
        // letting go does nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && clicked)
            clicked();
        // Still runs after the callback, so `clicked` must not delete this label.
        QLabel::mouseReleaseEvent(event);
    }
};

// A caption label and its box, named `name` + "_lbl" and `name` + "_txb".
QLabel *captionedBox(QWidget *body, const QString &name, const QString &caption, QLineEdit *&box)
{
    // The label is the return value; the box goes out through the reference parameter, straight
    // into a member such as m_user.
    auto *label = new QLabel(caption, body);
    label->setObjectName(name + QStringLiteral("_lbl"));
    box = new QLineEdit(body);
    box->setObjectName(name + QStringLiteral("_txb"));
    // The accessible name drops the colon: "E-Mail:" is announced as "E-Mail".
    box->setAccessibleName(QString(caption).remove(u':'));
    label->setBuddy(box);
    return label;
}

QRadioButton *paymentOption(QWidget *body, const char *name, const QString &caption)
{
    auto *b = new QRadioButton(caption, body);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(caption);
    return b;
}

} // namespace

// The order of the build calls matters. stackSections places widgets the three calls before it
// have made, and m_input can be filled only after buildButtons has set m_ok and m_cancel. Most
// members have no initial value, so using one earlier would read an indeterminate pointer.
frmAcquistoRicariche::frmAcquistoRicariche(QWidget *parent)
    : FramedDialog(QStringLiteral("frmAcquistoRicariche"), QStringLiteral("Calvento Revo"),
                   QStringLiteral("Acquisto ricariche"), Icons::Glyph::Sending,
                   TitleAndCloseBox | Qt::WindowMinimizeButtonHint, parent)
{
    QWidget *body = this->body();
    buildCredentials(body);
    buildPaymentChoice(body);
    buildCover(body);
    stackSections(body);
    buildButtons();
    // Everything the confirmation hides. An input widget added to the dialog must be listed here
    // too, or it stays visible among the order text or the payment page.
    m_input = {m_cancel, m_ok,        m_amount,   m_amountLabel,   m_hint,
               m_user,   m_userLabel, m_password, m_passwordLabel, m_paymentHeading,
               m_card,   m_transfer,  m_postal,   m_heading,       m_link};

    // At least 560 by 480, each side taken separately: a hint of 500 by 520 gives 560 by 520.
    resize(sizeHint().expandedTo(QSize(560, 480)));
    centreOnScreen(this);
    m_user->setFocus(Qt::OtherFocusReason);
}

void frmAcquistoRicariche::buildCredentials(QWidget *body)
{
    m_heading = new QLabel(QStringLiteral("Entra in Calvento Web"), body);
    m_heading->setObjectName(QStringLiteral("titolo"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);

    m_userLabel
        = captionedBox(body, QStringLiteral("FrameAcquistoRicariche_Username"), QStringLiteral("E-Mail:"), m_user);
    m_passwordLabel = captionedBox(body, QStringLiteral("FrameAcquistoRicariche_Password"), QStringLiteral("Password:"),
                                   m_password);
    Look::showAsPassword(m_password);
    m_amountLabel = captionedBox(body, QStringLiteral("FrameAcquistoRicariche_ValoreRicarica"),
                                 QStringLiteral("Importo della ricarica:"), m_amount);
    // The box holds free text. BuyCredit passes it unparsed to CreditPurchase::check and from then
    // on uses only the number that comes back.
    m_amount->setText(QStringLiteral("0,0"));
    // Plain text with no effect on what is accepted; it has to be kept in step with the limits by
    // hand.
    m_hint = new QLabel(QStringLiteral("L'importo deve essere compreso tra € 20,00 e € 2.000,00"), body);
    m_hint->setObjectName(QStringLiteral("FrameAcquistoRicariche_ValoreRicarica_lbl2"));
}

void frmAcquistoRicariche::buildPaymentChoice(QWidget *body)
{
    m_paymentHeading = new QLabel(QStringLiteral("Tipo di pagamento"), body);
    m_paymentHeading->setObjectName(QStringLiteral("TipodiPagamentoLbl"));
    QFont italic = m_paymentHeading->font();
    italic.setItalic(true);
    m_paymentHeading->setFont(italic);
    m_card = paymentOption(body, "CartaDiCredito", QStringLiteral("Carta di credito"));
    m_transfer = paymentOption(body, "BonificoBancario", QStringLiteral("Bonifico bancario"));
    m_postal = paymentOption(body, "ContoCorrentePostale", QStringLiteral("Conto corrente postale"));
    // A button group is exclusive by default, so at most one option is checked. None is
    // preselected, which is why BuyCredit also has to handle Payment::None.
    auto *group = new QButtonGroup(this);
    for (QRadioButton *b : {m_card, m_transfer, m_postal})
        group->addButton(b);

    auto *link = new LinkLabel(QStringLiteral("Visualizza listino prezzi on-line"), body);
    link->setObjectName(QStringLiteral("link"));
    QFont underlined = link->font();
    underlined.setUnderline(true);
    link->setFont(underlined);
    link->setCursor(Qt::PointingHandCursor);
    // Capturing `this` is sound because the label is a descendant of the dialog and cannot outlive
    // it.
    link->clicked = [this] { ShowPriceList(); };
    m_link = link;
}

void frmAcquistoRicariche::buildCover(QWidget *body)
{
    // The order text, the picture and the page cover the whole body in its place.
    m_order = new QLabel(QStringLiteral("Invio dell'ordine in corso..."), body);
    m_order->setObjectName(QStringLiteral("invioordine"));
    m_order->setWordWrap(true);
    m_order->setAlignment(Qt::AlignCenter);
    // Lets the user select and copy the order text.
    m_order->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_order->hide();
    m_image = new QLabel(body);
    m_image->setObjectName(QStringLiteral("Image2"));
    m_image->hide();
    m_frame = new QFrame(body);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    // Made now although it stays empty: openPaymentPage adds the view through m_frame->layout(),
    // which would be null without it.
    auto *frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    m_frame->hide();
}

QGridLayout *frmAcquistoRicariche::inputLayout()
{
    // Created without a parent; addLayout in stackSections hands it over to the body's layout.
    auto *fields = new QGridLayout;
    fields->setContentsMargins(16, 10, 16, 10);
    fields->setVerticalSpacing(6);
    fields->addWidget(m_heading, 0, 0, 1, 2);
    fields->addWidget(m_userLabel, 1, 0);
    fields->addWidget(m_user, 1, 1);
    fields->addWidget(m_passwordLabel, 2, 0);
    fields->addWidget(m_password, 2, 1);
    fields->addWidget(m_amountLabel, 3, 0);
    fields->addWidget(m_amount, 3, 1);
    fields->addWidget(m_hint, 4, 0, 1, 2);
    fields->addWidget(m_paymentHeading, 5, 0, 1, 2);
    fields->addWidget(m_card, 6, 0, 1, 2);
    fields->addWidget(m_transfer, 7, 0, 1, 2);
    fields->addWidget(m_postal, 8, 0, 1, 2);
    fields->addWidget(m_link, 9, 0, 1, 2);
    // The empty row 10 takes all spare height, so the rows above stay together at the top when the
    // dialog grows.
    fields->setRowStretch(10, 1);
    return fields;
}

void frmAcquistoRicariche::stackSections(QWidget *body)
{
    auto *stack = new QGridLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    // All four items share cell 0,0 and so the same area. Hidden widgets take no part in the
    // layout, so at first only the fields show. Among the covers, the one created last, m_frame,
    // lies on top.
    stack->addLayout(inputLayout(), 0, 0);
    stack->addWidget(m_order, 0, 0);
    stack->addWidget(m_image, 0, 0);
    stack->addWidget(m_frame, 0, 0);
}

void frmAcquistoRicariche::buildButtons()
{
    addOkCancel(QStringLiteral("FrameAcquistoRicariche_Invio_btn"));
    // Kept as members so that m_input can list them and hideInput can hide them.
    m_ok = okButton();
    m_cancel = cancelButton();
    connect(m_ok, &QPushButton::clicked, this, &frmAcquistoRicariche::BuyCredit);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::close);
}

frmAcquistoRicariche::~frmAcquistoRicariche()
{
    // The page goes before its profile.
    delete m_view;
    // Both pointers are null unless a card payment was opened, and deleting null does nothing. The
    // page is a child of m_view and goes with it. Each deleted object leaves its parent's list of
    // children, so the base destructor does not delete it a second time.
    delete m_profile;
}

void frmAcquistoRicariche::ShowPriceList()
{
    // The leading slash makes resolved() keep the site's scheme and host and replace its whole
    // path.
    Launcher::open(siteUrl().resolved(QUrl(QStringLiteral("/taliro/prezzi.aspx"))));
}

void frmAcquistoRicariche::hideInput()
{
    // Hides OK as well, so the order cannot be sent a second time from this dialog; nothing here
    // shows these widgets again. as_const keeps the loop from detaching the list.
    for (QWidget *w : std::as_const(m_input))
        w->hide();
    // With Annulla hidden the close box is the only way out.
    setEscape(Escape::Ignored);
}

// Everything up to hideInput can be repeated: each early return leaves the dialog usable for
// another try. The local check comes first, so incomplete input costs no network call.
void frmAcquistoRicariche::BuyCredit()
{
    CreditPurchase::Draft draft;
    draft.username = m_user->text();
    draft.password = m_password->text();
    draft.amountText = m_amount->text();
    // The buttons exclude one another, so the order of these tests does not matter. With none
    // checked the draft carries None and goes to the check like any other value.
    draft.payment = m_card->isChecked()       ? CreditPurchase::Payment::CreditCard
                    : m_postal->isChecked()   ? CreditPurchase::Payment::PostalAccount
                    : m_transfer->isChecked() ? CreditPurchase::Payment::BankTransfer
                                              : CreditPurchase::Payment::None;
    const CreditPurchase::Checked checked = CreditPurchase::check(draft);
    if (!checked.ok) {
        MessageBox::show(this, checked.title, MessageBox::Critical, checked.message);
        return;
    }
    if (!IsOnline()) {
        MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Critical,
                         QStringLiteral("E' necessario effettuare una connessione ad internet per controllare il "
                                        "proprio credito."));
        return;
    }
    // The returned text is the reason for a refusal; an empty one means the login went through.
    if (const QString refused = CreditPurchase::login(draft.username, draft.password); !refused.isEmpty()) {
        MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Critical, refused);
        return;
    }
    // Any answer other than Yes goes back to the untouched fields.
    if (MessageBox::show(this, QStringLiteral("Richiesta conferma"), MessageBox::Question,
                         CreditPurchase::confirmationText(checked.amount), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;

    hideInput();
    // The card branch returns before CreditPurchase::order: the payment page takes over, and no
    // order is sent from here.
    if (draft.payment == CreditPurchase::Payment::CreditCard) {
        openPaymentPage(checked.amount);
        return;
    }
    m_order->setText(QStringLiteral("Invio dell'ordine in corso..."));
    m_order->show();
    // show() only schedules painting, and order() returns its result before this function gets
    // back to the event loop. Without the immediate repaint the waiting text might not appear
    // until the order is over.
    m_order->repaint();
    const CreditPurchase::Order order = CreditPurchase::order(draft, checked.amount);
    // A failure does not return: once the error box is closed, order.text replaces the waiting
    // text in either case.
    if (!order.ok)
        MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Critical, order.errorMessage);
    m_order->setText(order.text);
}

void frmAcquistoRicariche::openPaymentPage(double amount)
{
    m_frame->show();
    m_image->show();
    chooseWebEngineSandbox();
    // Off the record: no cookie, cache or history of the payment is kept on disk.
    m_profile = new QWebEngineProfile(this);
    m_view = new QWebEngineView(m_frame);
    m_view->setObjectName(QStringLiteral("WBCC"));
    m_view->setAccessibleName(QStringLiteral("Pagamento con carta di credito"));
    // The page is built on the profile made above, since a view's own default page would use the
    // default profile. As a child of m_view it is destroyed together with the view, and so before
    // the profile.
    auto *page = new QWebEnginePage(m_profile, m_view);
    // A page whose certificate does not verify is never shown nor sent the form.
    connect(page, &QWebEnginePage::certificateError, page, [](const QWebEngineCertificateError &error) {
        // The signal hands over a const reference and rejectCertificate() is not const, hence the
        // copy; it acts on the same pending error.
        QWebEngineCertificateError e = error;
        e.rejectCertificate();
    });
    // The handler is connected and the page set before load(), so both already apply to the first
    // request.
    m_view->setPage(page);
    m_frame->layout()->addWidget(m_view);

    // A POST carries the form in the request body, so its values do not become part of the page's
    // address.
    QWebEngineHttpRequest request(serviceUrl(CreditPurchase::paymentPagePath()), QWebEngineHttpRequest::Post);
    request.setHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded"));
    // The boxes are hidden by now but keep their text, so these are still the credentials that
    // passed the login.
    request.setPostData(CreditPurchase::paymentPageBody(amount, m_user->text(), m_password->text()));
    // load() returns at once; the page arrives and is used while the dialog's event loop runs on,
    // until the user closes it.
    m_view->load(request);
    m_view->show();
}
