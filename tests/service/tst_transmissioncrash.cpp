// A transmission killed at any point between a row's last answer and the
// commit of its archiving must leave every message either queued or archived,
// exactly once, in a sound database file.

#include "ChildProcess.h"
#include "ServiceFixture.h"
#include "TestHome.h"
#include "TestMain.h"
#include "TestRows.h"

#include "service/Transmission.h"
#include "store/Database.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sqlite3.h>

namespace {

const QString Key = QStringLiteral("chiave-di-prova");
constexpr int Rows = 100;
// A point of its own: inside the commit of the row's archiving.
constexpr int InsideTheCommit = 100;

// Every tenth message goes to three numbers, the others to one.
QStringList numbersOfRow(int i)
{
    QStringList numbers{QStringLiteral("+393330000001")};
    if (i % 10 == 0)
        numbers << QStringLiteral("+393330000002") << QStringLiteral("+393330000003");
    return numbers;
}

QString acceptedResult(int i)
{
    QStringList parts;
    for (const QString &n : numbersOfRow(i))
        parts << QStringLiteral("OK - ") + n;
    return parts.join(QLatin1Char('|'));
}

bool g_killAtCommit = false;
int killAtCommit(void *)
{
    if (g_killAtCommit)
        std::raise(SIGKILL);
    return 0;
}

// In the child: stops the process dead when the walk reaches the chosen point
// of the chosen row.
class Killer : public TransmissionObserver {
public:
    Killer(Point point, int row) : m_point(point), m_row(row) { }
    void progress(int) override { ++m_current; }
    void reached(Point point, qint64) override
    {
        if (m_current != m_row)
            return;
        if (point == m_point)
            std::raise(SIGKILL);
        // The archiving's last statement has run: its commit comes next.
        if (m_point == Point(InsideTheCommit) && point == Point::RemovedFromQueue)
            g_killAtCommit = true;
    }

private:
    Point m_point;
    int m_row;
    int m_current = 0;
};

int runChild(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString path = qEnvironmentVariable("REVO_CRASH_DB");
    const int point = qEnvironmentVariableIntValue("REVO_CRASH_POINT");
    const int row = qEnvironmentVariableIntValue("REVO_CRASH_ROW");
    auto db = Database::open(path, Key);
    if (!db)
        return 2;
    auto rows = Transmission::readQueue(*db.value());
    if (!rows)
        return 3;
    Killer killer(TransmissionObserver::Point(point), row);
    sqlite3_commit_hook(db.value()->handle(), killAtCommit, nullptr);
    const TransmissionOutcome out
        = Transmission::run(*db.value(), rows.value(), {QStringLiteral("u"), QStringLiteral("p")}, killer);
    return out.databaseError.isEmpty() ? 0 : 4;
}

} // namespace

class TransmissionCrashTest : public QObject {
    Q_OBJECT
    ServiceFixture m_fixture;
    QTemporaryDir m_dir;
    QString m_path;
    int m_count = 0;

    ChildExit runTransmission(int point, int row)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("REVO_CRASH_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("REVO_CRASH_DB"), m_path);
        env.insert(QStringLiteral("REVO_CRASH_POINT"), QString::number(point));
        env.insert(QStringLiteral("REVO_CRASH_ROW"), QString::number(row));
        return runChildProcess(env, 300000, QProcess::ForwardedChannels);
    }

    // Every message (one per SMS text) stands once in the queue or once in
    // the archive with its whole accepted result; never in both, never twice.
    // Returns how many are archived.
    int verifyEachMessageOnce()
    {
        auto db = Database::open(m_path, Key);
        if (!db) {
            qWarning() << db.error();
            return -1;
        }
        Database &d = *db.value();
        const QString integrity = d.scalar(QStringLiteral("PRAGMA integrity_check")).value().toString();
        if (integrity != QLatin1String("ok")) {
            qWarning() << "integrity_check:" << integrity;
            return -1;
        }
        int archived = 0;
        for (int i = 1; i <= Rows; ++i) {
            const QString text = QStringLiteral("messaggio %1").arg(i);
            const qint64 q
                = d.scalar(QStringLiteral("SELECT count(*) FROM MessaggiDaInviare WHERE SMSmessaggio = ?"), {text})
                      .value()
                      .toLongLong();
            const qint64 a = d.scalar(QStringLiteral("SELECT count(*) FROM MessaggiInviati WHERE SMSmessaggio = ? "
                                                     "AND risultato = ? AND dtinvio <> '' AND dtcoda <> ''"),
                                      {text, acceptedResult(i)})
                                 .value()
                                 .toLongLong();
            if (q + a != 1) {
                qWarning("%s: queued %lld, archived %lld", qPrintable(text), q, a);
                return -1;
            }
            archived += int(a);
        }
        // Nothing else in the archive: no half rows, no strays.
        if (d.scalar(QStringLiteral("SELECT count(*) FROM MessaggiInviati")).value().toLongLong() != archived)
            return -1;
        return archived;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_fixture.start());
        // The children share these settings; a busy machine gets time.
        m_fixture.pointAtService(60000);
    }

    void init()
    {
        m_fixture.service.clearRequests();
        m_path = m_dir.filePath(QStringLiteral("crash%1.mdb").arg(++m_count));
        QVERIFY(makeSmsQueue(m_path, Key, Rows, numbersOfRow));
    }

    void killAtEachPointLosesAndDoublesNothing_data()
    {
        using P = TransmissionObserver::Point;
        QTest::addColumn<int>("point");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("rowArchived"); // whether the killed row made it
        const struct {
            const char *name;
            P point;
            bool archived;
        } points[] = {
            {"after the answers", P::AnswersReceived, false},
            {"after the archive insert", P::Archived, false},
            {"after the queue delete", P::RemovedFromQueue, false},
            {"inside the commit", P(InsideTheCommit), false},
            {"after the commit", P::Committed, true},
        };
        for (const auto &p : points) {
            for (int row : {1, 37, 50, Rows})
                QTest::addRow("%s, row %d", p.name, row) << int(p.point) << row << p.archived;
        }
    }

    // Killed, then run again to the end: the killed row is sent again when
    // it was not committed, and in the end every message is archived once.
    void killAtEachPointLosesAndDoublesNothing()
    {
        QFETCH(int, point);
        QFETCH(int, row);
        QFETCH(bool, rowArchived);
        const ChildExit killed = runTransmission(point, row);
        QVERIFY2(killed.killed(), qPrintable(QStringLiteral("child ended with %1, not by SIGKILL").arg(killed.code)));
        QCOMPARE(verifyEachMessageOnce(), rowArchived ? row : row - 1);

        const ChildExit finished = runTransmission(-1, -1);
        QVERIFY(!finished.killed());
        QCOMPARE(finished.code, 0);
        QCOMPARE(verifyEachMessageOnce(), Rows);

        // What the service got: each number of each message once, except the
        // killed row, which may have gone out once more than it was archived.
        QHash<QString, int> received;
        for (const RecordedRequest &r : m_fixture.service.requests())
            ++received[r.value(QStringLiteral("Messaggio")) + u'>' + r.value(QStringLiteral("Destinatario"))];
        for (int i = 1; i <= Rows; ++i) {
            for (const QString &number : numbersOfRow(i)) {
                const int times = received.value(QStringLiteral("messaggio %1>%2").arg(i).arg(number));
                QVERIFY2(times >= 1 && times <= (i == row && !rowArchived ? 2 : 1),
                         qPrintable(
                             QStringLiteral("messaggio %1 to %2 received %3 times").arg(i).arg(number).arg(times)));
            }
        }
    }
};

REVO_TEST_MAIN_WITH_CHILD(TransmissionCrashTest, "REVO_CRASH_CHILD", runChild)

#include "tst_transmissioncrash.moc"
