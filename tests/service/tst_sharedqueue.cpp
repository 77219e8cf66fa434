// Two installations sending one shared queue at the same time, as two real
// processes on one database file against the HTTPS test service: every
// message reaches the service exactly once and is archived once.

#include "ServiceFixture.h"
#include "TestHome.h"
#include "TestMain.h"
#include "TestRows.h"

#include "common/Settings.h"
#include "service/Transmission.h"
#include "store/Database.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Key = QStringLiteral("chiave-condivisa");
constexpr int Rows = 30;

// Row i's numbers: every fifth row has three, the others one.
QStringList numbersOfRow(int i)
{
    QStringList numbers{QStringLiteral("+3933300%1").arg(i, 4, 10, QLatin1Char('0'))};
    if (i % 5 == 0)
        numbers << QStringLiteral("+3934400%1").arg(i, 4, 10, QLatin1Char('0'))
                << QStringLiteral("+3935500%1").arg(i, 4, 10, QLatin1Char('0'));
    return numbers;
}

// In the child: one installation's transmission of the whole queue. Its own
// settings file gives it its own installation identity.
int runChild(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Settings::setValue(QStringLiteral("service/host"), qEnvironmentVariable("REVO_SHARED_HOST"));
    Settings::setValue(QStringLiteral("service/caCertificates"), qEnvironmentVariable("REVO_SHARED_CA"));
    Settings::setValue(QStringLiteral("service/timeoutMs"), 60000);
    auto db = Database::open(qEnvironmentVariable("REVO_SHARED_DB"), Key);
    if (!db)
        return 2;
    auto rows = Transmission::readQueue(*db.value());
    if (!rows)
        return 3;
    TransmissionObserver quiet;
    const TransmissionOutcome out
        = Transmission::run(*db.value(), rows.value(), {QStringLiteral("u"), QStringLiteral("p")}, quiet);
    QTextStream(stdout) << out.leftToOthers << "\n";
    return out.databaseError.isEmpty() && !out.failed ? 0 : 4;
}

} // namespace

class SharedQueueTest : public QObject {
    Q_OBJECT
    ServiceFixture m_fixture;
    QTemporaryDir m_dir;
    QString m_path;
    int m_count = 0;

    void startChild(QProcess &child, const QString &installation)
    {
        const QString config = m_dir.filePath(installation + QString::number(m_count));
        QDir().mkpath(config);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("REVO_SHARED_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("REVO_SHARED_DB"), m_path);
        env.insert(QStringLiteral("REVO_SHARED_HOST"), m_fixture.service.host());
        env.insert(QStringLiteral("REVO_SHARED_CA"), m_fixture.certificates.caFile());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
    }

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }

    void init()
    {
        m_fixture.service.reset();
        m_path = m_dir.filePath(QStringLiteral("condiviso%1.mdb").arg(++m_count));
        QVERIFY(makeSmsQueue(m_path, Key, Rows, numbersOfRow));
    }

    void everyMessageReachesTheServiceOnce_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("cutShort");
        QTest::newRow("A starts first") << QStringLiteral("postazioneA") << QStringLiteral("postazioneB") << false;
        QTest::newRow("B starts first") << QStringLiteral("postazioneB") << QStringLiteral("postazioneA") << false;
        // A third installation died after the first number of each row of
        // three: its claims are stale, and either may finish those rows.
        QTest::newRow("rows cut short elsewhere")
            << QStringLiteral("postazioneA") << QStringLiteral("postazioneB") << true;
    }

    void everyMessageReachesTheServiceOnce()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, cutShort);
        const auto answeredElsewhere = [cutShort](int i) { return cutShort && numbersOfRow(i).size() > 1; };
        if (cutShort) {
            auto db = Database::open(m_path, Key);
            QVERIFY(db);
            for (int i = 1; i <= Rows; ++i) {
                if (!answeredElsewhere(i))
                    continue;
                const QStringList numbers = numbersOfRow(i);
                QVERIFY(
                    db.value()->run(QStringLiteral(
                                        "UPDATE MessaggiDaInviare SET SMSdestinatario = ?, RisposteRicevute = ?, "
                                        "ClaimedBy = 'terza-postazione/42', ClaimedAt = '0' WHERE SMSmessaggio = ?"),
                                    {numbers.mid(1).join(QLatin1Char(';')),
                                     receivedAnswersText({{numbers.first(), std::nullopt, QStringLiteral("OK")}}),
                                     QStringLiteral("messaggio %1").arg(i)}));
            }
        }
        // Slow answers keep both walks busy over the same rows at once.
        m_fixture.service.setFault(FakeService::Fault::SlowAnswer, 40);
        QProcess a, b;
        startChild(a, first);
        // The second starts once the first is sending, so both read the whole queue.
        QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.service.requests().isEmpty(), 60000);
        startChild(b, second);
        QVERIFY(a.waitForFinished(300000));
        QVERIFY(b.waitForFinished(300000));
        QCOMPARE(a.exitStatus(), QProcess::NormalExit);
        QCOMPARE(b.exitStatus(), QProcess::NormalExit);
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        const int leftByA = QString::fromLatin1(a.readAllStandardOutput()).trimmed().toInt();
        const int leftByB = QString::fromLatin1(b.readAllStandardOutput()).trimmed().toInt();

        // Each number of each message once at the service (none answered
        // before sent again).
        QHash<QString, int> received;
        int total = 0;
        for (const RecordedRequest &r : m_fixture.service.requests()) {
            if (r.method != QLatin1String("SendSMSEx"))
                continue;
            ++received[r.value(QStringLiteral("Messaggio")) + u'>' + r.value(QStringLiteral("Destinatario"))];
            ++total;
        }
        int expected = 0;
        for (int i = 1; i <= Rows; ++i) {
            const QStringList numbers = numbersOfRow(i);
            for (qsizetype j = 0; j < numbers.size(); ++j) {
                const int once = j == 0 && answeredElsewhere(i) ? 0 : 1;
                expected += once;
                QCOMPARE(received.value(QStringLiteral("messaggio %1>%2").arg(i).arg(numbers.at(j))), once);
            }
        }
        QCOMPARE(total, expected);

        // Archived once each, nothing left queued; each walk left to the
        // other the rows it did not send.
        auto db = Database::open(m_path, Key);
        QVERIFY(db);
        Database &d = *db.value();
        QCOMPARE(d.scalar(QStringLiteral("SELECT count(*) FROM MessaggiDaInviare")).value().toLongLong(), 0);
        QCOMPARE(d.scalar(QStringLiteral("SELECT count(*) FROM MessaggiInviati")).value().toLongLong(), qint64(Rows));
        QCOMPARE(
            d.scalar(QStringLiteral("SELECT count(DISTINCT SMSmessaggio) FROM MessaggiInviati")).value().toLongLong(),
            qint64(Rows));
        // Each archived with every number's answer, those given before included.
        for (int i = 1; i <= Rows; ++i) {
            QStringList parts;
            for (const QString &number : numbersOfRow(i))
                parts << QStringLiteral("OK - ") + number;
            QCOMPARE(d.scalar(QStringLiteral("SELECT risultato FROM MessaggiInviati WHERE SMSmessaggio = ?"),
                              {QStringLiteral("messaggio %1").arg(i)})
                         .value()
                         .toString(),
                     parts.join(QLatin1Char('|')));
            QCOMPARE(d.scalar(QStringLiteral("SELECT SMSdestinatario FROM MessaggiInviati WHERE SMSmessaggio = ?"),
                              {QStringLiteral("messaggio %1").arg(i)})
                         .value()
                         .toString(),
                     numbersOfRow(i).join(QLatin1Char(';')));
        }
        QVERIFY(leftByA + leftByB <= Rows);
    }
};

REVO_TEST_MAIN_WITH_CHILD(SharedQueueTest, "REVO_SHARED_CHILD", runChild)

#include "tst_sharedqueue.moc"
