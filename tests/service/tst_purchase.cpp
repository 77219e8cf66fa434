// Buying credit: the checks and texts in core, and the dialog against the
// HTTPS test service up to the card-payment page.

#include "ServiceFixture.h"
#include "TestMain.h"
#include "WhenShown.h"

#include "common/ui/MessageBox.h"
#include "platform/Launcher.h"
#include "service/CreditPurchase.h"
#include "service/ServiceErrorText.h"
#include "service/ui/PurchaseRun.h"
#include "service/ui/frmAcquistoRicariche.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

// Needed for the enum columns of the data tables below.
Q_DECLARE_METATYPE(CreditPurchase::Payment)
Q_DECLARE_METATYPE(FakeService::Fault)

namespace {
const QString kUser = QStringLiteral("mario@example.it");
const QString kPassword = QStringLiteral("a&b=c");
const QString kAmountWrong = QStringLiteral("L'importo della ricarica non è corretto");
const QString kNoPayment = QStringLiteral("E' necessario scegliere almeno un tipo di pagamento");
const QString kNoCredentials = QStringLiteral("Inserire User Name e Password");
} // namespace

// Some tests call the CreditPurchase functions directly; the others drive the dialog that init()
// creates anew before each test and data row. Those fill the form with fill(), press the button
// with ok() and then read texts(), methods() and inputShown(). By the time ok() returns, the
// checks, the calls to the service and the message boxes are done, so the results can be read at
// once without waiting.
class PurchaseTest : public QObject {
    Q_OBJECT
    ServiceFixture m_fixture;
    std::unique_ptr<frmAcquistoRicariche> d;

    // Aborts the run when the name is missing, because QVERIFY cannot be used in a function that
    // returns a value. The dialog must exist, so this must not be called after d.reset().
    template <typename T> T *child(const char *name) const
    {
        T *found = d->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no %s", name);
        return found;
    }
    // A null option leaves the payment buttons as they are, which in a new dialog means none
    // chosen.
    void fill(const QString &user, const QString &password, const QString &amount, const char *option)
    {
        child<QLineEdit>("FrameAcquistoRicariche_Username_txb")->setText(user);
        child<QLineEdit>("FrameAcquistoRicariche_Password_txb")->setText(password);
        child<QLineEdit>("FrameAcquistoRicariche_ValoreRicarica_txb")->setText(amount);
        if (option)
            child<QRadioButton>(option)->setChecked(true);
    }
    void ok() { QTest::mouseClick(child<QPushButton>("FrameAcquistoRicariche_Invio_btn"), Qt::LeftButton); }
    // The texts of the boxes shown so far, in order. Confirmations are among them, not just
    // errors.
    QStringList texts() const
    {
        QStringList out;
        for (const MessageBox::Shown &s : MessageBox::shown())
            out << s.text;
        return out;
    }
    QStringList methods() const
    {
        QStringList out;
        // A plain page request has no method name and is listed by its path, so an unexpected
        // visit to the payment page would also show up when the list is compared.
        for (const RecordedRequest &r : m_fixture.service.requests())
            out << (r.method.isEmpty() ? r.path : r.method);
        return out;
    }
    bool inputShown() const
    {
        for (const char *name : {"FrameAcquistoRicariche_Username_txb", "FrameAcquistoRicariche_Password_txb",
                                 "FrameAcquistoRicariche_ValoreRicarica_txb", "CartaDiCredito", "titolo", "link",
                                 "FrameAcquistoRicariche_Invio_btn", "Button_Annulla"}) {
            // isHidden() tells whether the widget itself was hidden, whatever the state of its
            // parents. isVisible() would also be false when just the window is not shown.
            if (d->findChild<QWidget *>(QString::fromLatin1(name))->isHidden())
                return false;
        }
        return true;
    }

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }

    void init()
    {
        m_fixture.service.reset();
        m_fixture.service.addAccount(kUser, kPassword);
        MessageBox::clear();
        Launcher::setTestMode(true);
        // The list is shared by all tests, so entries of an earlier one would spoil the count in
        // priceListOpensOnTheSite().
        Launcher::recorded().clear();
        d = std::make_unique<frmAcquistoRicariche>();
        d->show();
    }

    void cleanup()
    {
        // The dialog goes first, so that it is destroyed while the launcher is still in test mode.
        d.reset();
        Launcher::setTestMode(false);
    }

    void checksStopAtTheFirstFailure_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<CreditPurchase::Payment>("payment");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message"); // empty: passes, with `value`
        QTest::addColumn<double>("value");
        using P = CreditPurchase::Payment;
        const QString u = kUser, p = kPassword;
        // Both limits belong to the range: 20 and 2000 pass, while 19,99 and 2000,01 further down
        // are refused.
        QTest::newRow("20") << u << p << "20" << P::BankTransfer << ""
                            << "" << 20.0;
        QTest::newRow("2000") << u << p << "2000" << P::PostalAccount << ""
                              << "" << 2000.0;
        // Point and comma are both read as the decimal separator.
        QTest::newRow("20.5 reads as 20,5") << u << p << "20.5" << P::CreditCard << ""
                                            << "" << 20.5;
        QTest::newRow("blanks around") << u << p << " 20,5 " << P::CreditCard << ""
                                       << "" << 20.5;
        // The user name is compared with the empty text without trimming, so three blanks count as
        // a name. Blanks around the amount, in the row above, are ignored.
        QTest::newRow("blank user name counts") << "   " << p << "20" << P::CreditCard << ""
                                                << "" << 20.0;
        QTest::newRow("19,99") << u << p << "19,99" << P::CreditCard << "Errore" << kAmountWrong << 0.0;
        QTest::newRow("2000,01") << u << p << "2000,01" << P::CreditCard << "Errore" << kAmountWrong << 0.0;
        QTest::newRow("initial 0,0") << u << p << "0,0" << P::CreditCard << "Errore" << kAmountWrong << 0.0;
        // A point does not group thousands: the text is read as 1, which is below 20.
        QTest::newRow("1.000 is one") << u << p << "1.000" << P::CreditCard << "Errore" << kAmountWrong << 0.0;
        // Comparisons with NaN are false, so a check that merely looks for values below 20 or
        // above 2000 would let it through.
        QTest::newRow("nan") << u << p << "nan" << P::CreditCard << "Errore" << kAmountWrong << 0.0;
        QTest::newRow("inf") << u << p << "inf" << P::CreditCard << "Errore" << kAmountWrong << 0.0;
        QTest::newRow("letters") << u << p << "venti" << P::CreditCard << "Errore" << kAmountWrong << 0.0;
        QTest::newRow("no amount") << u << p << "" << P::CreditCard << "Errore"
                                   << "Specificare l'importo della ricarica" << 0.0;
        // Everything is wrong here, and the credentials are reported: they are checked first, with
        // a title of their own.
        QTest::newRow("all empty") << ""
                                   << ""
                                   << "" << P::None << "Operazione non eseguita" << kNoCredentials << 0.0;
        QTest::newRow("no password") << u << ""
                                     << "20" << P::CreditCard << "Operazione non eseguita" << kNoCredentials << 0.0;
        // Amount and payment are both wrong; the amount is reported, so it is checked before the
        // payment.
        QTest::newRow("no payment, bad amount") << u << p << "5" << P::None << "Errore" << kAmountWrong << 0.0;
        QTest::newRow("no payment") << u << p << "20" << P::None << "Errore" << kNoPayment << 0.0;
    }

    void checksStopAtTheFirstFailure()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, amount);
        QFETCH(CreditPurchase::Payment, payment);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(double, value);
        const CreditPurchase::Checked c = CreditPurchase::check({user, password, amount, payment});
        QCOMPARE(c.ok, message.isEmpty());
        QCOMPARE(c.title, title);
        QCOMPARE(c.message, message);
        // The amount is compared only for input that passed; the value column of the failing rows
        // is a filler.
        if (c.ok)
            QCOMPARE(c.amount, value);
    }

    void confirmationShowsTheAmountWithVat_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("gross");
        // The gross amount is the net amount times 1.2, so 20 gives 24.
        QTest::newRow("20") << "20"
                            << "20"
                            << "24";
        QTest::newRow("20.5") << "20.5"
                              << "20,5"
                              << "24,6";
        QTest::newRow("20,5") << "20,5"
                              << "20,5"
                              << "24,6";
        // 33.33 * 1.2 = 39.996, and the third decimal is shown: the text does not round to cents.
        QTest::newRow("33,33") << "33,33"
                               << "33,33"
                               << "39,996";
        QTest::newRow("2000") << "2000"
                              << "2000"
                              << "2400";
    }

    void confirmationShowsTheAmountWithVat()
    {
        QFETCH(QString, typed);
        QFETCH(QString, net);
        QFETCH(QString, gross);
        double amount = 0;
        // The text goes through the same reading as in the dialog, so "20.5" and "20,5" end in one
        // value and one message, written with a comma.
        QVERIFY(CreditPurchase::readAmount(typed, &amount));
        QCOMPARE(CreditPurchase::confirmationText(amount),
                 QStringLiteral("Stai per effettuare l'acquisto di ") + net + QStringLiteral(" Euro (") + gross
                     + QStringLiteral(" Euro IVA inclusa)\r\n\r\nConfermi l'acquisto?"));
    }

    void formValuesAreWindows1252PercentEncoded_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("reserved and blank") << "a&b=c d" << QByteArray("a%26b%3Dc+d");
        // One byte for each letter: è is E8 and € is 80 in Windows-1252.
        QTest::newRow("code page letters") << "è€" << QByteArray("%E8%80");
        // A letter the code page lacks becomes a question mark, which is then encoded as %3F.
        QTest::newRow("outside the code page") << "Ł" << QByteArray("%3F");
        QTest::newRow("kept as they are") << "Az09-._" << QByteArray("Az09-._");
        // The tilde is escaped too, although many URL encoders leave it alone. A literal plus must
        // become %2B, since a bare + stands for a blank.
        QTest::newRow("plus, percent, at, tilde") << "+%@~" << QByteArray("%2B%25%40%7E");
        QTest::newRow("line break") << "a\r\nb" << QByteArray("a%0D%0Ab");
    }

    void formValuesAreWindows1252PercentEncoded()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, encoded);
        QCOMPARE(CreditPurchase::formEncode(value), encoded);
    }

    void paymentBodyCarriesTheThreeValues()
    {
        // The amount is a number here and is written with a decimal comma, so 20.5 becomes "20,5"
        // and then 20%2C5. The Purchase call uses a point instead, as
        // orderShowsTheServicesAnswer() checks.
        QCOMPARE(CreditPurchase::paymentPageBody(20.5, QStringLiteral("è@x.it"), QStringLiteral("a&b=c d")),
                 QByteArray("purchase=20%2C5&username=%E8%40x.it&password=a%26b%3Dc+d"));
    }

    void dialogStartsEmptyButForTheAmount()
    {
        QCOMPARE(d->windowTitle(), QStringLiteral("Calvento Revo"));
        QCOMPARE(child<QLabel>("titolo")->text(), QStringLiteral("Entra in Calvento Web"));
        QVERIFY(child<QLabel>("titolo")->font().bold());
        // The initial amount lies below the minimum of 20, so a form confirmed without touching it
        // is refused.
        QCOMPARE(child<QLineEdit>("FrameAcquistoRicariche_ValoreRicarica_txb")->text(), QStringLiteral("0,0"));
        QVERIFY(child<QLineEdit>("FrameAcquistoRicariche_Username_txb")->text().isEmpty());
        QCOMPARE(child<QLineEdit>("FrameAcquistoRicariche_Password_txb")->echoMode(), QLineEdit::Password);
        QCOMPARE(child<QLabel>("FrameAcquistoRicariche_ValoreRicarica_lbl")->text(),
                 QStringLiteral("Importo della ricarica:"));
        QCOMPARE(child<QLabel>("FrameAcquistoRicariche_ValoreRicarica_lbl2")->text(),
                 QStringLiteral("L'importo deve essere compreso tra € 20,00 e € 2.000,00"));
        QVERIFY(child<QLabel>("TipodiPagamentoLbl")->font().italic());
        // No payment is preselected; otherwise the message about a missing choice could not be
        // reached from the dialog.
        for (const char *option : {"CartaDiCredito", "BonificoBancario", "ContoCorrentePostale"})
            QVERIFY(!child<QRadioButton>(option)->isChecked());
        QVERIFY(child<QLabel>("invioordine")->isHidden());
        QVERIFY(child<QWidget>("Frame1")->isHidden());
        QVERIFY(child<QWidget>("Image2")->isHidden());
        // There is no web view until a card payment has been confirmed.
        QVERIFY(!d->WBCC());
        QVERIFY(inputShown());
    }

    void failedChecksSendNothing_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("message");
        QTest::newRow("all empty") << ""
                                   << ""
                                   << "" << kNoCredentials;
        QTest::newRow("initial amount") << kUser << "0,0"
                                        << "BonificoBancario" << kAmountWrong;
        QTest::newRow("no payment type") << kUser << "20"
                                         << "" << kNoPayment;
    }

    void failedChecksSendNothing()
    {
        QFETCH(QString, user);
        QFETCH(QString, amount);
        QFETCH(QString, option);
        QFETCH(QString, message);
        // Offline: a probe run before the checks would say so instead.
        Settings::setValue(QStringLiteral("site/address"), QStringLiteral("http://127.0.0.1:1"));
        // An empty user also gets an empty password, for the row where everything is missing. The
        // text from qPrintable() lives until the end of this statement, long enough for fill() to
        // use it.
        fill(user, user.isEmpty() ? QString() : kPassword, amount, option.isEmpty() ? nullptr : qPrintable(option));
        ok();
        // The settings are restored before the checks, because a failed QCOMPARE leaves the
        // function at once and init() does not restore the address itself.
        m_fixture.pointAtService();
        // Comparing the whole list also proves that no connection message followed the first one.
        QCOMPARE(texts(), QStringList{message});
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Critical);
        QVERIFY(m_fixture.service.requests().isEmpty());
        QVERIFY(inputShown());
    }

    void offlineStopsBeforeTheLogin()
    {
        Settings::setValue(QStringLiteral("site/address"), QStringLiteral("http://127.0.0.1:1"));
        // The input is valid, so the checks pass and the probe is really reached.
        fill(kUser, kPassword, QStringLiteral("20"), "BonificoBancario");
        ok();
        m_fixture.pointAtService();
        QCOMPARE(texts(),
                 QStringList{QStringLiteral(
                     "E' necessario effettuare una connessione ad internet per controllare il proprio credito.")});
        QVERIFY(m_fixture.service.requests().isEmpty());
    }

    void refusedLoginOrNoKeepTheInput_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("fault");
        QTest::addColumn<QStringList>("messages");
        const QString confirm = QStringLiteral(
            "Stai per effettuare l'acquisto di 20,5 Euro (24,6 Euro IVA inclusa)\r\n\r\nConfermi l'acquisto?");
        // The login refused for a wrong password must show the same text as the answer "KO - 280".
        QTest::newRow("refused login") << "sbagliata" << false
                                       << QStringList{ServiceErrorText(QStringLiteral("KO - 280"))};
        QTest::newRow("failed login call") << kPassword << true << QStringList{ServiceErrorText(QString())};
        QTest::newRow("No at the confirmation") << kPassword << false << QStringList{confirm};
    }

    void refusedLoginOrNoKeepTheInput()
    {
        QFETCH(QString, password);
        QFETCH(bool, fault);
        QFETCH(QStringList, messages);
        if (fault)
            m_fixture.service.setFault(FakeService::Fault::HttpError);
        fill(kUser, password, QStringLiteral("20.5"), "BonificoBancario");
        // Takes effect in the last row alone; the other two stop at the login, before the
        // confirmation is asked.
        MessageBox::preAnswer(QMessageBox::No);
        ok();
        QCOMPARE(texts(), messages);
        // The row's own text decides which title to expect: the confirmation begins with "Stai",
        // the errors do not.
        QCOMPARE(MessageBox::shown().first().title, messages.first().startsWith(QLatin1String("Stai"))
                                                        ? QStringLiteral("Richiesta conferma")
                                                        : QStringLiteral("Errore"));
        // The login comes before the confirmation, so it is sent even when the user then says No.
        // No Purchase call may follow.
        QCOMPARE(methods(), QStringList{QStringLiteral("Login")});
        QVERIFY(inputShown());
        QCOMPARE(child<QLineEdit>("FrameAcquistoRicariche_Password_txb")->text(), password);
        // The amount stays as typed, with its point, although the confirmation showed 20,5.
        QCOMPARE(child<QLineEdit>("FrameAcquistoRicariche_ValoreRicarica_txb")->text(), QStringLiteral("20.5"));
        QVERIFY(child<QRadioButton>("BonificoBancario")->isChecked());
        QVERIFY(child<QLabel>("invioordine")->isHidden());
    }

    void orderShowsTheServicesAnswer_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("paymentType");
        QTest::addColumn<QString>("error"); // empty: accepted
        QTest::addColumn<QString>("shown");
        QTest::addColumn<FakeService::Fault>("fault"); // of the Purchase call alone
        // The answer holds a backslash followed by the letter n, not a real line break; the dialog
        // turns each pair into a line end. The text up to the dash is dropped and the blank after
        // it stays, hence the two blanks before "Ordine 7" counting the one in the heading.
        QTest::newRow("bank transfer")
            << "BonificoBancario"
            << "OK - Ordine 7\\nIBAN IT00 X\\nCausale 7"
            << "3"
            << ""
            << "L'ordine è stato confermato.\r\n\r\nDATI ORDINE: \r\n\r\n Ordine 7\r\nIBAN IT00 X\r\nCausale 7"
            << FakeService::Fault::None;
        QTest::newRow("postal account") << "ContoCorrentePostale"
                                        << "OK - CC 1234"
                                        << "2"
                                        << ""
                                        << "L'ordine è stato confermato.\r\n\r\nDATI ORDINE: \r\n\r\n CC 1234"
                                        << FakeService::Fault::None;
        // A refusal gives two texts: the service's error in a box and the general failure text in
        // the dialog itself.
        QTest::newRow("refused order") << "BonificoBancario"
                                       << "KO - 280"
                                       << "3" << ServiceErrorText(QStringLiteral("KO - 280"))
                                       << CreditPurchase::orderFailedText() << FakeService::Fault::None;
        // A failed call is no order: the generic failure text, never a confirmation.
        QTest::newRow("connection dropped") << "BonificoBancario"
                                            << "OK - Ordine 8"
                                            << "3" << ServiceErrorText(QString()) << CreditPurchase::orderFailedText()
                                            << FakeService::Fault::CloseWithoutAnswer;
        QTest::newRow("SOAP fault") << "ContoCorrentePostale"
                                    << "OK - Ordine 9"
                                    << "2" << ServiceErrorText(QString()) << CreditPurchase::orderFailedText()
                                    << FakeService::Fault::SoapFault;
        QTest::newRow("HTTP error") << "BonificoBancario"
                                    << "OK - Ordine 10"
                                    << "3" << ServiceErrorText(QString()) << CreditPurchase::orderFailedText()
                                    << FakeService::Fault::HttpError;
    }

    void orderShowsTheServicesAnswer()
    {
        QFETCH(QString, option);
        QFETCH(QString, answer);
        QFETCH(QString, paymentType);
        QFETCH(QString, error);
        QFETCH(QString, shown);
        QFETCH(FakeService::Fault, fault);
        m_fixture.service.setAnswer(QStringLiteral("Purchase"), answer);
        // The fault is bound to Purchase, so that the login still succeeds and the order is really
        // attempted.
        m_fixture.service.setMethodFault(QStringLiteral("Purchase"), fault);
        fill(kUser, kPassword, QStringLiteral("20,5"), qPrintable(option));
        MessageBox::preAnswer(QMessageBox::Yes);
        ok();
        QCOMPARE(methods(), (QStringList{QStringLiteral("Login"), QStringLiteral("Purchase")}));
        const RecordedRequest purchase = m_fixture.service.lastRequest();
        // The parameters are compared as a list, so their order is checked as well as their names.
        QCOMPARE(purchase.names(), (QStringList{QStringLiteral("username"), QStringLiteral("password"),
                                                QStringLiteral("CreditPurchased"), QStringLiteral("PaymentType")}));
        QCOMPARE(purchase.value(QStringLiteral("password")), kPassword);
        // Typed as "20,5" but sent with a point.
        QCOMPARE(purchase.value(QStringLiteral("CreditPurchased")), QStringLiteral("20.5"));
        QCOMPARE(purchase.value(QStringLiteral("PaymentType")), paymentType);
        // The confirmation is the first box in all rows; a failed or refused order adds one error
        // box after it.
        QCOMPARE(texts().size(), error.isEmpty() ? 1 : 2);
        if (!error.isEmpty()) {
            QCOMPARE(texts().last(), error);
            QCOMPARE(MessageBox::shown().last().title, QStringLiteral("Errore"));
            QCOMPARE(MessageBox::shown().last().icon, MessageBox::Critical);
        }
        QCOMPARE(child<QLabel>("invioordine")->text(), shown);
        QVERIFY(!child<QLabel>("invioordine")->isHidden());
        // The result takes the place of the form after a failure too, so the order cannot be sent
        // again from the same dialog.
        for (const char *name :
             {"FrameAcquistoRicariche_Username_txb", "FrameAcquistoRicariche_Password_txb",
              "FrameAcquistoRicariche_ValoreRicarica_txb", "FrameAcquistoRicariche_ValoreRicarica_lbl2",
              "CartaDiCredito", "BonificoBancario", "ContoCorrentePostale", "TipodiPagamentoLbl", "titolo", "link",
              "FrameAcquistoRicariche_Invio_btn", "Button_Annulla"})
            QVERIFY2(child<QWidget>(name)->isHidden(), name);
        // Bank transfer and postal account end in the dialog and must not open the card page.
        QVERIFY(child<QWidget>("Frame1")->isHidden());
        QVERIFY(!d->WBCC());
    }

    // After the confirmation the close box is the only way out.
    void escapeClosesTheDialogOnlyBeforeTheOrder_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("closes");
        // An empty password means that the form is not filled and OK is not pressed: Escape meets
        // the untouched dialog.
        QTest::newRow("input") << QString() << false << true;
        QTest::newRow("after a refused login") << "sbagliata" << false << true;
        QTest::newRow("No at the confirmation") << kPassword << false << true;
        QTest::newRow("order shown") << kPassword << true << false;
    }

    void escapeClosesTheDialogOnlyBeforeTheOrder()
    {
        QFETCH(QString, password);
        QFETCH(bool, confirmed);
        QFETCH(bool, closes);
        if (!password.isEmpty()) {
            fill(kUser, password, QStringLiteral("20"), "BonificoBancario");
            MessageBox::preAnswer(confirmed ? QMessageBox::Yes : QMessageBox::No);
            ok();
            // Makes sure the dialog reached the intended stage before the key is tried: the result
            // label appears only after a Yes.
            QCOMPARE(child<QLabel>("invioordine")->isHidden(), !confirmed);
        }
        QTest::keyClick(d.get(), Qt::Key_Escape);
        QCOMPARE(d->isVisible(), !closes);
        if (!closes) {
            // Escape was ignored, but closing the window must still work, or the user could not
            // leave.
            d->close();
            QVERIFY(!d->isVisible());
        }
    }

    void everyOpeningStartsAfresh()
    {
        // The dialog from init() is removed first, so that whenShown() can meet only those opened
        // by AcquistaRicariche().
        d.reset();
        // A QPointer becomes null by itself when its widget is deleted, which is how the loop
        // below detects that the dialog is gone.
        QPointer<QWidget> first;
        int openings = 0;
        const auto answering
            = whenShown<frmAcquistoRicariche>(QStringLiteral("frmAcquistoRicariche"), [&](frmAcquistoRicariche *modal) {
                  ++openings;
                  auto *password = modal->findChild<QLineEdit *>(QStringLiteral("FrameAcquistoRicariche_Password_txb"));
                  if (!first) {
                      first = modal;
                      password->setText(kPassword);
                  } else {
                      QVERIFY(password->text().isEmpty());
                  }
                  // AcquistaRicariche() waits for its modal dialog, so without this the call would
                  // not return.
                  modal->close();
              });
        for (int i = 0; i < 2; ++i) {
            AcquistaRicariche(nullptr);
            // Gone with its password as soon as it closed.
            QVERIFY(!first);
        }
        // Confirms that the callback ran for both openings; if no dialog had appeared, the null
        // check in the loop would hold for no good reason.
        QCOMPARE(openings, 2);
    }

    void priceListOpensOnTheSite()
    {
        auto *link = child<QLabel>("link");
        QVERIFY(link->font().underline());
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(link, Qt::LeftButton);
        // The click must be recorded as a single request to open the address, built from the
        // site's address and the path of the price list.
        QCOMPARE(Launcher::recorded().size(), 1);
        QCOMPARE(Launcher::recorded().first().kind, Launcher::Request::Open);
        QCOMPARE(Launcher::recorded().first().url,
                 QUrl(m_fixture.service.siteAddress() + QStringLiteral("/taliro/prezzi.aspx")));
    }
};

REVO_TEST_MAIN(PurchaseTest)
#include "tst_purchase.moc"
