// The road of one SMS through the running program: a contact entered in the
// form, picked on the SMS page beside a typed number, queued, then sent to
// the HTTPS test service through the login dialog, and archived.

#include "MainWindowFixture.h"
#include "ServiceFixture.h"
#include "TestMain.h"
#include "WhenShown.h"

#include "addressbook/ui/AggiungiDestinatariDaRubrica.h"
#include "app/ui/Form1.h"
#include "app/ui/NavigationItem.h"
#include "app/ui/frmSplash.h"
#include "common/Settings.h"
#include "common/ui/MessageBox.h"
#include "store/Database.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>

namespace {
// The test service knows this account through addAccount and sendWithLogin types it into the
// dialog. A test that calls reset() on the service registers the account again before it sends.
const QString User = QStringLiteral("mario@example.it");
const QString Password = QStringLiteral("segreta");
} // namespace

class RoadTest : public QObject {
    Q_OBJECT
    ServiceFixture m_fixture;
    // Declared after the service fixture, so it is destroyed first: members go in reverse order,
    // and the window is gone before the service it talks to.
    MainWindowFixture w;

    // Searches the whole window tree by object name and type. A widget that exists under the name
    // but is not a T counts as missing. Missing ends the program through qFatal, so callers use
    // the result without a null check.
    template <typename T> T *child(const char *name) const
    {
        T *found = w->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no %s", name);
        return found;
    }
    void click(const QString &key) { w.click(key); }
    QString currentPage() const { return w.currentPageName(); }
    // The queue indicator shows itself as a bold font on the send item: bold while messages wait,
    // normal once the queue is empty. It follows the database with a delay, so a change is waited
    // for, not compared at once.
    bool sendItemBold() const { return w.item(QStringLiteral("INVIAMESSAGGI"))->font().bold(); }
    // Texts come in the order the boxes appeared. Tests call MessageBox::clear() before the action
    // they watch, so that boxes from earlier steps are not counted.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const MessageBox::Shown &s : MessageBox::shown())
            texts << s.text;
        return texts;
    }
    // Clicks the send item; the login dialog that comes up inside the click
    // is filled with `password` and confirmed (or cancelled when empty). Any
    // further login dialog during the same click is cancelled and counted.
    int loginDialogs = 0;
    // True means that a login dialog appeared, not that anything was sent: a cancelled or refused
    // login also gives true. False means that sending stopped before the login, as with the
    // unreachable site.
    bool sendWithLogin(const QString &password)
    {
        loginDialogs = 0;
        // The handler is in place before the click because the click does not return until the
        // dialog is done. It captures locals by reference, so it must not outlive this call.
        const auto answering = whenShown<QWidget>(QStringLiteral("frmLogin"), [&](QWidget *top) {
            // The counter goes up before the decision, so cancelled dialogs are counted too. With
            // a password given, a second dialog makes the count 2 and is cancelled, and tests that
            // expect exactly 1 then fail instead of hanging.
            if (++loginDialogs > 1 || password.isEmpty()) {
                top->findChild<QPushButton *>(QStringLiteral("Button_Annulla"))->click();
                return;
            }
            top->findChild<QLineEdit *>(QStringLiteral("txtUserName"))->setText(User);
            top->findChild<QLineEdit *>(QStringLiteral("txtPassword"))->setText(password);
            QTest::mouseClick(top->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        });
        click(QStringLiteral("INVIAMESSAGGI"));
        return loginDialogs > 0;
    }

    // Method names in the order the service recorded them since its record was last emptied, so
    // tests can check both the sequence and the number of calls.
    QStringList requestedMethods() const
    {
        QStringList methods;
        for (const RecordedRequest &r : m_fixture.service.requests())
            methods << r.method;
        return methods;
    }

    // Queues one SMS for one number directly in the table, past the form. IDUtente '0' is the
    // value a typed number gets, one with no contact behind it. QVERIFY leaves just this helper on
    // failure: the test is marked failed, but the caller carries on.
    void queueSms(const QString &number, const QString &dtcoda = QStringLiteral("2024/3/5 09:07:02"))
    {
        QVERIFY(w->database()->run(
            QStringLiteral(
                "INSERT INTO MessaggiDaInviare (dtcoda, tipomessaggio, SMSqualita, SMSmittente, SMSmessaggio, SMSdestinatario, IDUtente, DeliveryTime) "
                "VALUES (?, 'SMS', 'SMSNormal', 'Revo', 'Ciao', ?, '0', '05/03/2024 10:00:00')"),
            {dtcoda, number}));
    }

    // The table name is joined into the SQL because a placeholder can stand for a value but not
    // for an identifier. Pass fixed names, not input.
    qint64 count(const QString &table) const
    {
        return w->database()->scalar(QStringLiteral("SELECT count(*) FROM ") + table).value().toLongLong();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_fixture.start());
        // Generous: this runs beside many other test programs.
        m_fixture.pointAtService(60000);
        m_fixture.service.addAccount(User, Password);
        QVERIFY(w.startShown());
    }

    void smsIsQueuedFromAContactAndATypedNumber()
    {
        click(QStringLiteral("NUOVOCONTATTO"));
        QCOMPARE(currentPage(), QStringLiteral("FrameNUOVOCONTATTO"));
        QTest::keyClicks(child<QLineEdit>("NuovoContatto_Nome_tbx"), QStringLiteral("Mario"));
        QTest::keyClicks(child<QLineEdit>("NuovoContatto_Cognome_tbx"), QStringLiteral("Rossi"));
        QTest::keyClicks(child<QLineEdit>("NuovoContatto_Cellulare_tbx"), QStringLiteral("+393331112222"));
        MessageBox::clear();
        child<QPushButton>("NuovoContatto_Inserisci_btn")->click();
        QCOMPARE(messageTexts(), QStringList{QStringLiteral("Contatto inserito correttamente")});
        QCOMPARE(currentPage(), QStringLiteral("FrameRUBRICA"));
        // Exactly one row also shows that the address book was empty at the start. The ID query
        // below has no WHERE clause and relies on that.
        QCOMPARE(child<QAbstractItemView>("SGridRUBRICA")->model()->rowCount(), 1);

        click(QStringLiteral("SMS"));
        QCOMPARE(currentPage(), QStringLiteral("FrameSMS"));
        const qint64 contact = w->database()->scalar(QStringLiteral("SELECT ID FROM Rubrica")).value().toLongLong();
        // Set up before the button is pressed, since the picker opens inside the click, and
        // released right after it so that it cannot answer a later picker.
        auto picking = whenShown<AggiungiDestinatariDaRubrica>(
            QStringLiteral("AggiungiDestinatariDaRubrica"), [&](AggiungiDestinatariDaRubrica *picker) {
                picker->selectContacts({contact});
                picker->findChild<QPushButton *>(QStringLiteral("Button_OK"))->click();
            });
        child<QPushButton>("SMS_rubrica_btn")->click();
        picking.reset();
        child<QPushButton>("Add_user_SMS")->click();
        QLineEdit *editor = child<QLineEdit>("Invia_SMS_tbx");
        QTest::keyClicks(editor, QStringLiteral("3339998888"));
        // Return turns the typed text into a recipient. The number was typed without a country
        // prefix and is stored with one: 3339998888 becomes +393339998888, while the contact's
        // +393331112222 stays as it was.
        QTest::keyClick(editor, Qt::Key_Return);
        // The ampersands in the sender and in the text are there for the next test, which checks
        // how they reach the service.
        QTest::keyClicks(child<QLineEdit>("InviaSMS_Mittente_tbx"), QStringLiteral("Bar&Co"));
        QTest::keyClicks(child<QPlainTextEdit>("InviaSMS_Messaggio_tbx"), QStringLiteral("Ci vediamo alle 8 & mezza"));

        // The item must be normal now, or the wait for bold at the end would prove nothing.
        QVERIFY(!sendItemBold());
        MessageBox::clear();
        child<QPushButton>("InviaSMS_Invio_btn")->click();
        QCOMPARE(messageTexts(), QStringList{QStringLiteral("Messaggi accodati per l'invio.")});
        QCOMPARE(currentPage(), QStringLiteral("FrameUSCITA"));
        QCOMPARE(count(QStringLiteral("MessaggiDaInviare")), 1);
        // Two recipients make one queue row, not two: the numbers are joined with a semicolon, the
        // picked contact first and the typed number second.
        QCOMPARE(
            w->database()->scalar(QStringLiteral("SELECT SMSdestinatario FROM MessaggiDaInviare")).value().toString(),
            QStringLiteral("+393331112222;+393339998888"));
        // IDUtente runs parallel to the recipients: the contact's ID belongs to the first number
        // and 0 to the typed one. With ID 1 the field reads "1;0".
        QCOMPARE(w->database()->scalar(QStringLiteral("SELECT IDUtente FROM MessaggiDaInviare")).value().toString(),
                 QStringLiteral("%1;0").arg(contact));
        QVERIFY(child<QAbstractItemView>("ArchMessaggi_Grid")->model()->rowCount() >= 1);
        // The indicator ticks every second; a busy machine may delay a tick.
        QTRY_VERIFY_WITH_TIMEOUT(sendItemBold(), 30000);
    }

    void queuedSmsTravelsToTheServiceAndIsArchived()
    {
        // Checks that the row left by the preceding test is there, so a failure in that test shows
        // up here and not as a confusing mismatch further down.
        QCOMPARE(count(QStringLiteral("MessaggiDaInviare")), 1);
        m_fixture.service.clearRequests();

        MessageBox::clear();
        MessageBox::preAnswer(QMessageBox::Yes); // "Confermi l'invio dei messaggi?"
        QVERIFY(sendWithLogin(Password));

        QCOMPARE(messageTexts(),
                 (QStringList{QStringLiteral("Confermi l'invio dei messaggi?"),
                              QStringLiteral(
                                  "I messaggi sono stati inviati. E' ora possibile disconnettersi da Internet.")}));
        QCOMPARE(MessageBox::shown().at(0).title, QStringLiteral("Richiesta conferma"));
        QCOMPARE(MessageBox::shown().at(0).icon, MessageBox::NoIcon);
        QCOMPARE(MessageBox::shown().at(1).icon, MessageBox::Information);
        QCOMPARE(currentPage(), QStringLiteral("FrameINVIATI"));
        QCOMPARE(child<QProgressBar>("INVIOINCORSOProgBar")->value(), 100);

        const auto requests = m_fixture.service.requests();
        QStringList methods;
        for (const RecordedRequest &r : requests)
            methods << r.method;
        // The single queue row produces one SendSMSEx for each of its two recipients. The sender
        // address is fetched last, after the messages. The indexes below depend on this order: 1
        // is the contact's number, 2 the typed one.
        QCOMPARE(methods, (QStringList{QStringLiteral("Login"), QStringLiteral("SendSMSEx"),
                                       QStringLiteral("SendSMSEx"), QStringLiteral("GetAdminData")}));
        // The recorded value is still in its XML form, so the single & typed in the form must
        // appear as &amp;. A bare & would mean missing escaping, and &amp;amp; would mean it was
        // done twice.
        QCOMPARE(requests.at(1).value(QStringLiteral("Mittente")), QStringLiteral("Bar&amp;Co"));
        QCOMPARE(requests.at(1).value(QStringLiteral("Messaggio")), QStringLiteral("Ci vediamo alle 8 &amp; mezza"));
        QCOMPARE(requests.at(2).value(QStringLiteral("Destinatario")), QStringLiteral("+393339998888"));

        QCOMPARE(count(QStringLiteral("MessaggiDaInviare")), 0);
        QCOMPARE(count(QStringLiteral("MessaggiInviati")), 1);
        // The archive keeps one row per queued message, with the outcome for each recipient joined
        // by a vertical bar in the order of the recipients.
        QCOMPARE(w->database()->scalar(QStringLiteral("SELECT risultato FROM MessaggiInviati")).value().toString(),
                 QStringLiteral("OK - +393331112222|OK - +393339998888"));
        QCOMPARE(count(QStringLiteral("DatiAmministratore")), 1);
        QVERIFY(child<QAbstractItemView>("ArchMessaggiInviati_Grid")->model()->rowCount() >= 1);
        // The password served this transmission only: the next one asks again.
        QVERIFY(w->state().sPassword.isEmpty());
        QVERIFY(!w->state().AnnullaButton);
        QTRY_VERIFY_WITH_TIMEOUT(!sendItemBold(), 30000);
    }

    // A refused message ends up in both tables: it is archived with its failure and also stays in
    // the queue. The tests up to the unreachable site count on this remaining row.
    void refusedNumberIsReportedAndStaysQueued()
    {
        QVERIFY(w->database()->run(QStringLiteral(
            "INSERT INTO MessaggiDaInviare (dtcoda, tipomessaggio, SMSqualita, SMSmittente, SMSmessaggio, SMSdestinatario, IDUtente, DeliveryTime) "
            "VALUES ('2024/3/5 09:07:02', 'SMS', 'SMSNormal', 'Revo', 'Ciao', '+393330000001', '0', '05/03/2024 10:00:00')")));
        // This answer holds for the one number until the service is reset. Other numbers are still
        // answered as usual.
        m_fixture.service.setNumberAnswer(QStringLiteral("SendSMSEx"), QStringLiteral("+393330000001"),
                                          QStringLiteral("KO - 276"));
        MessageBox::clear();
        MessageBox::preAnswer(QMessageBox::Yes);
        QVERIFY(sendWithLogin(Password));
        QCOMPARE(MessageBox::shown().size(), 2);
        QCOMPARE(MessageBox::shown().at(1).icon, MessageBox::Warning);
        QVERIFY(MessageBox::shown().at(1).text.contains(
            QStringLiteral("Uno o più messaggi non sono stati inviati correttamente.")));
        QCOMPARE(count(QStringLiteral("MessaggiDaInviare")), 1);
        // The archive already holds the row of the earlier transmission, so the newest one is
        // picked by ID. Its result puts a readable reason first, then the raw answer with the
        // number it belongs to.
        QCOMPARE(w->database()
                     ->scalar(QStringLiteral("SELECT risultato FROM MessaggiInviati ORDER BY ID DESC LIMIT 1"))
                     .value()
                     .toString(),
                 QStringLiteral("KO - Credito Insufficiente per la spedizione.|KO - 276 - +393330000001"));
    }

    void cancelledLoginSendsNothing()
    {
        // Without a stored sender address the program has a reason to ask the service for one.
        // That gives the check for no requests its meaning.
        QVERIFY(w->database()->exec(QStringLiteral("DELETE FROM DatiAmministratore")));
        MessageBox::clear();
        m_fixture.service.clearRequests();
        // The empty password makes the helper press cancel. No answer is prepared for a
        // confirmation, because the login comes before it and nothing should be asked.
        QVERIFY(sendWithLogin(QString()));
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(m_fixture.service.requests().isEmpty()); // no sending, no sender address
        QVERIFY(!w->state().AnnullaButton);
        QCOMPARE(count(QStringLiteral("MessaggiDaInviare")), 1);
    }

    void refusedLoginAddsNoMessageOfItsOwn()
    {
        MessageBox::clear();
        m_fixture.service.clearRequests();
        QVERIFY(sendWithLogin(QStringLiteral("sbagliata")));
        QCOMPARE(MessageBox::shown().size(), 1); // the login dialog's own refusal
        // The refused attempt itself reaches the service, but nothing may follow it: no message
        // and no request for the sender address, although the preceding test removed the stored
        // one.
        QCOMPARE(requestedMethods(), QStringList{QStringLiteral("Login")});
        QVERIFY(!w->state().AnnullaButton);
        QCOMPARE(count(QStringLiteral("MessaggiDaInviare")), 1);
        QCOMPARE(count(QStringLiteral("DatiAmministratore")), 0);
    }

    void unreachableSiteAsksForAConnection()
    {
        // A port nobody listens on: the connectivity probe fails at once.
        QTcpServer closed;
        // Listening without a port number lets the system choose a free one. Once the socket is
        // closed, that port is known and has no listener.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString site = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
        closed.close();
        Settings::setValue(QStringLiteral("site/address"), site);
        MessageBox::clear();
        m_fixture.service.clearRequests();
        // False is the expected result: the connection is probed before the login, so no dialog
        // may open.
        QVERIFY(!sendWithLogin(Password));
        // The later tests need the service again, so the address goes back before the checks
        // below, which would leave the test at the first failure.
        m_fixture.pointAtService(60000);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().at(0).title, MessageBox::programTitle());
        QCOMPARE(MessageBox::shown().at(0).icon, MessageBox::Critical);
        QCOMPARE(MessageBox::shown().at(0).text,
                 QStringLiteral("E' necessario effettuare una connessione ad internet per inviare i messaggi."));
        QVERIFY(m_fixture.service.requests().isEmpty());
        QVERIFY(!w->state().AnnullaButton);
        QCOMPARE(count(QStringLiteral("MessaggiDaInviare")), 1);
    }

    void inputIsBlockedWhileTheQueueIsWalked()
    {
        QVERIFY(w->database()->exec(QStringLiteral("DELETE FROM MessaggiDaInviare")));
        // The digit i ends both the number and the seconds: i = 3 gives +393330000003 at 09:07:03.
        // This works up to 9; a two-digit value would spoil the time.
        for (int i = 1; i <= 8; ++i)
            queueSms(QStringLiteral("+39333000000%1").arg(i), QStringLiteral("2024/3/5 09:07:0%1").arg(i));
        // Also drops the refusal set for +393330000001 earlier. That number is queued again here,
        // and with the refusal in force it would stay in the queue.
        m_fixture.service.reset();
        m_fixture.service.addAccount(User, Password);
        // Slow answers stretch the walk so that the timer below can fire in the middle of it.
        m_fixture.service.setFault(FakeService::Fault::SlowAnswer, 100);
        QList<int> shownPercents;
        QProgressBar *bar = child<QProgressBar>("INVIOINCORSOProgBar");
        // The lambda writes to a local list, but the connection is tied to the test object, which
        // outlives this function. It has to be disconnected before the list goes out of scope.
        QMetaObject::Connection watch
            = connect(bar, &QProgressBar::valueChanged, this, [&](int v) { shownPercents << v; });
        // Mid-walk the user clicks the send item again and asks to close.
        bool tried = false;
        // Fires from the event loop that runs while the send click has not yet returned. Being
        // local, the timer takes its connection with it when the test ends.
        QTimer meddle;
        meddle.setInterval(10);
        connect(&meddle, &QTimer::timeout, this, [&] {
            // Three requests mean that the login and at least two messages have been asked for,
            // with most of the eight still ahead. Earlier ticks are ignored.
            if (tried || currentPage() != QLatin1String("FrameINVIOINCORSO") || m_fixture.service.requests().size() < 3)
                return;
            // Set before the click, so a tick that arrives while the click is being handled cannot
            // start a second round.
            tried = true;
            click(QStringLiteral("INVIAMESSAGGI"));
            // A close request as the window system sends it.
            QCloseEvent close;
            // A close event counts as spontaneous when it comes from outside the program. Sending
            // it through notify() lets the application's event filters see it, as they would a
            // real one.
            QSpontaneKeyEvent::setSpontaneous(&close);
            QApplication::instance()->notify(w.get(), &close);
        });
        meddle.start();
        MessageBox::clear();
        MessageBox::preAnswer(QMessageBox::Yes);
        QVERIFY(sendWithLogin(Password));
        meddle.stop();
        disconnect(watch);
        m_fixture.service.setFault(FakeService::Fault::None);
        // Without this, a walk too quick for the timer would pass all the checks below without
        // having been disturbed at all.
        QVERIFY(tried);
        QCOMPARE(loginDialogs, 1);
        QCOMPARE(requestedMethods().count(QStringLiteral("Login")), 1);
        QCOMPARE(requestedMethods().count(QStringLiteral("SendSMSEx")), 8);
        // Just the confirmation and the summary: neither the second click nor the close request
        // may bring up a box of its own.
        QCOMPARE(messageTexts().size(), 2);
        QVERIFY(w->isVisible());
        QCOMPARE(count(QStringLiteral("MessaggiDaInviare")), 0);
        // Each step is i * 100 / 8, with halves rounded to the even number: 12.5 gives 12, 37.5
        // gives 38, 62.5 gives 62 and 87.5 gives 88. Cutting off would give 37, rounding up would
        // give 13. The signal fires on changes only, so the leading 0 also shows that the bar was
        // set back from an earlier value.
        QCOMPARE(shownPercents, (QList<int>{0, 12, 25, 38, 50, 62, 75, 88, 100}));
    }

    // A fax queued by another installation on the shared database names a
    // file of this computer: the confirmation names it before anything goes
    // out. A row another installation is sending is not said to be sent here.
    void rowsOfOtherInstallationsAreShownBeforeAndAfter()
    {
        QVERIFY(w->database()->exec(QStringLiteral("DELETE FROM MessaggiDaInviare")));
        QTemporaryDir files;
        const QString secret = files.filePath(QStringLiteral("chiave-privata.pem"));
        QFile f(secret);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("segreto");
        f.close();
        // QueuedBy marks the row as coming from another installation. The SMS added below leaves
        // it unset.
        QVERIFY(w->database()->run(
            QStringLiteral(
                "INSERT INTO MessaggiDaInviare (dtcoda, tipomessaggio, FAXdestinatario, FAXelencofiles, DeliveryTime, QueuedBy) "
                "VALUES ('2024/3/5 09:07:01', 'FAX', '+39021234567', ?, '05/03/2024 10:00:00', 'altra-postazione')"),
            {secret}));
        queueSms(QStringLiteral("+393330000001"), QStringLiteral("2024/3/5 09:07:02"));
        // The queue holds the fax and one SMS, so the type alone selects the right row. The claim
        // carries the current time in milliseconds, as one made this very moment.
        QVERIFY(w->database()->run(
            QStringLiteral(
                "UPDATE MessaggiDaInviare SET ClaimedBy = 'altra-postazione/7', ClaimedAt = ? WHERE tipomessaggio = 'SMS'"),
            {QString::number(QDateTime::currentMSecsSinceEpoch())}));
        m_fixture.service.reset();
        m_fixture.service.addAccount(User, Password);
        MessageBox::clear();
        MessageBox::preAnswer(QMessageBox::Yes);
        QVERIFY(sendWithLogin(Password));
        QCOMPARE(messageTexts().size(), 2);
        QCOMPARE(messageTexts().at(0),
                 QStringLiteral("Confermi l'invio dei messaggi?\r\n\r\n"
                                "Messaggi accodati da un'altra postazione allegano questi file di questo computer:\r\n")
                     + secret);
        QCOMPARE(messageTexts().at(1),
                 QStringLiteral("I messaggi sono stati inviati. E' ora possibile disconnettersi da Internet.\r\n"
                                "1 messaggi sono in corso di invio da un'altra postazione."));
        QCOMPARE(requestedMethods().count(QStringLiteral("SendSMSEx")), 0);
        QCOMPARE(requestedMethods().count(QStringLiteral("SendFaxEx")), 1);
        // The fax is gone after sending. The row that remains is the SMS claimed elsewhere, which
        // this program must neither send nor remove.
        QCOMPARE(count(QStringLiteral("MessaggiDaInviare")), 1);
        QVERIFY(w->database()->exec(QStringLiteral("DELETE FROM MessaggiDaInviare")));
    }

    // Presses that do not come from the blocked mouse or keyboard, as an
    // accessibility tool makes them: the send item and the other items do
    // nothing while the queue is walked.
    void programmaticPressesDoNothingWhileTheQueueIsWalked()
    {
        QVERIFY(w->database()->exec(QStringLiteral("DELETE FROM MessaggiDaInviare")));
        for (int i = 1; i <= 4; ++i)
            queueSms(QStringLiteral("+39333000000%1").arg(i), QStringLiteral("2024/3/5 09:07:0%1").arg(i));
        m_fixture.service.reset();
        m_fixture.service.addAccount(User, Password);
        m_fixture.service.setFault(FakeService::Fault::SlowAnswer, 100);
        bool tried = false;
        QString pageAfterPresses;
        QTimer meddle;
        meddle.setInterval(10);
        connect(&meddle, &QTimer::timeout, this, [&] {
            // Two requests are the login and the first message, so at least part of the queue of
            // four is still to come.
            if (tried || currentPage() != QLatin1String("FrameINVIOINCORSO") || m_fixture.service.requests().size() < 2)
                return;
            tried = true;
            w->findChild<NavigationItem *>(QStringLiteral("NavigationItem_INVIAMESSAGGI"))->click();
            w->findChild<NavigationItem *>(QStringLiteral("NavigationItem_RUBRICA"))->click();
            // Read right here, because the page changes by itself when the walk ends and a later
            // look could not tell whether the press had any effect.
            pageAfterPresses = currentPage();
        });
        meddle.start();
        MessageBox::clear();
        MessageBox::preAnswer(QMessageBox::Yes);
        QVERIFY(sendWithLogin(Password));
        meddle.stop();
        m_fixture.service.setFault(FakeService::Fault::None);
        QVERIFY(tried);
        QCOMPARE(pageAfterPresses, QStringLiteral("FrameINVIOINCORSO"));
        QCOMPARE(loginDialogs, 1);
        QCOMPARE(requestedMethods().count(QStringLiteral("Login")), 1);
        QCOMPARE(requestedMethods().count(QStringLiteral("SendSMSEx")), 4);
        QCOMPARE(count(QStringLiteral("MessaggiDaInviare")), 0);
        QVERIFY(!w->state().isTransmitting);
    }

    void failedArchivingStopsWithoutClaimingSuccess()
    {
        QVERIFY(w->database()->exec(QStringLiteral("DELETE FROM MessaggiDaInviare")));
        queueSms(QStringLiteral("+393330000001"));
        queueSms(QStringLiteral("+393330000002"), QStringLiteral("2024/3/5 09:08:00"));
        // The trigger makes inserts into the archive fail with a known text, which must turn up in
        // the error box. The queue table is not affected.
        QVERIFY(w->database()->exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON MessaggiInviati BEGIN SELECT RAISE(ABORT, 'archivio pieno'); END")));
        m_fixture.service.clearRequests();
        MessageBox::clear();
        MessageBox::preAnswer(QMessageBox::Yes);
        const bool dialog = sendWithLogin(Password);
        // Dropped before the results are checked, so that a failed check does not leave the
        // archive refusing rows in later tests. The result of the send is kept aside for the same
        // reason.
        QVERIFY(w->database()->exec(QStringLiteral("DROP TRIGGER refuse")));
        QVERIFY(dialog);
        QCOMPARE(MessageBox::shown().size(), 2);
        QCOMPARE(MessageBox::shown().at(1).title, QStringLiteral("Errore"));
        QCOMPARE(MessageBox::shown().at(1).icon, MessageBox::Critical);
        QVERIFY(MessageBox::shown().at(1).text.startsWith(
            QStringLiteral("Impossibile archiviare l'esito di un messaggio: l'invio è stato interrotto.\r\n")));
        QVERIFY(MessageBox::shown().at(1).text.contains(QStringLiteral("archivio pieno")));
        QCOMPARE(requestedMethods().count(QStringLiteral("SendSMSEx")), 1);
        // Both rows stay: the second was never sent, and the first went out but could not be
        // archived, so it is not taken off the queue.
        QCOMPARE(count(QStringLiteral("MessaggiDaInviare")), 2);
        QCOMPARE(currentPage(), QStringLiteral("FrameINVIATI"));
    }

    // Qt Test calls this first and then runs summaryBox once per row. An empty faxFile queues a
    // fax without an attachment, which is how a row makes the fax fail while smsAnswer decides the
    // SMS on its own.
    void summaryBox_data()
    {
        QTest::addColumn<QString>("smsAnswer");
        QTest::addColumn<QString>("faxFile");
        // The type given here has to match the one in QFETCH. The icon travels as an int, so it is
        // cast both here and in the comparison.
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("text");
        const QString sent
            = QStringLiteral("I messaggi sono stati inviati. E' ora possibile disconnettersi da Internet.");
        const QString wrong = QStringLiteral(
            "ATTENZIONE: Si è verificato un errore nella spedizione.\r\nLa username o la password risultano sbagliate.");
        QTest::newRow("all sent") << QStringLiteral("OK") << QStringLiteral("fax.pdf") << int(MessageBox::Information)
                                  << sent;
        QTest::newRow("one failed")
            << QStringLiteral("OK") << QString() << int(MessageBox::Warning)
            << sent
                   + QStringLiteral(
                       "\r\nUno o più messaggi non sono stati inviati correttamente.\r\n"
                       "I messaggi non inviati sono contrassegnati in rosso nell'archivio dei messaggi inviati.");
        QTest::newRow("wrong credentials")
            << QStringLiteral("KO - 280") << QStringLiteral("fax.pdf") << int(MessageBox::Critical) << wrong;
        // Here the SMS reports bad credentials and the fax fails as well. The credentials error
        // wins: its text stands alone, without the note about unsent messages.
        QTest::newRow("both flags: only the credentials box")
            << QStringLiteral("KO - 280") << QString() << int(MessageBox::Critical) << wrong;
    }

    void summaryBox()
    {
        QFETCH(QString, smsAnswer);
        QFETCH(QString, faxFile);
        QFETCH(int, icon);
        QFETCH(QString, text);
        QVERIFY(w->database()->exec(QStringLiteral("DELETE FROM MessaggiDaInviare")));
        // Clears the answer set by the previous data row. The accounts have to be added again
        // before the login.
        m_fixture.service.reset();
        m_fixture.service.addAccount(User, Password);
        m_fixture.service.setAnswer(QStringLiteral("SendSMSEx"), smsAnswer);
        // The directory and its file are removed when this object is destroyed, so it lives in the
        // test's own scope until the fax has been sent.
        QTemporaryDir dir;
        QString attachment;
        if (!faxFile.isEmpty()) {
            attachment = dir.filePath(faxFile);
            QFile f(attachment);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF");
        }
        QVERIFY(w->database()->run(QStringLiteral(
            "INSERT INTO MessaggiDaInviare (dtcoda, tipomessaggio, SMSqualita, SMSmessaggio, SMSdestinatario, DeliveryTime) "
            "VALUES ('2024/3/5 09:07:02', 'SMS', 'SMSFast', 'Ciao', '+393330000001', '05/03/2024 10:00:00')")));
        QVERIFY(w->database()->run(
            QStringLiteral(
                "INSERT INTO MessaggiDaInviare (dtcoda, tipomessaggio, FAXdestinatario, FAXelencofiles, DeliveryTime) "
                "VALUES ('2024/3/5 09:08:00', 'FAX', '+39021234567', ?, '05/03/2024 10:00:00')"),
            {attachment}));
        MessageBox::clear();
        MessageBox::preAnswer(QMessageBox::Yes);
        QVERIFY(sendWithLogin(Password));
        QCOMPARE(MessageBox::shown().size(), 2);
        QCOMPARE(MessageBox::shown().at(1).title, QStringLiteral("Calvento Revo"));
        QCOMPARE(int(MessageBox::shown().at(1).icon), icon);
        QCOMPARE(MessageBox::shown().at(1).text, text);
    }

    void emptyQueueSaysSoAfterTheLogin()
    {
        QVERIFY(w->database()->exec(QStringLiteral("DELETE FROM MessaggiDaInviare")));
        QVERIFY(w->database()->exec(QStringLiteral("DELETE FROM DatiAmministratore")));
        // Starts from a page that sending does not show by itself, so that finding it unchanged at
        // the end proves that no page switch took place.
        w->MostraFrame(QStringLiteral("HOME"));
        m_fixture.service.clearRequests();
        MessageBox::clear();
        QVERIFY(sendWithLogin(Password));
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Avvertimento"));
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Warning);
        QCOMPARE(MessageBox::shown().first().text, QStringLiteral("Nessun messaggio da spedire"));
        QCOMPARE(currentPage(), QStringLiteral("FrameHOME"));
        // The sender address is still fetched when missing.
        QCOMPARE(requestedMethods(), (QStringList{QStringLiteral("Login"), QStringLiteral("GetAdminData")}));
        QCOMPARE(count(QStringLiteral("DatiAmministratore")), 1);
    }

    void answeringNoSendsNothing()
    {
        // The preceding test left the queue empty, so this row is the single one counted at the
        // end.
        QVERIFY(w->database()->run(
            QStringLiteral("INSERT INTO MessaggiDaInviare (dtcoda, tipomessaggio, SMSdestinatario, DeliveryTime) "
                           "VALUES ('2024/3/5 09:07:02', 'SMS', '+393330000001', '05/03/2024 10:00:00')")));
        w->MostraFrame(QStringLiteral("HOME"));
        m_fixture.service.clearRequests();
        MessageBox::clear();
        QVERIFY(w->database()->exec(QStringLiteral("DELETE FROM DatiAmministratore")));
        // An archive row the sent page has not listed yet: the search after No lists it.
        QAbstractItemModel *sent = child<QAbstractItemView>("ArchMessaggiInviati_Grid")->model();
        const int listed = sent->rowCount();
        QVERIFY(w->database()->run(
            QStringLiteral("INSERT INTO MessaggiInviati (dtcoda, dtinvio, tipomessaggio, SMSdestinatario, risultato) "
                           "VALUES ('2024/3/5 09:07:02', '2024/3/5 09:10:00', 'VOCE', '+390611111111', 'OK')")));
        MessageBox::preAnswer(QMessageBox::No);
        QVERIFY(sendWithLogin(Password));
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(currentPage(), QStringLiteral("FrameHOME"));
        QCOMPARE(count(QStringLiteral("MessaggiDaInviare")), 1);
        // Answering No stops the messages but not the request for the sender address, whose stored
        // copy was deleted above.
        QCOMPARE(requestedMethods(), (QStringList{QStringLiteral("Login"), QStringLiteral("GetAdminData")}));
        QVERIFY(sent->rowCount() > listed);
    }
};

REVO_TEST_MAIN(RoadTest)
#include "tst_road.moc"
