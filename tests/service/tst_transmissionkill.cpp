// Rows of many numbers sent by processes killed at random instants: each
// number's answer is kept with its row as it comes, so the runs after the
// kills send only the numbers still queued. What the HTTPS test service
// receives is counted: every number at least once, and no more extra sends
// than kills; every row is archived once with every number's answer.

#include "ChildProcess.h"
#include "ServiceFixture.h"
#include "TestHome.h"
#include "TestMain.h"
#include "TestRows.h"

#include "common/Settings.h"
#include "service/Transmission.h"
#include "store/Database.h"

#include <QApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

const QString Key = QStringLiteral("chiave-di-prova");
constexpr int Rows = 12;
constexpr int NumbersPerRow = 21;

QString numberOf(int row, int j)
{
    return QStringLiteral("+39333%1%2").arg(row, 3, 10, QLatin1Char('0')).arg(j, 4, 10, QLatin1Char('0'));
}

QStringList numbersOfRow(int i)
{
    QStringList numbers;
    for (int j = 1; j <= NumbersPerRow; ++j)
        numbers << numberOf(i, j);
    return numbers;
}

// Contact ids paired with the numbers; every third one typed in ("0").
QString idsOfRow(int i)
{
    QStringList ids;
    for (int j = 1; j <= NumbersPerRow; ++j)
        ids << (j % 3 == 0 ? QStringLiteral("0") : QString::number(i * 100 + j));
    return ids.join(QLatin1Char(';'));
}

QString acceptedResult(int i)
{
    QStringList parts;
    for (const QString &n : numbersOfRow(i))
        parts << QStringLiteral("OK - ") + n;
    return parts.join(QLatin1Char('|'));
}

// In the child: one installation's transmission of the whole queue, killed
// by a thread of its own after the given number of microseconds (none: not
// killed).
int runChild(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Settings::setValue(QStringLiteral("service/host"), qEnvironmentVariable("REVO_KILL_HOST"));
    Settings::setValue(QStringLiteral("service/caCertificates"), qEnvironmentVariable("REVO_KILL_CA"));
    Settings::setValue(QStringLiteral("service/timeoutMs"), 60000);
    auto db = Database::open(qEnvironmentVariable("REVO_KILL_DB"), Key);
    if (!db)
        return 2;
    auto rows = Transmission::readQueue(*db.value());
    if (!rows)
        return 3;
    const qint64 afterUs = qEnvironmentVariable("REVO_KILL_AFTER_US").toLongLong();
    if (afterUs > 0) {
        std::thread([afterUs] {
            std::this_thread::sleep_for(std::chrono::microseconds(afterUs));
            std::raise(SIGKILL);
        }).detach();
    }
    TransmissionObserver quiet;
    const TransmissionOutcome out
        = Transmission::run(*db.value(), rows.value(), {QStringLiteral("u"), QStringLiteral("p")}, quiet);
    return out.databaseError.isEmpty() && !out.failed ? 0 : 4;
}

} // namespace

class TransmissionKillTest : public QObject {
    Q_OBJECT
    ServiceFixture m_fixture;
    QTemporaryDir m_dir;
    QString m_path;
    int m_count = 0;

    // One child of `installation` (its own settings file, so its own
    // identity), killed after `afterUs` microseconds of its walk (0: never).
    ChildExit startWalk(const QString &installation, qint64 afterUs)
    {
        const QString config = m_dir.filePath(installation);
        QDir().mkpath(config);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("REVO_KILL_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("REVO_KILL_DB"), m_path);
        env.insert(QStringLiteral("REVO_KILL_HOST"), m_fixture.service.host());
        env.insert(QStringLiteral("REVO_KILL_CA"), m_fixture.certificates.caFile());
        env.insert(QStringLiteral("REVO_KILL_AFTER_US"), QString::number(afterUs));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        return runChildProcess(env, 100000, QProcess::ForwardedChannels);
    }

    // The database after the last run: sound, nothing queued, each row
    // archived once naming all its numbers and ids with every answer.
    void verifyArchivedOnceWhole()
    {
        auto db = Database::open(m_path, Key);
        QVERIFY2(db, qPrintable(db ? QString() : db.error()));
        Database &d = *db.value();
        QCOMPARE(d.scalar(QStringLiteral("PRAGMA integrity_check")).value().toString(), QStringLiteral("ok"));
        QCOMPARE(d.scalar(QStringLiteral("SELECT count(*) FROM MessaggiDaInviare")).value().toLongLong(), 0);
        QCOMPARE(d.scalar(QStringLiteral("SELECT count(*) FROM MessaggiInviati")).value().toLongLong(), qint64(Rows));
        for (int i = 1; i <= Rows; ++i) {
            const QString text = QStringLiteral("messaggio %1").arg(i);
            const QVariantList key{text};
            QCOMPARE(d.scalar(QStringLiteral("SELECT count(*) FROM MessaggiInviati WHERE SMSmessaggio = ?"), key)
                         .value()
                         .toLongLong(),
                     1);
            QCOMPARE(d.scalar(QStringLiteral("SELECT risultato FROM MessaggiInviati WHERE SMSmessaggio = ?"), key)
                         .value()
                         .toString(),
                     acceptedResult(i));
            QCOMPARE(d.scalar(QStringLiteral("SELECT SMSdestinatario FROM MessaggiInviati WHERE SMSmessaggio = ?"), key)
                         .value()
                         .toString(),
                     numbersOfRow(i).join(QLatin1Char(';')));
            QCOMPARE(d.scalar(QStringLiteral("SELECT IDUtente FROM MessaggiInviati WHERE SMSmessaggio = ?"), key)
                         .value()
                         .toString(),
                     idsOfRow(i));
        }
    }

    // What the service received: every number of every row at least once;
    // the sends beyond one per number.
    int extraSends()
    {
        QHash<QString, int> received;
        for (const RecordedRequest &r : m_fixture.service.requests())
            ++received[r.value(QStringLiteral("Messaggio")) + u'>' + r.value(QStringLiteral("Destinatario"))];
        int extra = 0;
        for (int i = 1; i <= Rows; ++i) {
            for (const QString &number : numbersOfRow(i)) {
                const int times = received.value(QStringLiteral("messaggio %1>%2").arg(i).arg(number));
                if (times < 1) {
                    qWarning("messaggio %d never reached %s", i, qPrintable(number));
                    return -1;
                }
                extra += times - 1;
            }
        }
        return extra;
    }

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }

    void init()
    {
        m_fixture.service.reset();
        m_fixture.service.clearRequests();
        m_path = m_dir.filePath(QStringLiteral("kill%1.mdb").arg(++m_count));
        QVERIFY(makeSmsQueue(m_path, Key, Rows, numbersOfRow));
        auto db = Database::open(m_path, Key);
        QVERIFY(db);
        for (int i = 1; i <= Rows; ++i)
            QVERIFY(db.value()->run(QStringLiteral("UPDATE MessaggiDaInviare SET IDUtente = ? WHERE SMSmessaggio = ?"),
                                    {idsOfRow(i), QStringLiteral("messaggio %1").arg(i)}));
    }

    void killedAtRandomInstantsSendsEachNumberOnceMore_data()
    {
        QTest::addColumn<QStringList>("installations");
        QTest::newRow("one installation") << QStringList{QStringLiteral("postazioneA")};
        // A dead process of another installation leaves a claim that is
        // honoured until it is stale: here it is made stale at once.
        QTest::newRow("two installations taking over each other's rows")
            << QStringList{QStringLiteral("postazioneA"), QStringLiteral("postazioneB")};
    }

    // Killed again and again at random instants, each time by a fresh walk
    // over what is left; then one walk to the end.
    void killedAtRandomInstantsSendsEachNumberOnceMore()
    {
        QFETCH(QStringList, installations);
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        qInfo("seed %u", seed);
        constexpr int Runs = 16;
        int kills = 0;
        for (int run = 0; run < Runs; ++run) {
            const QString installation = installations.at(run % installations.size());
            // From the first call to a few rows in.
            const ChildExit exit = startWalk(installation, 20000 + random.bounded(400000));
            if (exit.killed()) {
                ++kills;
            } else {
                QCOMPARE(exit.code, 0);
                break; // it finished the queue before its time came
            }
            if (installations.size() > 1) {
                // The killed walk's claim goes stale: the other installation takes it over.
                auto db = Database::open(m_path, Key);
                QVERIFY(db);
                QVERIFY(db.value()->run(QStringLiteral("UPDATE MessaggiDaInviare SET ClaimedAt = '0' "
                                                       "WHERE ClaimedBy IS NOT NULL")));
            }
        }
        const ChildExit last = startWalk(installations.last(), 0);
        QVERIFY(!last.killed());
        QCOMPARE(last.code, 0);

        verifyArchivedOnceWhole();
        const int extra = extraSends();
        QVERIFY(extra >= 0);
        qInfo("%d kills, %d numbers sent twice, of %d numbers", kills, extra, Rows * NumbersPerRow);
        QVERIFY2(extra <= kills, qPrintable(QStringLiteral("%1 extra sends for %2 kills").arg(extra).arg(kills)));
        QVERIFY(kills > 0);
    }
};

REVO_TEST_MAIN_WITH_CHILD(TransmissionKillTest, "REVO_KILL_CHILD", runChild)

#include "tst_transmissionkill.moc"
