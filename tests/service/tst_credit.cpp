// The credit inquiry of the navigation bar against the HTTPS test service:
// the login dialog, CheckCredit, the sender address and the one box shown.

#include "MainWindowFixture.h"
#include "ServiceFixture.h"
#include "TestMain.h"
#include "WhenShown.h"

#include "app/ui/Form1.h"
#include "app/ui/NavigationItem.h"
#include "common/Settings.h"
#include "common/ui/MessageBox.h"
#include "service/CreditAnswer.h"
#include "store/Database.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <functional>

namespace {
// init() registers this pair with the service, askCredit() types it into the dialog, and the
// CheckCredit request is compared with it, so the three cannot drift apart.
const QString User = QStringLiteral("mario@example.it");
const QString Password = QStringLiteral("segreta");
// Shown when the service was asked but gave no usable amount. The text below it is for an inquiry
// that never got that far: no connection, or a login dialog shut by its close box.
const QString Retrieval = QStringLiteral("C'è stato un errore nel recupero del credito. Riprovare più tardi.");
const QString Connection
    = QStringLiteral("E' necessario effettuare una connessione ad internet per controllare il proprio credito.");

// Cancel presses the dialog's own button and CloseBox closes the window; the two are kept apart
// because only the second leads to a message.
enum class Login { Accept, Cancel, Refuse, CloseBox };
} // namespace

// Lets the enum travel through QVariant, which addColumn<Login>() and QFETCH rely on. The macro
// specializes a Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Login)

class CreditTest : public QObject {
    Q_OBJECT
    ServiceFixture fx;
    MainWindowFixture w;
    // Set back to 0 by each askCredit(), so it counts the dialogs of the latest click only.
    int loginDialogs = 0;
    bool cursorRestored = true;

    // Clicks "Mostra Credito"; the login dialog that opens inside the click is
    // answered as `login` says, then `afterLogin` runs before the dialog's
    // modal loop returns.
    void askCredit(Login login, const std::function<void()> &afterLogin = {})
    {
        loginDialogs = 0;
        // Has to be in place before the click: the dialog runs its modal loop inside mouseClick(),
        // which returns only when the inquiry is over. That also keeps the references captured
        // here valid while the lambda runs.
        const auto answering = whenShown<QWidget>(QStringLiteral("frmLogin"), [&](QWidget *dialog) {
            ++loginDialogs;
            switch (login) {
            case Login::Accept:
            case Login::Refuse:
                // Accept and Refuse take the same path and differ only in the password typed, so
                // the refusal comes from the service.
                dialog->findChild<QLineEdit *>(QStringLiteral("txtUserName"))->setText(User);
                dialog->findChild<QLineEdit *>(QStringLiteral("txtPassword"))
                    ->setText(login == Login::Accept ? Password : QStringLiteral("sbagliata"));
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
                break;
            case Login::Cancel:
                dialog->findChild<QPushButton *>(QStringLiteral("Button_Annulla"))->click();
                break;
            case Login::CloseBox:
                dialog->close();
                break;
            }
            if (afterLogin)
                afterLogin();
        });
        auto *item = w->findChild<NavigationItem *>(QStringLiteral("NavigationItem_VISUALIZZACREDITO"));
        QVERIFY(item);
        QTest::mouseClick(item, Qt::LeftButton);
        // A null override cursor means that each wait cursor set during the inquiry has been taken
        // off again.
        cursorRestored = QApplication::overrideCursor() == nullptr;
    }

    // Keeps the order of arrival and any repeats, so count() tells how often a method was called
    // and an index found here is valid in requests() too.
    QStringList requestedMethods() const
    {
        QStringList methods;
        for (const RecordedRequest &r : fx.service.requests())
            methods << r.method;
        return methods;
    }

private slots:
    void initTestCase()
    {
        // Otherwise closing the last visible window during a test could end the application's
        // event loop.
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(fx.start());
        QVERIFY(w.start());
    }

    // Qt Test calls this before each data row as well as each slot, so no row sees requests, boxes
    // or a stored sender address from the one before. The account is added after the reset, not
    // before it.
    void init()
    {
        fx.service.reset();
        fx.service.addAccount(User, Password);
        fx.pointAtService();
        // No stored sender address: every inquiry that gets an answer fetches it.
        QVERIFY(w->database()->run(QStringLiteral("DELETE FROM DatiAmministratore")));
        MessageBox::clear();
    }

    void cleanupTestCase() { w.reset(); }

    void answerIsShownAsTheCredit_data()
    {
        QTest::addColumn<QString>("answer"); // empty: a SOAP fault instead of an answer
        QTest::addColumn<QString>("message");
        const QString credit = QStringLiteral("Il credito residuo è: %1 Euro");
        // The decimal sign is a comma and the message has grouping dots and two decimals: 1234,5
        // becomes 1.234,50.
        QTest::newRow("grouping added") << "OK - 1234,5" << credit.arg(QStringLiteral("1.234,50"));
        QTest::newRow("whole number") << "OK - 7" << credit.arg(QStringLiteral("7,00"));
        QTest::newRow("leading zero") << "OK - 0,5" << credit.arg(QStringLiteral("0,50"));
        // The first "-" separates, the second is the sign; cutting at the last one would show
        // 3,20.
        QTest::newRow("negative") << "OK - -3,2" << credit.arg(QStringLiteral("-3,20"));
        QTest::newRow("grouped already") << "OK - 1.234,5" << credit.arg(QStringLiteral("1.234,50"));
        QTest::newRow("lower case ok is a success") << "ok - 12" << credit.arg(QStringLiteral("12,00"));
        QTest::newRow("test service's demo account") << "OK - 25,50" << credit.arg(QStringLiteral("25,50"));
        QTest::newRow("refusal") << "KO - 280" << Retrieval;
        QTest::newRow("no number") << "OK - abc" << Retrieval;
        QTest::newRow("nothing after OK") << "OK" << Retrieval;
        // Number conversions commonly accept "nan" and "inf" as doubles, so a successful
        // conversion is not enough to make an amount.
        QTest::newRow("nan is no amount") << "OK - nan" << Retrieval;
        QTest::newRow("infinity is no amount") << "OK - inf" << Retrieval;
        // The dot is the grouping mark here, and a group of one digit is not valid.
        QTest::newRow("decimal dot is no number") << "OK - 1234.5" << Retrieval;
        QTest::newRow("exponent form") << "OK - 1e308" << Retrieval;
        QTest::newRow("small exponent form") << "OK - 2,5E3" << Retrieval;
        // The limit itself is still allowed; one cent more, in the next row, is not.
        QTest::newRow("a billion is the largest credit")
            << "OK - 1.000.000.000" << credit.arg(QStringLiteral("1.000.000.000,00"));
        QTest::newRow("beyond a billion") << "OK - 1.000.000.000,01" << Retrieval;
        // A 1 and 308 zeros is 1e308, which still fits a double, so the row tests the limit and
        // not an overflow in the conversion.
        QTest::newRow("309 digits") << QStringLiteral("OK - 1") + QString(308, u'0') << Retrieval;
        QTest::newRow("fault") << "" << Retrieval;
    }

    void answerIsShownAsTheCredit()
    {
        QFETCH(QString, answer);
        QFETCH(QString, message);
        const bool fault = answer.isEmpty();
        if (!fault)
            fx.service.setAnswer(QStringLiteral("CheckCredit"), answer);
        // The fault is switched on only once the dialog has been answered. Set before the click,
        // it would be in force during the login too, and the inquiry would not reach CheckCredit.
        askCredit(Login::Accept, [&] {
            if (fault)
                fx.service.setFault(FakeService::Fault::SoapFault);
        });
        QCOMPARE(loginDialogs, 1);
        QCOMPARE(MessageBox::shown().size(), 1);
        const MessageBox::Shown box = MessageBox::shown().first();
        QCOMPARE(box.text, message);
        // The icon is Information even when the text reports a failed retrieval; Critical belongs
        // to the connection message.
        QCOMPARE(box.icon, MessageBox::Information);
        QCOMPARE(box.title, QStringLiteral("Calvento Revo"));

        const QStringList methods = requestedMethods();
        // Also guards the next line: with exactly one call found, indexOf() cannot return -1.
        QCOMPARE(methods.count(QStringLiteral("CheckCredit")), 1);
        const RecordedRequest check = fx.service.requests().at(methods.indexOf(QStringLiteral("CheckCredit")));
        QCOMPARE(check.value(QStringLiteral("username")), User);
        QCOMPARE(check.value(QStringLiteral("password")), Password);
        // The sender address follows every answer, a refusal too, but not a
        // call that brought nothing back.
        QCOMPARE(methods.contains(QStringLiteral("GetAdminData")), !fault);
        // init() emptied the table, so a single row can only come from this inquiry.
        const qint64 stored
            = w->database()->scalar(QStringLiteral("SELECT count(*) FROM DatiAmministratore")).value().toLongLong();
        QCOMPARE(stored, fault ? 0 : 1);
        QVERIFY(cursorRestored);
        QVERIFY(!w->state().AnnullaButton);
        // Kept only for the inquiry: the next online action asks again.
        QVERIFY(w->state().sPassword.isEmpty());
    }

    void noCreditWithoutALogin_data()
    {
        QTest::addColumn<Login>("login");
        QTest::addColumn<QStringList>("messages");
        // Cancelling is the user's choice and shows no box at all.
        QTest::newRow("cancelled") << Login::Cancel << QStringList();
        // The refusal's message is the login dialog's own.
        QTest::newRow("refused") << Login::Refuse << QStringList{QStringLiteral("Username o password errata.")};
        QTest::newRow("close box") << Login::CloseBox << QStringList{Connection};
    }

    void noCreditWithoutALogin()
    {
        QFETCH(Login, login);
        QFETCH(QStringList, messages);
        askCredit(login);
        QCOMPARE(loginDialogs, 1);
        QStringList texts;
        for (const MessageBox::Shown &s : MessageBox::shown())
            texts << s.text;
        // Comparing whole lists checks number, order and text at once, and makes first() below
        // valid for the close box case.
        QCOMPARE(texts, messages);
        if (login == Login::CloseBox)
            QCOMPARE(MessageBox::shown().first().icon, MessageBox::Critical);
        // Only these two calls are ruled out; a refused login may well have sent a request of its
        // own.
        QVERIFY(!requestedMethods().contains(QStringLiteral("CheckCredit")));
        QVERIFY(!requestedMethods().contains(QStringLiteral("GetAdminData")));
        QVERIFY(!w->state().AnnullaButton);
        QVERIFY(cursorRestored);
    }

    void offlineShowsTheConnectionMessageWithoutADialog()
    {
        // A port nobody listens on: the probe is refused at once.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        // The system picked a free port for listen(). It must be read before close(), after which
        // serverPort() returns 0.
        const quint16 port = closed.serverPort();
        closed.close();
        Settings::setValue(QStringLiteral("site/address"), QStringLiteral("http://127.0.0.1:%1").arg(port));
        // The argument has no effect as long as no dialog opens, which the count of 0 confirms.
        askCredit(Login::Accept);
        QCOMPARE(loginDialogs, 0);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, Connection);
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Critical);
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Calvento Revo"));
        // The probe went to the closed port, so the test service must not have heard anything.
        QVERIFY(fx.service.requests().isEmpty());
        QVERIFY(!w->state().AnnullaButton);
        QVERIFY(cursorRestored);
    }
};

REVO_TEST_MAIN(CreditTest)
#include "tst_credit.moc"
