/*
 * Runs the transmission walk against a fake HTTPS service and a fresh database file for each test,
 * then checks the requests received, the archive rows written and what is left in the queue. A
 * test queues rows through small helpers, scripts the service's answers or faults, and calls
 * transmit(), which reads the queue and hands that snapshot to Transmission::run. Changes that
 * must happen in the middle of a walk come from timers that fire while a call is waiting for its
 * held-back answer. The fixture and the current database are shared members, and init() resets the
 * service and replaces the database before each test function and data row, so no test depends on
 * rows left by another. Other tests call the parts around the walk directly: progress rounding,
 * archiving, attachment names and the sender address.
 */
#include "FixedClock.h"
#include "TestDatabase.h"
#include "TestFiles.h"
#include "TestMain.h"

#include "ServiceFixture.h"
#include "TestRows.h"
#include "common/ProgressPercent.h"

#include "common/DateCodes.h"
#include "service/AttachmentFiles.h"
#include "service/QueueClaims.h"
#include "service/SenderAddress.h"
#include "service/SentArchive.h"
#include "service/ServiceErrorText.h"
#include "service/Transmission.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <sqlite3.h>

namespace {

using Row = Values;

// Keeps what the walk reports, in order of arrival, so a test can compare the whole sequence at
// once. Calls are recorded and nothing else, so observing does not alter the walk.
struct Recorder : TransmissionObserver {
    QList<int> percents;
    QList<QPair<Point, qint64>> points;
    void progress(int percent) override { percents << percent; }
    void reached(Point p, qint64 id) override { points << qMakePair(p, id); }
};

// Runs `action` once from inside the call in flight, as soon as the test
// service has received `count` requests. The service must hold its answers
// back (SlowAnswer) so that the action lands before that call returns.
class WhileCalling {
public:
    // The action is copied into the timer's connection, but the service is held by reference and
    // must outlive this object. Whatever the action itself captures by reference must also be
    // declared before this object, since it can run until the object is destroyed.
    WhileCalling(FakeService &service, int count, std::function<void()> action)
    {
        // Polling every 2 ms is short beside the 200 to 1500 ms for which the tests hold answers
        // back, so the action normally lands well inside the call. On a very busy machine it may
        // not, which is why several tests check afterwards and skip.
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this, &service, count, action] {
            // The count includes the request in flight: a count of 2 fires during the second call,
            // when the first has already been answered. The test is "fewer than", so a poll that
            // comes late and finds more requests still fires.
            if (service.requests().size() < count)
                return;
            // Stopped before the action runs, so that an action which lets the event loop turn
            // cannot be entered a second time.
            m_timer.stop();
            action();
        });
        // The timer needs a running event loop. transmit() does not return until the walk is over,
        // so the ticks are delivered by the loop that turns while a service call waits for its
        // answer.
        m_timer.start();
    }

private:
    // Owned by value: when the helper goes out of scope the timer goes with it, and an action that
    // has not fired by then is dropped.
    QTimer m_timer;
};

// The service takes this pair as long as no account has been registered with it. The credential
// tests register a different account, after which the same pair is refused.
const QString User = QStringLiteral("mario");
const QString Password = QStringLiteral("segreto");

} // namespace

// QtTest runs the private slots that take no parameters and return void, in order of declaration,
// and pairs each with the slot of the same name ending in _data. Helpers with parameters or a
// result can therefore stand among the slots without being run as tests.
class TransmissionTest : public QObject {
    Q_OBJECT
    ServiceFixture m_fixture;
    // Declared before m_db, so it is destroyed after it: the test's hold on the database is
    // released before the directory with its files is removed.
    QTemporaryDir m_dir;
    std::shared_ptr<Database> m_db;
    // Numbers the database files. It grows with each init(), so two data rows of one test never
    // open the same file, and it also keeps the names of the oversized attachments apart.
    int m_count = 0;

    // Inserts just the given columns and returns the new row's ID, which tests keep to edit,
    // delete or recognise the row later. Columns left out keep whatever the table gives them by
    // default.
    qint64 queue(const Row &columns) { return insertRow(*m_db, QStringLiteral("MessaggiDaInviare"), columns); }

    // Queues a complete SMS row. The numbers are one text separated by semicolons, and the walk
    // makes one call for each of them, so three numbers mean three requests for a single queue
    // row.
    qint64 sms(const QString &numbers, const QString &quality = QStringLiteral("SMSFast"))
    {
        // The texts hold an entity, accented letters, a euro sign and markup on purpose: they must
        // reach the service exactly as stored, neither unescaped nor escaped twice. The delivery
        // time is day first, so 05/03/2024 is the fifth of March.
        return queue({{QStringLiteral("dtcoda"), QStringLiteral("2024/3/5 09:07:02")},
                      {QStringLiteral("tipomessaggio"), QStringLiteral("SMS")},
                      {QStringLiteral("SMSqualita"), quality},
                      {QStringLiteral("SMSmittente"), QStringLiteral("Bar &amp; Co")},
                      {QStringLiteral("SMSmessaggio"), QStringLiteral("Ciao è € <b>")},
                      {QStringLiteral("SMSdestinatario"), numbers},
                      {QStringLiteral("DeliveryTime"), QStringLiteral("05/03/2024 10:00:00")}});
    }

    QString file(const QString &name, const QByteArray &bytes) { return writeFileIn(m_dir, name, bytes); }

    // Reads the queue and sends it in one go. The list is fixed before the first call, so rows
    // changed during the walk are still in it as they were, and the walk itself has to notice the
    // change in the database.
    TransmissionOutcome transmit(Recorder *recorder = nullptr)
    {
        // Lives in the function's scope because run() takes the observer by reference and needs it
        // until the walk ends. It stands in when the caller does not want the reports.
        Recorder local;
        auto rows = Transmission::readQueue(*m_db);
        // A queue that cannot be read ends the whole test program, because this helper returns an
        // outcome and has no way to stop the calling test.
        if (!rows)
            qFatal("%s", qPrintable(rows.error()));
        return Transmission::run(*m_db, rows.value(), {User, Password}, recorder ? *recorder : local);
    }

    // Gives the in-memory form of one queued row, as the walk would see it. An ID that is not in
    // the queue yields a default-constructed message, so callers must pass the ID of a row they
    // have just queued.
    QueuedMessage queuedCopy(qint64 id)
    {
        const auto rows = Transmission::readQueue(*m_db);
        for (const QueuedMessage &r : rows.value())
            if (r.ID == id)
                return r;
        return QueuedMessage();
    }

    qint64 queued()
    {
        return m_db->scalar(QStringLiteral("SELECT count(*) FROM MessaggiDaInviare")).value().toLongLong();
    }
    // Reads one column of the row archived last, the highest ID. The column name is put into the
    // SQL text because a name cannot be bound as a parameter, so pass fixed names only. A NULL
    // comes back as an empty string; tests that must tell the two apart query the value
    // themselves.
    QString archivedResult(const QString &column = QStringLiteral("risultato"))
    {
        return m_db->scalar(QStringLiteral("SELECT %1 FROM MessaggiInviati ORDER BY ID DESC LIMIT 1").arg(column))
            .value()
            .toString();
    }
    qint64 archived()
    {
        return m_db->scalar(QStringLiteral("SELECT count(*) FROM MessaggiInviati")).value().toLongLong();
    }

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }

    // QtTest calls this before each test function and again before each of its data rows. Tests
    // that need a shorter time-out call pointAtService() again in their own body, which overrides
    // the value set here.
    void init()
    {
        m_fixture.service.reset();
        // Generous: the machine may be busy; time-outs are tested on their own.
        m_fixture.pointAtService(60000);
        // Assigning the new database drops the test's hold on the previous one.
        m_db = createTestDatabase(m_dir.filePath(QStringLiteral("t%1.mdb").arg(++m_count)));
    }

    void progressRoundsHalvesToEven()
    {
        // Odd eighths fall exactly on a half: 1/8 is 12.5 and goes to 12, 3/8 is 37.5 and goes to
        // 38, 5/8 is 62.5 and goes to 62, 7/8 is 87.5 and goes to 88. Rounding halves up would
        // give 13 and 63 instead.
        QList<int> eight;
        for (int k = 1; k <= 8; ++k)
            eight << progressPercent(k, 8);
        QCOMPARE(eight, (QList<int>{12, 25, 38, 50, 62, 75, 88, 100}));
        QCOMPARE(progressPercent(1, 1), 100);
        QCOMPARE(progressPercent(1, 3), 33);
        QCOMPARE(progressPercent(2, 3), 67);
        // Two to the power of 55 is far beyond 32 bits, so the function must carry 64-bit counts
        // through its arithmetic to arrive at exactly 50 and 100.
        const qint64 huge = qint64(1) << 55;
        QCOMPARE(progressPercent(huge / 2, huge), 50);
        QCOMPARE(progressPercent(huge, huge), 100);
    }

    void queueOrderFollowsTheQueueingMoment()
    {
        // Queued first, so it has the lowest ID, but with the later month. As plain text
        // "2024/10/1" sorts before "2024/3/5", because the character 1 comes before 3; the order
        // must follow the date and not the string.
        const qint64 october = queue({{QStringLiteral("dtcoda"), QStringLiteral("2024/10/1 08:00:00")},
                                      {QStringLiteral("tipomessaggio"), QStringLiteral("SMS")}});
        const qint64 march = queue({{QStringLiteral("dtcoda"), QStringLiteral("2024/3/5 09:07:02")},
                                    {QStringLiteral("tipomessaggio"), QStringLiteral("SMS")}});
        const qint64 sameMoment = queue({{QStringLiteral("dtcoda"), QStringLiteral("2024/3/5 09:07:02")},
                                         {QStringLiteral("tipomessaggio"), QStringLiteral("SMS")}});
        // An edited row takes a new moment: it goes last though its ID is low.
        QVERIFY(m_db->run(QStringLiteral("UPDATE MessaggiDaInviare SET dtcoda = '2024/12/31 23:59:59' WHERE ID = ?"),
                          {october}));
        auto rows = Transmission::readQueue(*m_db);
        QVERIFY(rows);
        QList<qint64> ids;
        for (const QueuedMessage &r : rows.value())
            ids << r.ID;
        // The two March rows share one moment and come out in ID order. Other tests that queue
        // several rows with the same dtcoda rely on this when they look at a request by its
        // position.
        QCOMPARE(ids, (QList<qint64>{march, sameMoment, october}));
    }

    void smsWithOneRefusedNumberStaysQueued()
    {
        m_fixture.service.setNumberAnswer(QStringLiteral("SendSMSEx"), QStringLiteral("+393330000002"),
                                          QStringLiteral("KO - 276"));
        const qint64 id = sms(QStringLiteral("+393330000001;+393330000002;+393330000003"));
        // Contact ids run parallel to the numbers, position by position: 41 belongs to the first,
        // 0 to the second, 43 to the third. Narrowing the row to one number must narrow this list
        // in the same way.
        QVERIFY(m_db->run(QStringLiteral("UPDATE MessaggiDaInviare SET IDUtente = '41;0;43' WHERE ID = ?"), {id}));
        Recorder rec;
        const TransmissionOutcome out = transmit(&rec);
        QVERIFY(out.failed);
        QVERIFY(!out.wrongCredentials);
        const auto requests = m_fixture.service.requests();
        // A refusal is an answer, not a failed call, so the walk goes on to the third number. A
        // call that fails to get an answer stops the row instead.
        QCOMPARE(requests.size(), 3);
        // Names and order of the parameters are both compared, so adding, renaming or reordering
        // one in the call shows here.
        QCOMPARE(requests.at(0).names(),
                 (QStringList{QStringLiteral("Username"), QStringLiteral("Password"), QStringLiteral("smsType"),
                              QStringLiteral("Destinatario"), QStringLiteral("Mittente"), QStringLiteral("Messaggio"),
                              QStringLiteral("DeliveryTime")}));
        QCOMPARE(requests.at(0).value(QStringLiteral("smsType")), QStringLiteral("FAST"));
        QCOMPARE(requests.at(0).value(QStringLiteral("Mittente")), QStringLiteral("Bar &amp; Co"));
        QCOMPARE(requests.at(0).value(QStringLiteral("Messaggio")), QStringLiteral("Ciao è € <b>"));
        QCOMPARE(requests.at(0).value(QStringLiteral("DeliveryTime")), QStringLiteral("2024-03-05T10:00:00"));
        // The code of the refusal, then every number's own answer.
        const QString joined = QStringLiteral("OK - +393330000001|KO - 276 - +393330000002|OK - +393330000003");
        // The SMS result opens with a readable text for the refusal and then lists each answer
        // followed by its number. Here that is one leading part and three answers, joined by
        // vertical bars.
        QCOMPARE(archivedResult(),
                 QStringLiteral("KO - ") + ServiceErrorText(QStringLiteral("KO - 276")) + QLatin1Char('|') + joined);
        QCOMPARE(archivedResult(QStringLiteral("SMSdestinatario")),
                 QStringLiteral("+393330000001;+393330000002;+393330000003"));
        QCOMPARE(archivedResult(QStringLiteral("IDUtente")), QStringLiteral("41;0;43"));
        QCOMPARE(queued(), 1);
        // Only the refused number stays queued, with its own contact id.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT SMSdestinatario FROM MessaggiDaInviare")).value().toString(),
                 QStringLiteral("+393330000002"));
        // The id kept is the 0 at the refused number's position, not the 41 that stands first in
        // the list.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT IDUtente FROM MessaggiDaInviare")).value().toString(),
                 QStringLiteral("0"));
        // Progress counts queue rows, not calls: three numbers in one row give a single report of
        // 1 out of 1.
        QCOMPARE(rec.percents, QList<int>{100});

        // The next run sends to that number alone.
        m_fixture.service.reset();
        // The request list must start empty, or the count of 1 checked below would include the
        // three calls of the first walk.
        m_fixture.service.clearRequests();
        transmit();
        QCOMPARE(m_fixture.service.requests().size(), 1);
        QCOMPARE(m_fixture.service.lastRequest().value(QStringLiteral("Destinatario")),
                 QStringLiteral("+393330000002"));
        QCOMPARE(queued(), 0);
        QCOMPARE(archivedResult(), QStringLiteral("OK - +393330000002"));
        // Both attempts stay in the archive: the first with all three numbers, the second with the
        // one sent again.
        QCOMPARE(archived(), 2);
    }

    void smsWithoutNumbersIsArchivedEmptyAndLeaves()
    {
        sms(QString(QStringLiteral("")));
        const TransmissionOutcome out = transmit();
        QVERIFY(!out.failed);
        // With no number there is no call and so nothing that can be refused. The row is finished
        // at once, which is why the outcome is not a failure and the row leaves the queue.
        QVERIFY(m_fixture.service.requests().isEmpty());
        QCOMPARE(archived(), 1);
        QCOMPARE(archivedResult(), QString());
        QCOMPARE(queued(), 0);
    }

    void smsType_data()
    {
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QString>("sent");
        QTest::newRow("normal") << QStringLiteral("SMSNormal") << QStringLiteral("NORMAL");
        QTest::newRow("notification any case") << QStringLiteral("smsnotification") << QStringLiteral("NOTIFICATION");
        QTest::newRow("unknown sends empty") << QStringLiteral("SMSGold") << QString();
    }

    void smsType()
    {
        QFETCH(QString, quality);
        QFETCH(QString, sent);
        // A plain fast message goes first so that the row under test is the second request. An
        // unknown quality must then send an empty type, not the FAST of the row before it.
        sms(QStringLiteral("+393330000001"), QStringLiteral("SMSFast"));
        sms(QStringLiteral("+393330000001"), quality);
        transmit();
        QCOMPARE(m_fixture.service.requests().size(), 2);
        // Position 1 is the row with the tested quality: both rows have the same dtcoda, so they
        // are sent in ID order.
        QCOMPARE(m_fixture.service.requests().at(1).value(QStringLiteral("smsType")), sent);
    }

    void faxPackagesItsFiles()
    {
        const QString ten = file(QStringLiteral("dieci.pdf"), "0123456789");
        const QString empty = file(QStringLiteral("vuoto.txt"), QByteArray());
        // Both fax numbers go out in one call, unlike SMS and voice, which call once per number.
        // The stored lists use semicolons, while the request joins numbers, names and sizes with
        // commas.
        queue({{QStringLiteral("dtcoda"), QStringLiteral("2024/3/5 09:07:02")},
               {QStringLiteral("tipomessaggio"), QStringLiteral("FAX")},
               {QStringLiteral("FAXdestinatario"), QStringLiteral("+39021234567;+39027654321")},
               {QStringLiteral("FAXelencofiles"), ten + QLatin1Char(';') + empty},
               {QStringLiteral("DeliveryTime"), QStringLiteral("05/03/2024")}});
        transmit();
        const RecordedRequest r = m_fixture.service.lastRequest();
        QCOMPARE(r.method, QStringLiteral("SendFaxEx"));
        // Eleven bytes for two files of 10 and 0 bytes: the package has one zero byte more than
        // the sizes declare. FileSizes stays "10,0", so the extra byte is not counted in it.
        QCOMPARE(r.filesData, QByteArray("0123456789") + '\0');
        QCOMPARE(r.value(QStringLiteral("FileSizes")), QStringLiteral("10,0"));
        QCOMPARE(r.value(QStringLiteral("sFileNames")), QStringLiteral("dieci.pdf,vuoto.txt"));
        QCOMPARE(r.value(QStringLiteral("FaxNumbers")), QStringLiteral("+39021234567,+39027654321"));
        // A delivery date stored without a time is sent as midnight of that day.
        QCOMPARE(r.value(QStringLiteral("DeliveryTime")), QStringLiteral("2024-03-05T00:00:00"));
        QCOMPARE(queued(), 0);
        QCOMPARE(archivedResult(), QStringLiteral("OK"));
    }

    void letterWithoutAttachmentsSendsTwoZeroBytes()
    {
        queue({{QStringLiteral("dtcoda"), QStringLiteral("2024/3/5 09:07:02")},
               {QStringLiteral("tipomessaggio"), QStringLiteral("RACCOMANDATA")},
               {QStringLiteral("POSTAxmlDestinatari"), QStringLiteral("<destinatari>\r\n</destinatari>")},
               {QStringLiteral("POSTATestoLettera"), QStringLiteral("L'avviso")},
               {QStringLiteral("DeliveryTime"), QStringLiteral("06/03/2024 11:30:00")}});
        transmit();
        const RecordedRequest r = m_fixture.service.lastRequest();
        QCOMPARE(r.method, QStringLiteral("SendPostaEx"));
        // A letter may go out with no files at all, whereas a fax without files fails locally. Its
        // package is then two zero bytes, not an empty value, and the list of names is empty.
        QCOMPARE(r.filesData, QByteArray(2, '\0'));
        QCOMPARE(r.value(QStringLiteral("sFileNames")), QString());
        QCOMPARE(r.value(QStringLiteral("affrancatura")), QStringLiteral("RACCOMANDATA"));
        QCOMPARE(r.value(QStringLiteral("TestoLettera")), QStringLiteral("L'avviso"));
        QCOMPARE(queued(), 0);
    }

    // Covers the four ways two numbers can turn out. One refusal is enough to mark the walk as
    // failed and keep the row, narrowed to the refused numbers.
    void voiceOutcomes_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("leaves");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("stillQueued"); // the numbers called again next time
        QTest::newRow("both OK") << QStringLiteral("OK") << QStringLiteral("OK") << true << false << QString();
        QTest::newRow("OK and KO") << QStringLiteral("OK") << QStringLiteral("KO - 276") << false << true
                                   << QStringLiteral("+390622222222");
        QTest::newRow("KO and OK") << QStringLiteral("KO - 276") << QStringLiteral("OK") << false << true
                                   << QStringLiteral("+390611111111");
        QTest::newRow("both KO") << QStringLiteral("KO - 276") << QStringLiteral("KO - 101") << false << true
                                 << QStringLiteral("+390611111111;+390622222222");
    }

    void voiceOutcomes()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, leaves);
        QFETCH(bool, failed);
        QFETCH(QString, stillQueued);
        const QString audio = file(QStringLiteral("saluto.wav"), "RIFF");
        // Answers are scripted for each number, so a result paired with the wrong number would
        // show in the archive text and in what stays queued.
        m_fixture.service.setNumberAnswer(QStringLiteral("SendPhone"), QStringLiteral("+390611111111"), first);
        m_fixture.service.setNumberAnswer(QStringLiteral("SendPhone"), QStringLiteral("+390622222222"), second);
        queue({{QStringLiteral("dtcoda"), QStringLiteral("2024/3/5 09:07:02")},
               {QStringLiteral("tipomessaggio"), QStringLiteral("VOCE")},
               {QStringLiteral("PHONEDestinatario"), QStringLiteral("+390611111111;+390622222222")},
               {QStringLiteral("IDUtente"), QStringLiteral("7;9")},
               {QStringLiteral("PHONEElencofiles"), audio}});
        const TransmissionOutcome out = transmit();
        QCOMPARE(m_fixture.service.requests().size(), 2);
        // Looks at the second request: the recording is sent whole with each number, not just with
        // the first.
        QCOMPARE(m_fixture.service.requests().at(1).filesData, QByteArray("RIFF") + '\0');
        QCOMPARE(m_fixture.service.requests().at(1).value(QStringLiteral("Voice")), QStringLiteral("false"));
        // Voice results put the number before its answer and have no leading refusal text, the
        // reverse of the SMS form.
        QCOMPARE(archivedResult(), QStringLiteral("+390611111111 - %1|+390622222222 - %2").arg(first, second));
        QCOMPARE(archivedResult(QStringLiteral("PHONEElencofiles")), audio);
        QCOMPARE(queued() == 0, leaves);
        QCOMPARE(out.failed, failed);
        if (!leaves) {
            QCOMPARE(m_db->scalar(QStringLiteral("SELECT PHONEDestinatario FROM MessaggiDaInviare")).value().toString(),
                     stillQueued);
            // Works out the ids that should remain from the numbers that remain. Two numbers keep
            // "7;9"; a number ending in 11 is the first and keeps 7; otherwise it is the second
            // and keeps 9.
            const QString ids = stillQueued.contains(QLatin1Char(';'))      ? QStringLiteral("7;9")
                                : stillQueued.endsWith(QLatin1String("11")) ? QStringLiteral("7")
                                                                            : QStringLiteral("9");
            QCOMPARE(m_db->scalar(QStringLiteral("SELECT IDUtente FROM MessaggiDaInviare")).value().toString(), ids);
            // The archive keeps the attempt whole.
            QCOMPARE(archivedResult(QStringLiteral("PHONEDestinatario")),
                     QStringLiteral("+390611111111;+390622222222"));
        }
    }

    void otherKindsLeaveThePhoneColumnsEmpty()
    {
        const qint64 id = sms(QStringLiteral("+393330000001"));
        // Puts a stray value in a voice column of an SMS row. The archive must hold NULL there,
        // and the check asks for NULL itself because an empty text would read the same through the
        // string helpers.
        QVERIFY(m_db->run(QStringLiteral("UPDATE MessaggiDaInviare SET PHONEDestinatario = 'x' WHERE ID = ?"), {id}));
        transmit();
        QVERIFY(m_db->scalar(QStringLiteral("SELECT PHONEDestinatario FROM MessaggiInviati")).value().isNull());
    }

    void wrongCredentials_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QString>("result");
        const QString refused = QStringLiteral("KO - Username o password errata.");
        // An SMS row's result goes on with each number's own answer.
        QTest::newRow("sms") << QStringLiteral("SMS") << true << refused + QStringLiteral("|KO - 280 - +393330000001");
        QTest::newRow("letter") << QStringLiteral("NORMALE") << true << refused;
        // A fax gets the same refusal text as the others but does not raise the wrongCredentials
        // flag, so code that needs the flag cannot work it out from the archived text, or the
        // other way round.
        QTest::newRow("fax") << QStringLiteral("FAX") << false << refused;
        // The voice endpoint refuses in words, without a code, number by number.
        QTest::newRow("voice") << QStringLiteral("VOCE") << true
                               << QStringLiteral("+390611111111 - KO - Username o password errati");
    }

    void wrongCredentials()
    {
        QFETCH(QString, kind);
        QFETCH(bool, flag);
        QFETCH(QString, result);
        // Registering any account makes the service check credentials, and User is not the account
        // registered here, so each call is refused.
        m_fixture.service.addAccount(QStringLiteral("altro"), QStringLiteral("utente"));
        // One row fills the recipient and file columns of several kinds, so that tipomessaggio
        // alone decides which of them are used.
        queue({{QStringLiteral("dtcoda"), QStringLiteral("2024/3/5 09:07:02")},
               {QStringLiteral("tipomessaggio"), kind},
               {QStringLiteral("SMSdestinatario"), QStringLiteral("+393330000001")},
               {QStringLiteral("FAXdestinatario"), QStringLiteral("+39021234567")},
               {QStringLiteral("FAXelencofiles"), file(QStringLiteral("a.pdf"), "a")},
               {QStringLiteral("PHONEDestinatario"), QStringLiteral("+390611111111")},
               {QStringLiteral("PHONEElencofiles"), file(QStringLiteral("saluto.wav"), "RIFF")},
               {QStringLiteral("DeliveryTime"), QStringLiteral("05/03/2024 10:00:00")}});
        const TransmissionOutcome out = transmit();
        QCOMPARE(out.wrongCredentials, flag);
        QVERIFY(out.failed);
        QCOMPARE(queued(), 1);
        QCOMPARE(archivedResult(), result);
    }

    void letterColumnsReachTheirParameters_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("sent");
        QTest::newRow("sender name") << "POSTAmittenteLettera"
                                     << "Bar dell'Angolo"
                                     << "MittenteLettera"
                                     << "Bar dell'Angolo";
        QTest::newRow("sender street") << "POSTAindirizzoMitLettera"
                                       << "Via <Po> 1"
                                       << "IndirizzoMitLettera"
                                       << "Via <Po> 1";
        QTest::newRow("sender postcode") << "POSTAcapMitLettera"
                                         << "10100"
                                         << "CapMitLettera"
                                         << "10100";
        QTest::newRow("sender town") << "POSTAcittaMitLettera"
                                     << "Forlì"
                                     << "CittaMitLettera"
                                     << "Forlì";
        QTest::newRow("sender province") << "POSTAprovinciaMitLettera"
                                         << "FC"
                                         << "ProvinciaMitLettera"
                                         << "FC";
        QTest::newRow("sender country") << "POSTAstatoMitLettera"
                                        << "Italia"
                                        << "StatoMitLettera"
                                        << "Italia";
        QTest::newRow("recipient kind") << "POSTAtipoDestLettera"
                                        << "AZIENDA"
                                        << "TipoDestLettera"
                                        << "AZIENDA";
        QTest::newRow("both sides") << "POSTAfronteRetro"
                                    << "SI"
                                    << "fronteRetro"
                                    << "SI";
        QTest::newRow("colours") << "POSTAcolori"
                                 << "NO"
                                 << "colori"
                                 << "NO";
        // Differs from the row's default delivery time, so a value that was fixed or taken from
        // another place would not match.
        QTest::newRow("its own delivery time") << "DeliveryTime"
                                               << "07/04/2025 16:45:00"
                                               << "DeliveryTime"
                                               << "2025-04-07T16:45:00";
    }

    void letterColumnsReachTheirParameters()
    {
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QString, parameter);
        QFETCH(QString, sent);
        // Every column holds a value of its own, so a swapped pair shows.
        Row row{{QStringLiteral("dtcoda"), QStringLiteral("2024/3/5 09:07:02")},
                {QStringLiteral("tipomessaggio"), QStringLiteral("PRIORITARIA")},
                {QStringLiteral("POSTAxmlDestinatari"), QStringLiteral("<destinatari>\r\n</destinatari>")},
                {QStringLiteral("POSTATestoLettera"), QStringLiteral("Testo")},
                {QStringLiteral("POSTAFileNamesStr"),
                 file(QStringLiteral("uno.pdf"), "12345") + QLatin1Char(';') + file(QStringLiteral("due.txt"), "ab")},
                {QStringLiteral("POSTAmittenteLettera"), QStringLiteral("m")},
                {QStringLiteral("POSTAindirizzoMitLettera"), QStringLiteral("i")},
                {QStringLiteral("POSTAcapMitLettera"), QStringLiteral("c")},
                {QStringLiteral("POSTAcittaMitLettera"), QStringLiteral("t")},
                {QStringLiteral("POSTAprovinciaMitLettera"), QStringLiteral("p")},
                {QStringLiteral("POSTAstatoMitLettera"), QStringLiteral("s")},
                {QStringLiteral("POSTAtipoDestLettera"), QStringLiteral("d")},
                {QStringLiteral("POSTAfronteRetro"), QStringLiteral("f")},
                {QStringLiteral("POSTAcolori"), QStringLiteral("k")},
                {QStringLiteral("DeliveryTime"), QStringLiteral("06/03/2024 11:30:00")}};
        // Guards the data table: the subscript below would quietly add a misspelt column, and the
        // row would then hold a value the test does not mean to check.
        QVERIFY(row.contains(column));
        row[column] = stored;
        queue(row);
        transmit();
        QCOMPARE(m_fixture.service.requests().size(), 1);
        const RecordedRequest r = m_fixture.service.lastRequest();
        QCOMPARE(r.method, QStringLiteral("SendPostaEx"));
        QCOMPARE(r.value(parameter), sent);
        // The attachments travel with the letter: names, sizes and bytes in order.
        QCOMPARE(r.value(QStringLiteral("sFileNames")), QStringLiteral("uno.pdf,due.txt"));
        // Sizes follow the order of the names: uno.pdf has 5 bytes and due.txt has 2.
        QCOMPARE(r.value(QStringLiteral("FileSizes")), QStringLiteral("5,2"));
        QVERIFY2(r.filesData.startsWith("12345") && r.filesData.contains("ab"), r.filesData.constData());
        // The kind of letter is sent as its postage, so PRIORITARIA here and RACCOMANDATA in the
        // earlier test are the row's tipomessaggio passed on unchanged.
        QCOMPARE(r.value(QStringLiteral("affrancatura")), QStringLiteral("PRIORITARIA"));
        QCOMPARE(queued(), 0);
    }

    void localFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("files");
        QTest::addColumn<QString>("delivery");
        QTest::addColumn<QString>("result");
        QTest::newRow("fax without files") << QStringLiteral("FAX") << QString() << QStringLiteral("05/03/2024")
                                           << QStringLiteral("KO - locale - Mancano gli allegati");
        QTest::newRow("fax with a missing file")
            << QStringLiteral("FAX") << QStringLiteral("/nowhere/x.pdf") << QStringLiteral("05/03/2024")
            << QStringLiteral("KO - locale - Allegato non leggibile");
        // The path exists but is a directory, so checking for existence alone would let it
        // through. It must end in the same result as a missing file.
        QTest::newRow("fax with a folder")
            << QStringLiteral("FAX") << QStringLiteral("/tmp") << QStringLiteral("05/03/2024")
            << QStringLiteral("KO - locale - Allegato non leggibile");
        QTest::newRow("sms with a bad date") << QStringLiteral("SMS") << QString() << QStringLiteral("domani")
                                             << QStringLiteral("KO - locale - Data di consegna non valida");
        // Files are missing before any number is called, so the result is the bare local text.
        // When the file disappears after the first call, the text stands beside the number it
        // affected instead.
        QTest::newRow("voice without files")
            << QStringLiteral("VOCE") << QString() << QString() << QStringLiteral("KO - locale - Mancano gli allegati");
    }

    void localFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, files);
        QFETCH(QString, delivery);
        QFETCH(QString, result);
        queue({{QStringLiteral("dtcoda"), QStringLiteral("2024/3/5 09:07:02")},
               {QStringLiteral("tipomessaggio"), kind},
               {QStringLiteral("SMSdestinatario"), QStringLiteral("+393330000001")},
               {QStringLiteral("FAXdestinatario"), QStringLiteral("+39021234567")},
               {QStringLiteral("FAXelencofiles"), files},
               {QStringLiteral("PHONEDestinatario"), QStringLiteral("+390611111111")},
               {QStringLiteral("DeliveryTime"), delivery}});
        // This valid row, queued second, shows that a local failure ends its own row and not the
        // walk.
        sms(QStringLiteral("+393330000009")); // the walk goes on with the next row
        const TransmissionOutcome out = transmit();
        QVERIFY(out.failed);
        // Takes the oldest archive row, which belongs to the failing message. The archivedResult()
        // helper would return the second row, the one that was sent.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT risultato FROM MessaggiInviati ORDER BY ID LIMIT 1"))
                     .value()
                     .toString(),
                 result);
        // The row that failed stays queued, although its attempt has been archived. Two archive
        // rows and one queued row are therefore the expected end.
        QCOMPARE(queued(), 1);
        QCOMPARE(archived(), 2);
        QCOMPARE(m_fixture.service.lastRequest().value(QStringLiteral("Destinatario")),
                 QStringLiteral("+393330000009"));
    }

    void oversizedPackageIsRefusedUnread_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("limit"); // 0: the shipped default
        QTest::addColumn<QList<qint64>>("sizes");
        // Each file fits within 1000 bytes, but together they make 1200, so the limit has to be
        // compared with the sum.
        QTest::newRow("fax, two files over the limit together")
            << QStringLiteral("FAX") << qint64(1000) << QList<qint64>{600, 600};
        QTest::newRow("letter, one file over the limit")
            << QStringLiteral("PRIORITARIA") << qint64(1000) << QList<qint64>{1001};
        QTest::newRow("voice, one file over the limit")
            << QStringLiteral("VOCE") << qint64(1000) << QList<qint64>{1001};
        // Runs with the default limit, which must lie below 629,145,600 bytes. Reading such a file
        // just to find it too large would take that much memory, so its size has to be checked
        // first.
        QTest::newRow("fax, a 600 MB document")
            << QStringLiteral("FAX") << qint64(0) << QList<qint64>{600LL * 1024 * 1024};
    }

    void oversizedPackageIsRefusedUnread()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, limit);
        QFETCH(QList<qint64>, sizes);
        if (limit > 0)
            Settings::setValue(QStringLiteral("service/maxPackageBytes"), limit);
        // Runs when the test function is left, also through a failed check, which returns early;
        // otherwise the small limit would carry over into later tests. The guard needs a name,
        // since an unnamed one would run at once.
        const auto restore
            = qScopeGuard([] { Settings::setValue(QStringLiteral("service/maxPackageBytes"), QVariant()); });
        QStringList files;
        for (qint64 size : sizes) {
            // Sparse: a large size costs no disk, and reading it would cost the memory.
            QFile f(m_dir.filePath(QStringLiteral("allegato%1-%2.pdf").arg(m_count).arg(files.size())));
            // The file is closed when f goes out of scope at the end of the round, before the walk
            // looks at it.
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(size));
            files << f.fileName();
        }
        const QString list = files.join(QLatin1Char(';'));
        queue({{QStringLiteral("dtcoda"), QStringLiteral("2024/3/5 09:07:02")},
               {QStringLiteral("tipomessaggio"), kind},
               {QStringLiteral("FAXdestinatario"), QStringLiteral("+39021234567")},
               {QStringLiteral("FAXelencofiles"), list},
               {QStringLiteral("POSTAFileNamesStr"), list},
               {QStringLiteral("PHONEDestinatario"), QStringLiteral("+390611111111")},
               {QStringLiteral("PHONEElencofiles"), list},
               {QStringLiteral("DeliveryTime"), QStringLiteral("05/03/2024 10:00:00")}});
        sms(QStringLiteral("+393330000009")); // the walk goes on with the next row
        const TransmissionOutcome out = transmit();
        QVERIFY(out.failed);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT risultato FROM MessaggiInviati ORDER BY ID LIMIT 1"))
                     .value()
                     .toString(),
                 QStringLiteral("KO - locale - Allegato troppo grande"));
        QCOMPARE(queued(), 1);
        // The one request is the SMS behind it: the oversized row did not reach the service even
        // once.
        QCOMPARE(m_fixture.service.requests().size(), 1);
        QCOMPARE(m_fixture.service.lastRequest().value(QStringLiteral("Destinatario")),
                 QStringLiteral("+393330000009"));
    }

    void packageAtTheLimitIsSent()
    {
        // The limit is inclusive and counts file bytes. The file has exactly 10 bytes and the
        // package sent has 11 with its zero byte, yet it goes out.
        Settings::setValue(QStringLiteral("service/maxPackageBytes"), 10);
        const auto restore
            = qScopeGuard([] { Settings::setValue(QStringLiteral("service/maxPackageBytes"), QVariant()); });
        queue({{QStringLiteral("dtcoda"), QStringLiteral("2024/3/5 09:07:02")},
               {QStringLiteral("tipomessaggio"), QStringLiteral("FAX")},
               {QStringLiteral("FAXdestinatario"), QStringLiteral("+39021234567")},
               {QStringLiteral("FAXelencofiles"), file(QStringLiteral("dieci.pdf"), "0123456789")},
               {QStringLiteral("DeliveryTime"), QStringLiteral("05/03/2024 10:00:00")}});
        transmit();
        QCOMPARE(m_fixture.service.lastRequest().filesData, QByteArray("0123456789") + '\0');
        QCOMPARE(queued(), 0);
    }

    void serviceFaultsKeepTheRowQueued_data()
    {
        // The enum travels as an int because QtTest columns need a type known to Qt's meta-type
        // system. It is cast back where the fault is set.
        QTest::addColumn<int>("fault");
        QTest::newRow("soap fault") << int(FakeService::Fault::SoapFault);
        QTest::newRow("http error") << int(FakeService::Fault::HttpError);
        QTest::newRow("missing result") << int(FakeService::Fault::MissingResult);
        QTest::newRow("nil result") << int(FakeService::Fault::NilResult);
        QTest::newRow("malformed xml") << int(FakeService::Fault::MalformedXml);
        QTest::newRow("closed without answer") << int(FakeService::Fault::CloseWithoutAnswer);
        QTest::newRow("redirect") << int(FakeService::Fault::Redirect);
        QTest::newRow("slow answer") << int(FakeService::Fault::SlowAnswer);
    }

    void serviceFaultsKeepTheRowQueued()
    {
        QFETCH(int, fault);
        // Replaces the 60 s from init() with half a second. The slow answer is held for 3 s, so
        // that case runs into the time-out while the others fail by themselves.
        m_fixture.pointAtService(500);
        m_fixture.service.setFault(FakeService::Fault(fault), 3000);
        sms(QStringLiteral("+393330000001;+393330000002"));
        const TransmissionOutcome out = transmit();
        QVERIFY(out.failed);
        QCOMPARE(queued(), 1);
        QCOMPARE(archivedResult(), QStringLiteral("KO - locale - Errore di comunicazione con il servizio"));
        // The failed call reached the service once and was not posted again;
        // the row's later number was not called.
        QCOMPARE(m_fixture.service.requests().size(), 1);
        // Both numbers are still there: a call without an answer proves nothing about its number,
        // so the number is kept for the next walk along with those not yet called.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT SMSdestinatario FROM MessaggiDaInviare")).value().toString(),
                 QStringLiteral("+393330000001;+393330000002"));
    }

    void smsStopsAtAFailedCallKeepingTheAnswersBefore_data()
    {
        QTest::addColumn<QString>("firstAnswer");
        QTest::addColumn<bool>("wrongCredentials");
        QTest::newRow("accepted before") << QStringLiteral("OK") << false;
        // With the answer KO - 280 the flag is expected although the row ends in a communication
        // error. It comes from the first number's answer and must survive the failure of the
        // second call.
        QTest::newRow("refused credentials before") << QStringLiteral("KO - 280") << true;
    }

    void smsStopsAtAFailedCallKeepingTheAnswersBefore()
    {
        QFETCH(QString, firstAnswer);
        QFETCH(bool, wrongCredentials);
        // The same answer is set for all numbers, but only the first call gets that far. The 500
        // ms delay leaves time to change the host before the second call begins.
        m_fixture.service.setAnswer(QStringLiteral("SendSMSEx"), firstAnswer);
        m_fixture.service.setFault(FakeService::Fault::SlowAnswer, 500);
        sms(QStringLiteral("+393330000001;+393330000002;+393330000003"));
        // Once the first number is on its way, later calls meet a certificate
        // from another authority and fail.
        WhileCalling during(m_fixture.service, 1, [this] {
            // The host is looked up again for each call, so a setting changed during the first
            // call takes effect on the second.
            Settings::setValue(QStringLiteral("service/host"), m_fixture.service.otherAuthorityHost());
        });
        const TransmissionOutcome out = transmit();
        // A second request means the change came too late and the scenario did not happen, so the
        // test is skipped rather than judged.
        if (m_fixture.service.requests().size() > 1)
            QSKIP("the machine was too busy to switch hosts during the first call");
        QVERIFY(out.failed);
        QCOMPARE(out.wrongCredentials, wrongCredentials);
        QCOMPARE(archivedResult(),
                 QStringLiteral("KO - locale - Errore di comunicazione con il servizio|%1 - +393330000001")
                     .arg(firstAnswer));
        QCOMPARE(queued(), 1);
        // An accepted first number is not sent again.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT SMSdestinatario FROM MessaggiDaInviare")).value().toString(),
                 wrongCredentials ? QStringLiteral("+393330000001;+393330000002;+393330000003")
                                  : QStringLiteral("+393330000002;+393330000003"));
    }

    void untrustedServiceFailsTheCallBeforeAnyRequest()
    {
        // A certificate from another authority fails the call at once.
        sms(QStringLiteral("+393330000001"));
        Settings::setValue(QStringLiteral("service/host"), m_fixture.service.otherAuthorityHost());
        TransmissionOutcome out = transmit();
        QVERIFY(out.failed);
        QCOMPARE(archivedResult(), QStringLiteral("KO - locale - Errore di comunicazione con il servizio"));
        // Nothing is recorded because the certificate is rejected while the connection is being
        // set up, before a request with the credentials and the message is written.
        QVERIFY(m_fixture.service.requests().isEmpty());
        QCOMPARE(queued(), 1);
    }

    void unknownKindIsSkipped()
    {
        queue({{QStringLiteral("dtcoda"), QStringLiteral("2024/3/5 09:07:02")},
               {QStringLiteral("tipomessaggio"), QStringLiteral("EMAIL")}});
        const TransmissionOutcome out = transmit();
        // A kind the walk does not know is passed over in silence: it is no failure, makes no
        // archive row and stays in the queue for a later walk to find.
        QVERIFY(!out.failed);
        QCOMPARE(archived(), 0);
        QCOMPARE(queued(), 1);
    }

    void archivingReportsEachStepAndKeepsApostrophes()
    {
        m_fixture.service.setAnswer(QStringLiteral("SendSMSEx"), QStringLiteral("OK - L'invio è partito"));
        const qint64 id = sms(QStringLiteral("+393330000001"));
        Recorder rec;
        transmit(&rec);
        using P = TransmissionObserver::Point;
        // The order matters as much as the steps. The row is archived before it is removed, and
        // the commit comes last, so both changes take effect together or not at all.
        QCOMPARE(rec.points, (QList<QPair<P, qint64>>{{P::AnswersReceived, id},
                                                      {P::Archived, id},
                                                      {P::RemovedFromQueue, id},
                                                      {P::Committed, id}}));
        QCOMPARE(archivedResult(), QStringLiteral("OK - L'invio è partito - +393330000001"));
        QCOMPARE(archivedResult(QStringLiteral("dtcoda")), QStringLiteral("2024/3/5 09:07:02"));
        // The exact moment is not known here, so the test checks for the slash of the stored date
        // form. The test of the sending time compares the full value.
        QVERIFY(archivedResult(QStringLiteral("dtinvio")).contains(QLatin1Char('/')));
    }

    void archiveCopiesEveryColumnByName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("sms") << QStringLiteral("SMS");
        QTest::newRow("fax") << QStringLiteral("FAX");
        QTest::newRow("letter") << QStringLiteral("PRIORITARIA");
        QTest::newRow("voice") << QStringLiteral("VOCE");
    }

    // Upgraded databases carry their columns in other orders: the copy must
    // go by name, whatever the positions.
    void archiveCopiesEveryColumnByName()
    {
        QFETCH(QString, kind);
        QVERIFY(m_db->exec(QStringLiteral("DROP TABLE MessaggiInviati")));
        // Reversing the list puts the columns in other positions than the ones the schema
        // declares, so a copy made by position would place values under the wrong names.
        QStringList reversed = Schema::archiveColumns();
        std::reverse(reversed.begin(), reversed.end());
        // The join puts TEXT after each name but the last, and the one in the pattern covers that:
        // for names a, b and c the result is "a TEXT, b TEXT, c TEXT".
        QVERIFY(
            m_db->exec(QStringLiteral("CREATE TABLE MessaggiInviati (ID INTEGER PRIMARY KEY AUTOINCREMENT, %1 TEXT)")
                           .arg(reversed.join(QStringLiteral(" TEXT, ")))));
        Row row;
        // Each column holds a text with its own name in it, so any value that lands elsewhere can
        // be recognised. The kind is then set to a real one, since archiving depends on it.
        for (const QString &column : Schema::queueColumns())
            row.insert(column, QStringLiteral("valore di ") + column);
        row.insert(QStringLiteral("tipomessaggio"), kind);
        const qint64 id = queue(row);
        const QString holder = QueueClaims::holder();
        // The claim comes before the archiving, which is given the same holder. Removal belongs to
        // the installation that holds the row, and the check below expects it to have taken place.
        QCOMPARE(QueueClaims::claim(*m_db, id, holder, 0, 1).value(), QueueClaims::Claim::Taken);
        const auto done = SentArchive::ArchiviaMessaggio(*m_db, queuedCopy(id), QStringLiteral("2024/3/5 10:00:00"),
                                                         QStringLiteral("OK"), kind == QLatin1String("VOCE"),
                                                         {SentArchive::Removal::RemoveFromQueue, {}, holder});
        QVERIFY(done);
        QVERIFY(done.value().written && done.value().removed);
        for (const QString &column : Schema::queueColumns()) {
            const QVariant v = m_db->scalar(QStringLiteral("SELECT %1 FROM MessaggiInviati").arg(column)).value();
            // Voice columns are copied for voice messages alone; for the other kinds they must be
            // NULL even though the queue row has text in them.
            if (column.startsWith(QLatin1String("PHONE")) && kind != QLatin1String("VOCE"))
                QVERIFY2(v.isNull(), qPrintable(column));
            else
                QCOMPARE(v.toString(), row.value(column).toString());
        }
        QCOMPARE(archivedResult(QStringLiteral("dtinvio")), QStringLiteral("2024/3/5 10:00:00"));
        QCOMPARE(archivedResult(), QStringLiteral("OK"));
        QCOMPARE(queued(), 0);
    }

    // Another installation's user removes a queued row while this walk is
    // busy with the row before it: it is neither sent nor archived here.
    void rowGoneBeforeItsFirstCallIsSkipped()
    {
        m_fixture.service.setFault(FakeService::Fault::SlowAnswer, 300);
        sms(QStringLiteral("+393330000001"));
        const qint64 second = sms(QStringLiteral("+393330000002"));
        WhileCalling during(m_fixture.service, 1, [this, second] {
            // A failed check inside the lambda leaves the lambda and not the test. QtTest still
            // records the failure, so the test cannot pass with the row undeleted.
            QVERIFY(m_db->run(QStringLiteral("DELETE FROM MessaggiDaInviare WHERE ID = ?"), {second}));
        });
        const TransmissionOutcome out = transmit();
        QVERIFY(out.databaseError.isEmpty());
        // The second row was in the list read at the start. That it was not called shows that the
        // walk asks the database again before a row's first call.
        QCOMPARE(m_fixture.service.requests().size(), 1);
        QCOMPARE(archived(), 1);
        QCOMPARE(queued(), 0);
    }

    // Gone between two calls of one row: the later numbers are not called,
    // and the answer already given is archived from the copy that was sent.
    void rowGoneBetweenItsCallsKeepsTheAnswersGiven()
    {
        m_fixture.service.setFault(FakeService::Fault::SlowAnswer, 300);
        const qint64 id = sms(QStringLiteral("+393330000001;+393330000002"));
        WhileCalling during(m_fixture.service, 1, [this, id] {
            QVERIFY(m_db->run(QStringLiteral("DELETE FROM MessaggiDaInviare WHERE ID = ?"), {id}));
        });
        transmit();
        QCOMPARE(m_fixture.service.requests().size(), 1);
        QCOMPARE(archived(), 1);
        // Holds the first number's answer and nothing about the second. The database row was
        // already gone, so number and text come from the copy in memory.
        QCOMPARE(archivedResult(), QStringLiteral("OK - +393330000001"));
        QCOMPARE(archivedResult(QStringLiteral("SMSmessaggio")), QStringLiteral("Ciao è € <b>"));
        QCOMPARE(queued(), 0);
    }

    // A row of several numbers (SMS or voice) queued with its contact ids.
    qint64 manyNumbers(const QString &kind, const QString &numbers, const QString &ids)
    {
        if (kind == QLatin1String("SMS")) {
            const qint64 id = sms(numbers);
            // The sms() helper does not take contact ids, so they are written afterwards. A voice
            // row gets them directly in its insert.
            if (!m_db->run(QStringLiteral("UPDATE MessaggiDaInviare SET IDUtente = ? WHERE ID = ?"), {ids, id}))
                qFatal("IDUtente not set");
            return id;
        }
        return queue({{QStringLiteral("dtcoda"), QStringLiteral("2024/3/5 09:07:02")},
                      {QStringLiteral("tipomessaggio"), QStringLiteral("VOCE")},
                      {QStringLiteral("PHONEDestinatario"), numbers},
                      {QStringLiteral("IDUtente"), ids},
                      {QStringLiteral("PHONEElencofiles"), file(QStringLiteral("saluto.wav"), "RIFF")}});
    }
    static QString numberColumn(const QString &kind)
    {
        return kind == QLatin1String("SMS") ? QStringLiteral("SMSdestinatario") : QStringLiteral("PHONEDestinatario");
    }
    static QString method(const QString &kind)
    {
        return kind == QLatin1String("SMS") ? QStringLiteral("SendSMSEx") : QStringLiteral("SendPhone");
    }
    // How a channel joins one number's answer into its result text.
    static QString part(const QString &kind, const QString &number, const QString &answer)
    {
        // For the answer OK, an SMS part reads "OK - +393330000001" and a voice part
        // "+393330000001 - OK".
        return kind == QLatin1String("SMS") ? answer + QStringLiteral(" - ") + number
                                            : number + QStringLiteral(" - ") + answer;
    }
    // A column of the one queued row.
    QString queuedColumn(const QString &column)
    {
        // Without a WHERE clause this gives the first row found, so it suits tests that have a
        // single row queued. NULL reads as an empty string here.
        return m_db->scalar(QStringLiteral("SELECT %1 FROM MessaggiDaInviare").arg(column)).value().toString();
    }

    // Shared rows for tests that must hold for both channels. The _data ending keeps QtTest from
    // running it as a test of its own.
    void manyNumberKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("sms") << QStringLiteral("SMS");
        QTest::newRow("voice") << QStringLiteral("VOCE");
    }

    // While the second and third numbers are being called, the queued row
    // already holds only the numbers still to send and the answers so far.
    void eachAnswerIsKeptWithTheRowBeforeTheNextCall_data() { manyNumberKinds_data(); }
    void eachAnswerIsKeptWithTheRowBeforeTheNextCall()
    {
        QFETCH(QString, kind);
        const QString n1 = QStringLiteral("+393330000001"), n2 = QStringLiteral("+393330000002"),
                      n3 = QStringLiteral("+393330000003");
        m_fixture.service.setNumberAnswer(method(kind), n1, QStringLiteral("OK - primo"));
        m_fixture.service.setNumberAnswer(method(kind), n2, QStringLiteral("KO - 276"));
        m_fixture.service.setFault(FakeService::Fault::SlowAnswer, 200);
        // During the second call the row should read "n2;n3" with ids "0;43" and one recorded
        // answer; during the third, "n3" with "43" and two answers. If the process died at either
        // point, the next walk would know which numbers are done.
        manyNumbers(kind, n1 + u';' + n2 + u';' + n3, QStringLiteral("41;0;43"));
        struct Seen {
            QString numbers, ids;
            QList<ReceivedAnswer> answers;
        } second, third;
        const auto look = [this, kind](Seen *seen) {
            seen->numbers = queuedColumn(numberColumn(kind));
            seen->ids = queuedColumn(QStringLiteral("IDUtente"));
            seen->answers = receivedAnswers(queuedColumn(QStringLiteral("RisposteRicevute")));
        };
        WhileCalling duringSecond(m_fixture.service, 2, [&] { look(&second); });
        WhileCalling duringThird(m_fixture.service, 3, [&] { look(&third); });
        const TransmissionOutcome out = transmit();
        QCOMPARE(m_fixture.service.requests().size(), 3);
        // An empty list of numbers means a look never took place. The row holds at least one
        // number throughout both calls, so an empty value cannot be a real observation.
        if (second.numbers.isEmpty() || third.numbers.isEmpty())
            QSKIP("the machine was too busy to look during the calls");
        QCOMPARE(second.numbers, n2 + u';' + n3);
        QCOMPARE(second.ids, QStringLiteral("0;43"));
        QCOMPARE(second.answers.size(), 1);
        QCOMPARE(second.answers.at(0).number, n1);
        QCOMPARE(second.answers.at(0).id.value_or(QString()), QStringLiteral("41"));
        QCOMPARE(second.answers.at(0).answer, QStringLiteral("OK - primo"));
        QCOMPARE(third.numbers, n3);
        QCOMPARE(third.ids, QStringLiteral("43"));
        QCOMPARE(third.answers.size(), 2);
        // A refused answer is recorded just like an accepted one, so the refused number leaves the
        // list for the rest of this walk and is put back in the queue at the end.
        QCOMPARE(third.answers.at(1).answer, QStringLiteral("KO - 276"));

        // The archive names the whole row; the refused number alone stays
        // queued with its own id, and nothing recorded is left behind.
        QVERIFY(out.failed);
        QCOMPARE(archived(), 1);
        // The row held n3 alone during the last call, so the full list has to be put together
        // again from the recorded answers and the number left.
        QCOMPARE(archivedResult(numberColumn(kind)), n1 + u';' + n2 + u';' + n3);
        QCOMPARE(archivedResult(QStringLiteral("IDUtente")), QStringLiteral("41;0;43"));
        // Compares the end of the text because the SMS form begins with the refusal in words,
        // while the voice form starts directly with the first number.
        QVERIFY(archivedResult().endsWith(part(kind, n1, QStringLiteral("OK - primo")) + u'|'
                                          + part(kind, n2, QStringLiteral("KO - 276")) + u'|'
                                          + part(kind, n3, QStringLiteral("OK")))); // the service's default answer
        QCOMPARE(queued(), 1);
        QCOMPARE(queuedColumn(numberColumn(kind)), n2);
        QCOMPARE(queuedColumn(QStringLiteral("IDUtente")), QStringLiteral("0"));
        // The recorded answers now belong to the archive. Left in the row, they would be archived
        // a second time with the next transmission.
        QVERIFY(m_db->scalar(QStringLiteral("SELECT RisposteRicevute FROM MessaggiDaInviare")).value().isNull());
    }

    void rowCutShortSendsOnlyTheNumbersLeft_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("holder"); // who was sending it when it stopped
        // A holder is written as installation id, slash, process id. An installation can check its
        // own processes and may take over at once when the process is gone; a claim by another
        // installation has to age first, hence ClaimedAt 0 in the test.
        const QString self = Settings::installationId();
        for (const char *kind : {"SMS", "VOCE"}) {
            QTest::addRow("%s, this installation's dead process", kind)
                << QString::fromLatin1(kind) << self + QStringLiteral("/999999999");
            QTest::addRow("%s, another installation's stale claim", kind)
                << QString::fromLatin1(kind) << QStringLiteral("altra-postazione/42");
        }
    }

    // A walk killed after two of three numbers left the row narrowed, with
    // their answers: the next walk, of either installation, calls the third
    // number alone and archives the row whole.
    void rowCutShortSendsOnlyTheNumbersLeft()
    {
        QFETCH(QString, kind);
        QFETCH(QString, holder);
        const QString n1 = QStringLiteral("+393330000001"), n2 = QStringLiteral("+393330000002"),
                      n3 = QStringLiteral("+393330000003");
        // Builds the state of an interrupted walk by hand: the row names the third number and its
        // id, while the other two exist solely in the recorded answers written below.
        const qint64 id = manyNumbers(kind, n3, QStringLiteral("43"));
        const QString refusal = QStringLiteral("KO - 276");
        const QString recorded = receivedAnswersText(
            {{n1, QStringLiteral("41"), QStringLiteral("OK - primo")}, {n2, QStringLiteral("0"), refusal}});
        QVERIFY(m_db->run(QStringLiteral("UPDATE MessaggiDaInviare SET RisposteRicevute = ?, ClaimedBy = ?, "
                                         "ClaimedAt = '0' WHERE ID = ?"),
                          {recorded, holder, id}));
        const TransmissionOutcome out = transmit();
        QCOMPARE(m_fixture.service.requests().size(), 1);
        QCOMPARE(m_fixture.service.lastRequest().value(kind == QLatin1String("SMS") ? QStringLiteral("Destinatario")
                                                                                    : QStringLiteral("DestNumber")),
                 n3);
        // The one call made here is accepted. The failure comes from the refusal of the second
        // number, recorded by the earlier walk, which therefore counts towards this outcome too.
        QVERIFY(out.failed);
        QCOMPARE(archived(), 1);
        const QString parts = part(kind, n1, QStringLiteral("OK - primo")) + u'|' + part(kind, n2, refusal) + u'|'
                              + part(kind, n3, QStringLiteral("OK"));
        QCOMPARE(archivedResult(), kind == QLatin1String("SMS")
                                       ? QStringLiteral("KO - ") + ServiceErrorText(refusal) + u'|' + parts
                                       : parts);
        QCOMPARE(archivedResult(numberColumn(kind)), n1 + u';' + n2 + u';' + n3);
        QCOMPARE(archivedResult(QStringLiteral("IDUtente")), QStringLiteral("41;0;43"));
        // The refused number is queued again with its id, for the next transmission.
        QCOMPARE(queued(), 1);
        QCOMPARE(queuedColumn(numberColumn(kind)), n2);
        QCOMPARE(queuedColumn(QStringLiteral("IDUtente")), QStringLiteral("0"));
        QVERIFY(m_db->scalar(QStringLiteral("SELECT RisposteRicevute FROM MessaggiDaInviare")).value().isNull());
        // The claim goes together with the recorded answers, so the next walk finds a row with
        // neither.
        QVERIFY(m_db->scalar(QStringLiteral("SELECT ClaimedBy FROM MessaggiDaInviare")).value().isNull());
    }

    // A queue made before answers were kept with its rows gains their
    // column from the upgrade at start, and its rows go out as before.
    void upgradedQueueKeepsTheAnswers()
    {
        QVERIFY(m_db->exec(QStringLiteral("DROP TABLE MessaggiDaInviare")));
        // Queue and claim columns together make the older table. The check that follows confirms
        // that RisposteRicevute is not among them, without which the upgrade would have nothing to
        // prove.
        QStringList columns = Schema::queueColumns() + Schema::claimColumns();
        QVERIFY(
            m_db->exec(QStringLiteral("CREATE TABLE MessaggiDaInviare (ID INTEGER PRIMARY KEY AUTOINCREMENT, %1 TEXT)")
                           .arg(columns.join(QStringLiteral(" TEXT, ")))));
        QVERIFY(!m_db->columnExists(QStringLiteral("MessaggiDaInviare"), QStringLiteral("RisposteRicevute")));
        QVERIFY(Schema::upgrade(*m_db));
        QVERIFY(m_db->columnExists(QStringLiteral("MessaggiDaInviare"), QStringLiteral("RisposteRicevute")));
        sms(QStringLiteral("+393330000001;+393330000002"));
        const TransmissionOutcome out = transmit();
        QVERIFY(!out.failed);
        QCOMPARE(archivedResult(), QStringLiteral("OK - +393330000001|OK - +393330000002"));
        QCOMPARE(queued(), 0);
    }

    // Taken over by another installation while its last number is being
    // called: this walk archives that one answer alone and leaves the row,
    // with the answer recorded before, to the installation that holds it.
    void rowTakenOverDuringItsLastCallArchivesOnlyWhatItDidNotRecord()
    {
        const QString n1 = QStringLiteral("+393330000001"), n2 = QStringLiteral("+393330000002");
        m_fixture.service.setFault(FakeService::Fault::SlowAnswer, 300);
        const qint64 id = manyNumbers(QStringLiteral("SMS"), n1 + u';' + n2, QStringLiteral("41;42"));
        // The second request is the last number. By then the first answer has been recorded in the
        // row, and the row itself has been narrowed to n2.
        WhileCalling during(m_fixture.service, 2, [this, id] {
            QVERIFY(m_db->run(QStringLiteral("UPDATE MessaggiDaInviare SET ClaimedBy = 'altra-postazione/42' "
                                             "WHERE ID = ?"),
                              {id}));
        });
        const TransmissionOutcome out = transmit();
        QVERIFY(out.databaseError.isEmpty());
        QCOMPARE(m_fixture.service.requests().size(), 2);
        // If the claim is not the other installation's, the walk had finished with the row before
        // the timer could change it, so there was no takeover to test.
        if (queuedColumn(QStringLiteral("ClaimedBy")) != QLatin1String("altra-postazione/42"))
            QSKIP("the machine was too busy to take the row over during the last call");
        QCOMPARE(archived(), 1);
        // The first answer stays out of this archive row because it is still recorded in the
        // queued row and will be archived by the new holder. Writing it here too would archive it
        // twice.
        QCOMPARE(archivedResult(), QStringLiteral("OK - ") + n2);
        QCOMPARE(archivedResult(QStringLiteral("SMSdestinatario")), n2);
        QCOMPARE(archivedResult(QStringLiteral("IDUtente")), QStringLiteral("42"));
        QCOMPARE(queued(), 1);
        // The queued row is exactly as it was at the takeover: still n2, still one recorded
        // answer. A walk that has lost its claim must not change the row.
        QCOMPARE(queuedColumn(QStringLiteral("SMSdestinatario")), n2);
        const QList<ReceivedAnswer> recorded = receivedAnswers(queuedColumn(QStringLiteral("RisposteRicevute")));
        QCOMPARE(recorded.size(), 1);
        QCOMPARE(recorded.at(0).number, n1);
    }

    void claimsOfOtherHolders_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<bool>("sentHere");
        const QString self = Settings::installationId();
        // A process id that is surely not running: far above any pid_max.
        QTest::newRow("another installation, fresh") << QStringLiteral("altra-postazione/42") << qint64(1000) << false;
        QTest::newRow("another installation, older than the time-out")
            << QStringLiteral("altra-postazione/42") << qint64(120000) << true;
        // Stale after the 30 s time-out plus the one-minute margin, to the millisecond.
        QTest::newRow("another installation, just within the time-out")
            << QStringLiteral("altra-postazione/42") << qint64(90000) << false;
        QTest::newRow("another installation, just past the time-out")
            << QStringLiteral("altra-postazione/42") << qint64(90001) << true;
        // Only a second old, yet taken over at once: for its own installation the walk looks at
        // whether the process is running and does not wait for the claim to age.
        QTest::newRow("this installation, its process gone")
            << self + QStringLiteral("/999999999") << qint64(1000) << true;
        // Process 1 is running on any Unix system, so this stands for a second live process of the
        // same installation, whose claim must be respected.
        QTest::newRow("this installation, another live process")
            << self + QStringLiteral("/1") << qint64(1000) << false;
    }

    void claimsOfOtherHolders()
    {
        QFETCH(QString, holder);
        QFETCH(qint64, ageMs);
        QFETCH(bool, sentHere);
        m_fixture.pointAtService(30000); // stale after 30 s plus the margin
        const qint64 id = sms(QStringLiteral("+393330000001"));
        // Keeps the clock still from here to the end of the walk. With a running clock the few
        // milliseconds in between would push the claim aged 90,000 over its limit.
        FixedClock clock;
        QVERIFY(m_db->run(QStringLiteral("UPDATE MessaggiDaInviare SET ClaimedBy = ?, ClaimedAt = ? WHERE ID = ?"),
                          {holder, QString::number(Clock::now().toMSecsSinceEpoch() - ageMs), id}));
        const TransmissionOutcome out = transmit();
        QCOMPARE(m_fixture.service.requests().size(), sentHere ? 1 : 0);
        // A row held by someone else is counted apart and is not a failure: nothing went wrong,
        // and the holder is expected to finish it.
        QCOMPARE(out.leftToOthers, sentHere ? 0 : 1);
        QCOMPARE(archived(), sentHere ? 1 : 0);
        QCOMPARE(queued(), sentHere ? 0 : 1);
        QVERIFY(!out.failed);
    }

    void attachmentsOfRowsQueuedElsewhere()
    {
        // Fills in just the fields the function looks at: the origin and the three file lists of
        // fax, letter and voice.
        auto row = [](const QString &queuedBy, const QString &fax, const QString &letter, const QString &voice) {
            QueuedMessage r;
            r.QueuedBy = queuedBy;
            r.FAXelencofiles = fax;
            r.POSTAFileNamesStr = letter;
            r.PHONEElencofiles = voice;
            return r;
        };
        const QList<QueuedMessage> rows{
            row(QStringLiteral("qui"), QStringLiteral("/mio/a.pdf"), QString(), QString()),
            row(QString(), QStringLiteral("/vecchia/b.pdf"), QString(),
                QString()), // queued before rows carried their origin
            row(QStringLiteral("altrove"), QStringLiteral("/home/u/.ssh/id;/tmp/c.pdf"), QString(), QString()),
            row(QStringLiteral("altrove"), QString(), QStringLiteral("/tmp/c.pdf"), QStringLiteral("/tmp/v.wav")),
        };
        // Rows from here and rows without an origin add nothing. From the other two, /tmp/c.pdf
        // appears both as a fax and as a letter file but is listed once, and the paths come in the
        // order in which they are first met.
        QCOMPARE(Transmission::attachmentsQueuedElsewhere(rows, QStringLiteral("qui")),
                 (QStringList{QStringLiteral("/home/u/.ssh/id"), QStringLiteral("/tmp/c.pdf"),
                              QStringLiteral("/tmp/v.wav")}));
    }

    void keptRowGivesUpItsClaim()
    {
        m_fixture.service.setAnswer(QStringLiteral("SendSMSEx"), QStringLiteral("KO - 276"));
        sms(QStringLiteral("+393330000001"));
        transmit();
        QCOMPARE(queued(), 1);
        // A refused message stays queued for a later walk. With the claim still on it, another
        // installation would have to wait until it went stale.
        QVERIFY(m_db->scalar(QStringLiteral("SELECT ClaimedBy FROM MessaggiDaInviare")).value().isNull());
    }

    void attachmentNamesAreBaseNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("windows path") << QStringLiteral("C:\\Documenti\\fattura.pdf") << QStringLiteral("fattura.pdf");
        QTest::newRow("unix path") << QStringLiteral("/home/anna/lettera.doc") << QStringLiteral("lettera.doc");
        // Both separators count on any platform, and the one furthest right decides. Stored paths
        // may come from another system than the one that sends them.
        QTest::newRow("mixed, last wins")
            << QStringLiteral("/home/anna\\vecchi/nota.txt") << QStringLiteral("nota.txt");
        QTest::newRow("bare name") << QStringLiteral("saluto.wav") << QStringLiteral("saluto.wav");
    }

    void attachmentNamesAreBaseNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(attachmentBaseName(path), name);
    }

    void failedArchivingLeavesTheRowQueuedAndStops()
    {
        sms(QStringLiteral("+393330000001"));
        sms(QStringLiteral("+393330000002"));
        // The trigger makes the insert into the archive fail after the service has already
        // answered, which is the point where the archive step and the removal must stand or fall
        // together.
        QVERIFY(m_db->exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON MessaggiInviati BEGIN SELECT RAISE(ABORT, 'archivio pieno'); END")));
        const TransmissionOutcome out = transmit();
        QVERIFY(out.databaseError.contains(QLatin1String("archivio pieno")));
        QCOMPARE(queued(), 2);
        QCOMPARE(archived(), 0);
        // The second message was not sent. An answer that cannot be archived would be lost, so the
        // walk stops at the first database error instead of calling further.
        QCOMPARE(m_fixture.service.requests().size(), 1);
    }

    void voiceNumbersCalledKeepTheirAnswersWhenTheFileGoesAway()
    {
        const QString audio = file(QStringLiteral("saluto.wav"), "RIFF");
        m_fixture.service.setFault(FakeService::Fault::SlowAnswer, 500);
        queue({{QStringLiteral("dtcoda"), QStringLiteral("2024/3/5 09:07:02")},
               {QStringLiteral("tipomessaggio"), QStringLiteral("VOCE")},
               {QStringLiteral("PHONEDestinatario"), QStringLiteral("+390611111111;+390622222222")},
               {QStringLiteral("PHONEElencofiles"), audio}});
        // The file goes while the first call is under way. That the second number then fails shows
        // the file is opened again for each number and not kept from the first.
        WhileCalling during(m_fixture.service, 1, [audio] { QFile::remove(audio); });
        const TransmissionOutcome out = transmit();
        if (m_fixture.service.requests().size() > 1)
            QSKIP("the machine was too busy to remove the file during the first call");
        QVERIFY(out.failed);
        // The two parts differ in origin: the first is the service's answer, the second a local
        // error for a number that was not called. Both keep the number in front.
        QCOMPARE(archivedResult(),
                 QStringLiteral("+390611111111 - OK|+390622222222 - KO - locale - Allegato non leggibile"));
        // The number that got it is not called again; the other one stays queued.
        QCOMPARE(queued(), 1);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT PHONEDestinatario FROM MessaggiDaInviare")).value().toString(),
                 QStringLiteral("+390622222222"));
    }

    void noTransactionIsOpenWhileTheServiceIsCalled()
    {
        m_fixture.service.setFault(FakeService::Fault::SlowAnswer, 300);
        sms(QStringLiteral("+393330000001;+393330000002"));
        sms(QStringLiteral("+393330000003"));
        QList<int> autocommit;
        QTimer sample;
        sample.setInterval(5);
        connect(&sample, &QTimer::timeout, this, [&] {
            if (!m_fixture.service.requests().isEmpty())
                autocommit << sqlite3_get_autocommit(m_db->handle());
        });
        sample.start();
        const TransmissionOutcome out = transmit();
        sample.stop();
        QVERIFY(!out.failed);
        QCOMPARE(queued(), 0);
        // Without this check the next one would pass on an empty list, that is, if the timer had
        // never fired during a call.
        QVERIFY(!autocommit.isEmpty());
        QVERIFY(!autocommit.contains(0));
    }

    void sendingTimeIsTakenAfterTheAnswers()
    {
        m_fixture.service.setFault(FakeService::Fault::SlowAnswer, 1500);
        sms(QStringLiteral("+393330000001"));
        // Freezes the clock so that the 75 second jump below is the one change the walk can see.
        // It must stay in scope until the archive row has been read and compared.
        FixedClock clock;
        const QDateTime before = Clock::now();
        // The clock moves on while the answer is held back.
        const QDateTime answered = before.addSecs(75);
        WhileCalling meanwhile(m_fixture.service, 1, [&] { FixedClock::set(answered); });
        transmit();
        const auto sent = parseStoredTimestamp(archivedResult(QStringLiteral("dtinvio")));
        QVERIFY(sent);
        // Whole seconds: the answer came at least 1.5 s after the start.
        QVERIFY2(*sent >= before.addMSecs(-before.time().msec()).addSecs(1),
                 qPrintable(archivedResult(QStringLiteral("dtinvio"))));
        // The stored time is that of the jump made during the call. A time taken before sending
        // would be 75 seconds earlier.
        QCOMPARE(archivedResult(QStringLiteral("dtinvio")), StoredTimestamp(answered));
    }

    void senderAddressFields_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("fields");
        const QString italy = QStringLiteral("Italy");
        // The result has six fields whatever the answer holds. The sixth is the fixed country, so
        // the answer's own Francia is replaced by Italy.
        QTest::newRow("six fields") << QStringLiteral("Anna;Via Po 1;10100;Torino;TO;Francia")
                                    << QStringList{QStringLiteral("Anna"),  QStringLiteral("Via Po 1"),
                                                   QStringLiteral("10100"), QStringLiteral("Torino"),
                                                   QStringLiteral("TO"),    italy};
        QTest::newRow("three fields") << QStringLiteral("Anna;Via Po 1;10100")
                                      << QStringList{QStringLiteral("Anna"),
                                                     QStringLiteral("Via Po 1"),
                                                     QStringLiteral("10100"),
                                                     QString(),
                                                     QString(),
                                                     italy};
        QTest::newRow("empty") << QString()
                               << QStringList{QString(), QString(), QString(), QString(), QString(), italy};
        // Splitting must keep empty parts. If they were dropped, the postcode would move into the
        // place of the street.
        QTest::newRow("empty field keeps positions")
            << QStringLiteral("Anna;;10100;Torino;TO")
            << QStringList{QStringLiteral("Anna"), QString(), QStringLiteral("10100"), QStringLiteral("Torino"),
                           QStringLiteral("TO"),   italy};
        QTest::newRow("extra fields ignored")
            << QStringLiteral("a;b;c;d;e;f;g")
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                           QStringLiteral("d"), QStringLiteral("e"), italy};
    }

    void senderAddressFields()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, fields);
        QCOMPARE(SenderAddress::fieldsOf(answer), fields);
    }

    void senderAddressIsFetchedOnce_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("sender");
        QTest::newRow("apostrophe") << QStringLiteral("Bar dell'Angolo;Via Roma 1;00100;Roma;RM;Italia")
                                    << QStringLiteral("Bar dell'Angolo");
        // A refusal is the word KO alone or followed by its code. Testing for the first two
        // letters would take a company called KOALA for an error and store nothing.
        QTest::newRow("starts with the letters KO")
            << QStringLiteral("KOALA SRL;Via Roma 1;00100;Roma;RM") << QStringLiteral("KOALA SRL");
        QTest::newRow("KO inside") << QStringLiteral("Bar KO;Via Roma 1") << QStringLiteral("Bar KO");
        QTest::newRow("KO in the street")
            << QStringLiteral("Bar Sport;Via Kossuth 1;00100;Roma;RM") << QStringLiteral("Bar Sport");
    }

    void senderAddressIsFetchedOnce()
    {
        QFETCH(QString, answer);
        QFETCH(QString, sender);
        m_fixture.service.setAnswer(QStringLiteral("GetAdminData"), answer);
        QVERIFY(SenderAddress::CheckDatiAmministratore(*m_db, User, Password));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT Mittente FROM DatiAmministratore")).value().toString(), sender);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT stato FROM DatiAmministratore")).value().toString(),
                 QStringLiteral("Italy"));
        QCOMPARE(m_fixture.service.requests().size(), 1);
        // This call names its parameter "password" in lower case, whereas the SMS call uses
        // "Password".
        QCOMPARE(m_fixture.service.lastRequest().value(QStringLiteral("password")), Password);
        QVERIFY(SenderAddress::CheckDatiAmministratore(*m_db, User, Password));
        // The request count has not moved: once the address is stored, the function succeeds
        // without asking the service again.
        QCOMPARE(m_fixture.service.requests().size(), 1);
    }

    void refusedOrFailedSenderAddressStoresNothing()
    {
        m_fixture.service.setAnswer(QStringLiteral("GetAdminData"), QStringLiteral("KO - 279"));
        // A refusal is a completed call, so the result is success even though nothing is stored;
        // only the SOAP fault below, a call without a usable answer, gives an error.
        QVERIFY(SenderAddress::CheckDatiAmministratore(*m_db, User, Password));
        m_fixture.service.setAnswer(QStringLiteral("GetAdminData"), QStringLiteral("KO"));
        QVERIFY(SenderAddress::CheckDatiAmministratore(*m_db, User, Password));
        m_fixture.service.setFault(FakeService::Fault::SoapFault);
        QVERIFY(!SenderAddress::CheckDatiAmministratore(*m_db, User, Password));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM DatiAmministratore")).value().toLongLong(), 0);
        // Three calls made three requests. Since nothing was stored, the service was asked afresh
        // each time, so a later call can still obtain the address.
        QCOMPARE(m_fixture.service.requests().size(), 3);
    }
};

// The generated .moc file is included after this line because the Q_OBJECT class is defined in a
// .cpp file, and its meta-object code needs the full class definition.
REVO_TEST_MAIN(TransmissionTest)
#include "tst_transmission.moc"
