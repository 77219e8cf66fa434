// A transmission killed at any point between a row's last answer and the
// commit of its archiving must leave every message either queued or archived,
// exactly once, in a sound database file.

#include "TestHome.h"
#include "ServiceFixture.h"

#include "common/DateCodes.h"
#include "service/Transmission.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {

const QString Key = QStringLiteral("chiave-di-prova");
constexpr int Rows = 100;

// In the child: stops the process dead when the walk reaches the chosen point
// of the chosen row.
class Killer : public TransmissionObserver {
public:
    Killer(Point point, int row) : m_point(point), m_row(row) {}
    void progress(int) override { ++m_current; }
    void reached(Point point, qint64) override
    {
        if (point == m_point && m_current == m_row)
            std::raise(SIGKILL);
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
    const TransmissionOutcome out = Transmission::run(*db.value(), rows.value(), {QStringLiteral("u"), QStringLiteral("p")}, killer);
    return out.databaseError.isEmpty() ? 0 : 4;
}

} // namespace

class TransmissionCrashTest : public QObject {
    Q_OBJECT
    ServiceFixture m_fixture;
    QTemporaryDir m_dir;
    QString m_path;

    int runTransmission(int point, int row)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("REVO_CRASH_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("REVO_CRASH_DB"), m_path);
        env.insert(QStringLiteral("REVO_CRASH_POINT"), QString::number(point));
        env.insert(QStringLiteral("REVO_CRASH_ROW"), QString::number(row));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {});
        if (!child.waitForFinished(120000))
            return -100;
        return child.exitStatus() == QProcess::CrashExit ? -1 : child.exitCode();
    }

    // Every message (one per SMS text) stands once in the queue or once in
    // the archive with an accepted result; never in both, never twice.
    void verifyEachMessageOnce(int expectArchivedAtLeast)
    {
        auto db = Database::open(m_path, Key);
        QVERIFY2(db, qPrintable(db.error()));
        QCOMPARE(db.value()->scalar(QStringLiteral("PRAGMA integrity_check")).value().toString(), QStringLiteral("ok"));
        int archived = 0;
        for (int i = 1; i <= Rows; ++i) {
            const QString text = QStringLiteral("messaggio %1").arg(i);
            const qint64 q = db.value()->scalar(QStringLiteral("SELECT count(*) FROM MessaggiDaInviare WHERE SMSmessaggio = ?"), {text}).value().toLongLong();
            const qint64 a = db.value()->scalar(QStringLiteral("SELECT count(*) FROM MessaggiInviati WHERE SMSmessaggio = ?"), {text}).value().toLongLong();
            QVERIFY2(q + a == 1, qPrintable(QStringLiteral("%1: queued %2, archived %3").arg(text).arg(q).arg(a)));
            archived += int(a);
        }
        QVERIFY(archived >= expectArchivedAtLeast);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_fixture.start());
        m_path = m_dir.filePath(QStringLiteral("crash.mdb"));
        auto db = Database::open(m_path, Key, true);
        QVERIFY(db);
        QVERIFY(Schema::createAll(*db.value()));
        for (int i = 1; i <= Rows; ++i) {
            QVERIFY(db.value()->run(QStringLiteral("INSERT INTO MessaggiDaInviare (dtcoda, tipomessaggio, SMSqualita, SMSmittente, SMSmessaggio, SMSdestinatario, DeliveryTime) "
                                                   "VALUES (?, 'SMS', 'SMSFast', 'Revo', ?, '+393330000001', '05/03/2024 10:00:00')"),
                                    {StoredTimestamp(QDateTime(QDate(2024, 3, 5), QTime(9, 0)).addSecs(i)),
                                     QStringLiteral("messaggio %1").arg(i)}));
        }
    }

    void killAtEachPointLosesAndDoublesNothing_data()
    {
        using P = TransmissionObserver::Point;
        QTest::addColumn<int>("point");
        QTest::newRow("after the answers") << int(P::AnswersReceived);
        QTest::newRow("after the archive insert") << int(P::Archived);
        QTest::newRow("after the queue delete") << int(P::RemovedFromQueue);
        QTest::newRow("after the commit") << int(P::Committed);
    }

    // The rows run on from test to test: each kill happens in what the
    // previous kills left queued.
    void killAtEachPointLosesAndDoublesNothing()
    {
        QFETCH(int, point);
        QCOMPARE(runTransmission(point, 7), -1);
        verifyEachMessageOnce(0);
    }

    void aFinalRunArchivesEverything()
    {
        QCOMPARE(runTransmission(-1, -1), 0);
        verifyEachMessageOnce(Rows);
    }
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet("REVO_CRASH_CHILD"))
        return runChild(argc, argv);
    TestHome home;
    QApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Calvento"));
    app.setApplicationName(QStringLiteral("Revo"));
    TransmissionCrashTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_transmissioncrash.moc"
