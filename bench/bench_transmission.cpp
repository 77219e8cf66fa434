// Transmitting 1,000 queued SMS rows to the HTTPS test service on loopback
// (on one kept connection, as the program's walk), against the same 1,000
// SOAP requests posted bare with the same network classes plus the walk's
// durable commits done bare (claim, renew and archive per row); the posts
// alone and the sending alone are printed too. Then the same 1,000
// rows on one shared database sent by two processes (two installations) at
// once, against one process alone: total times, their ratio, and the
// messages the service received (must equal the rows). Then 100 rows of 21
// numbers each, whose every answer is recorded with its row before the next
// call, against the same 2,100 bare posts plus the same durable commits done
// bare (claim, renew and archive per row, one record per answer).

#include "BareSoapPost.h"
#include "common/DateCodes.h"
#include "common/Settings.h"
#include "fakeservice/FakeService.h"
#include "fakeservice/TestCertificates.h"
#include "service/ServiceSession.h"
#include "service/SoapEnvelope.h"
#include "service/Transmission.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "support/ServiceFixture.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The rounds in main take Rows / Rounds rows each, and the printed figures divide by Rows. The two
// agree only while Rows is a multiple of Rounds: 1000 / 4 gives 250 rows a round and 1000 in all,
// while 3 rounds of 333 would send 999.
constexpr int Rows = 1000;
// The parent creates the shared database with this text and each child opens it with the same one,
// so both sides must keep using this constant.
const QString Key = QStringLiteral("chiave-di-prova");

// The index is padded to seven digits, so 42 gives "+393330000042". Every number has the same
// length and differs from the others in a run, and the queue and the bare loop get the same
// recipients from the same indexes.
QString number(int i) { return QStringLiteral("+39333%1").arg(i, 7, 10, QLatin1Char('0')); }

// Queues `rows` SMS rows of `perRow` numbers each, numbered from `firstRow`.
bool fillQueue(Database &db, int rows, int firstRow = 0, int perRow = 1)
{
    Transaction tx(db);
    auto insert = db.prepare(QStringLiteral(
        "INSERT INTO MessaggiDaInviare (dtcoda, tipomessaggio, IDUtente, SMSqualita, SMSmittente, SMSmessaggio, "
        "SMSdestinatario, DeliveryTime) VALUES (?, 'SMS', ?, 'SMSFast', 'Revo', ?, ?, '05/03/2024 10:00:00')"));
    if (!insert)
        return false;
    for (int i = firstRow; i < firstRow + rows; ++i) {
        QStringList numbers, ids;
        for (int j = 0; j < perRow; ++j) {
            numbers << number(i * perRow + j);
            ids << QString::number(j);
        }
        insert.value().reset();
        insert.value()
            .bind(1, StoredTimestamp(QDateTime::currentDateTime()))
            .bind(2, ids.join(QLatin1Char(';')))
            .bind(3, QString(160, QLatin1Char('x')))
            .bind(4, numbers.join(QLatin1Char(';')));
        if (!insert.value().run())
            return false;
    }
    return bool(tx.commit());
}

// Splits each row's time into sending (up to its last answer) and archiving
// (the row's one durable commit).
struct Split : TransmissionObserver {
    QElapsedTimer step;
    qint64 archivingNs = 0;
    // The timer restarts at each row's last answer and is read at that row's commit, so the
    // sending of the next row never counts as archiving. Answers at 5 ms and a commit at 7 ms add
    // 2 ms. The sum is right only if AnswersReceived comes before Committed for a row.
    void reached(Point point, qint64) override
    {
        if (point == Point::AnswersReceived)
            step.start();
        else if (point == Point::Committed)
            archivingNs += step.nsecsElapsed();
    }
};

qint64 transmit(Database &db, qint64 *archivingNs = nullptr)
{
    auto rows = Transmission::readQueue(db);
    if (!rows)
        return -1;
    Split split;
    QElapsedTimer t;
    t.start();
    ServiceSession session; // as the program's walk: one kept connection
    const TransmissionOutcome out
        = Transmission::run(db, rows.value(), {QStringLiteral("u"), QStringLiteral("p")}, split);
    const qint64 ns = t.nsecsElapsed();
    if (archivingNs)
        *archivingNs += split.archivingNs;
    return out.failed || !out.databaseError.isEmpty() ? -1 : ns;
}

QByteArray smsBody(const QString &to)
{
    return SoapEnvelope::request(QStringLiteral("Wrapper.SendMessages"), QStringLiteral("SendSMSEx"),
                                 {SoapParameter::text(QStringLiteral("Username"), QStringLiteral("u")),
                                  SoapParameter::text(QStringLiteral("Password"), QStringLiteral("p")),
                                  SoapParameter::text(QStringLiteral("smsType"), QStringLiteral("FAST")),
                                  SoapParameter::text(QStringLiteral("Destinatario"), to),
                                  SoapParameter::text(QStringLiteral("Mittente"), QStringLiteral("Revo")),
                                  SoapParameter::text(QStringLiteral("Messaggio"), QString(160, QLatin1Char('x'))),
                                  SoapParameter::dateTime(QStringLiteral("DeliveryTime"),
                                                          QDateTime(QDate(2024, 3, 5), QTime(10, 0)))});
}

qint64 bareLoop(QNetworkAccessManager &manager, int rows, const QString &host, const QString &caFile)
{
    const QNetworkRequest request = bareSoapRequest(host, QStringLiteral("/talirowrapper/sendmessages.asmx"),
                                                    "\"Wrapper.SendMessages/SendSMSEx\"", caFile);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < rows; ++i) {
        if (!barePostAnsweredOk(manager, request, smsBody(number(i))))
            return -1;
    }
    return t.nsecsElapsed();
}

// A child process: one installation's transmission of the shared queue.
int runChild(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The child learns the host, certificate file and database from its environment, which
    // sharedQueueRun fills in. The settings must be in place before transmit runs.
    Settings::setValue(QStringLiteral("service/host"), qEnvironmentVariable("REVO_BENCH_HOST"));
    Settings::setValue(QStringLiteral("service/caCertificates"), qEnvironmentVariable("REVO_BENCH_CA"));
    Settings::setValue(QStringLiteral("service/timeoutMs"), 60000);
    // Opened without the third argument that the parent passes when it makes the file, since the
    // database already exists and is filled.
    auto db = Database::open(qEnvironmentVariable("REVO_BENCH_DB"), Key);
    if (!db)
        return 2;
    // The exit code carries the outcome to the parent: 0 for a finished transmission, 3 for a
    // failed one, 2 when the database didn't open. The parent accepts only 0.
    return transmit(*db.value()) < 0 ? 3 : 0;
}

// Sends one fresh queue of `rows` from `processes` processes started together;
// the wall time until the last one ends, or -1.
qint64 sharedQueueRun(const QString &folder, int processes, int rows, const ServiceFixture &fixture, int round)
{
    // The name holds the process count and the round, so each run gets a new database: two
    // processes in round 1 use shared2-1.mdb.
    const QString path = QDir(folder).filePath(QStringLiteral("shared%1-%2.mdb").arg(processes).arg(round));
    {
        // The inner block drops the parent's database object before any child starts, and leaves
        // creating and filling out of the measured time.
        auto db = Database::open(path, Key, true);
        if (!db || !Schema::createAll(*db.value()) || !fillQueue(*db.value(), rows))
            return -1;
    }
    QList<QProcess *> children;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < processes; ++i) {
        // A settings folder for each child, such as installazione2-0-1, makes the processes act as
        // separate installations instead of sharing one profile.
        const QString config
            = QDir(folder).filePath(QStringLiteral("installazione%1-%2-%3").arg(processes).arg(round).arg(i));
        QDir().mkpath(config);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // This variable makes main take the child branch when the same executable is started again
        // below.
        env.insert(QStringLiteral("REVO_BENCH_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("REVO_BENCH_DB"), path);
        env.insert(QStringLiteral("REVO_BENCH_HOST"), fixture.service.host());
        env.insert(QStringLiteral("REVO_BENCH_CA"), fixture.certificates.caFile());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        auto *child = new QProcess;
        child->setProcessEnvironment(env);
        // A child's error text appears on the parent's error output, while its standard output
        // stays out of the printed results.
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QCoreApplication::applicationFilePath(), {});
        children << child;
    }
    bool ok = true;
    for (QProcess *child : children) {
        // `ok` comes last so that the wait is done for every child, even after an earlier one
        // failed. Tested first, it would skip the wait, and the delete below would end a process
        // still at work.
        ok = child->waitForFinished(600000) && child->exitStatus() == QProcess::NormalExit && child->exitCode() == 0
             && ok;
        delete child;
    }
    // The time runs from before the first start, so launching the processes and opening the
    // database count in both the one-process and the two-process figures.
    const qint64 ns = t.nsecsElapsed();
    return ok ? ns : -1;
}

// ---- Rows of many numbers ----

constexpr int ManyRows = 100;
constexpr int NumbersPerRow = 21;

// The baseline of a walk over the queued rows: the posts, and around them the
// walk's durable commits as bare statements on the same engine: per row the
// claim (looked at and set in one immediate transaction) and the renewal
// before its first call, per answer but the last one statement taking the
// number out of the row with the answers so far, and the archiving (insert
// and delete in one transaction). The queued rows are read first, as the
// walk reads them.
qint64 bareManyNumbers(Database &db, QNetworkAccessManager &manager, const QString &host, const QString &caFile)
{
    const QNetworkRequest request = bareSoapRequest(host, QStringLiteral("/talirowrapper/sendmessages.asmx"),
                                                    "\"Wrapper.SendMessages/SendSMSEx\"", caFile);
    QElapsedTimer t;
    t.start();
    struct Queued {
        qint64 id;
        QStringList numbers;
        QStringList ids;
        QString dtcoda;
    };
    QList<Queued> rows;
    {
        auto read = db.prepare(QStringLiteral("SELECT ID, SMSdestinatario, IDUtente, dtcoda FROM MessaggiDaInviare"));
        if (!read)
            return -1;
        while (read.value().next())
            rows.append({read.value().integer(0), read.value().text(1).split(QLatin1Char(';')),
                         read.value().text(2).split(QLatin1Char(';')), read.value().text(3)});
    }
    const QString holder = QStringLiteral("banco/1");
    auto look = db.prepare(QStringLiteral("SELECT ClaimedBy, ClaimedAt FROM MessaggiDaInviare WHERE ID = ?"));
    auto claim = db.prepare(QStringLiteral("UPDATE MessaggiDaInviare SET ClaimedBy = ?, ClaimedAt = ? WHERE ID = ?"));
    auto renew
        = db.prepare(QStringLiteral("UPDATE MessaggiDaInviare SET ClaimedAt = ? WHERE ID = ? AND ClaimedBy = ?"));
    auto record = db.prepare(QStringLiteral("UPDATE MessaggiDaInviare SET SMSdestinatario = ?, IDUtente = ?, "
                                            "RisposteRicevute = ?, ClaimedAt = ? WHERE ID = ? AND ClaimedBy = ?"));
    auto archive = db.prepare(QStringLiteral(
        "INSERT INTO MessaggiInviati (dtcoda, tipomessaggio, IDUtente, SMSqualita, SMSmittente, SMSmessaggio, "
        "SMSdestinatario, DeliveryTime, dtinvio, risultato) VALUES (?, 'SMS', ?, 'SMSFast', 'Revo', ?, ?, "
        "'05/03/2024 10:00:00', ?, ?)"));
    auto remove = db.prepare(QStringLiteral("DELETE FROM MessaggiDaInviare WHERE ID = ? AND ClaimedBy = ?"));
    if (!look || !claim || !renew || !record || !archive || !remove)
        return -1;
    const auto now = [] { return QString::number(QDateTime::currentMSecsSinceEpoch()); };
    for (const Queued &row : rows) {
        {
            Transaction tx(db);
            look.value().reset();
            look.value().bind(1, row.id);
            if (!look.value().next())
                return -1;
            look.value().reset();
            claim.value().reset();
            claim.value().bind(1, holder).bind(2, now()).bind(3, row.id);
            if (!claim.value().run() || !tx.commit())
                return -1;
        }
        QString result, answers;
        for (qsizetype j = 0; j < row.numbers.size(); ++j) {
            Statement &before = j == 0 ? renew.value() : record.value();
            before.reset();
            if (j == 0) {
                before.bind(1, now()).bind(2, row.id).bind(3, holder);
            } else {
                answers += QStringLiteral("{\"numero\":\"") + row.numbers.at(j - 1)
                           + QStringLiteral("\",\"idutente\":\"") + row.ids.at(j - 1)
                           + QStringLiteral("\",\"risposta\":\"OK\"},");
                before.bind(1, row.numbers.mid(j).join(QLatin1Char(';')))
                    .bind(2, row.ids.mid(j).join(QLatin1Char(';')))
                    .bind(3, answers)
                    .bind(4, now())
                    .bind(5, row.id)
                    .bind(6, holder);
            }
            if (!before.run() || db.changes() != 1)
                return -1;
            if (!barePostAnsweredOk(manager, request, smsBody(row.numbers.at(j))))
                return -1;
            if (j > 0)
                result += QLatin1Char('|');
            result += QStringLiteral("OK - ") + row.numbers.at(j);
        }
        Transaction tx(db);
        archive.value().reset();
        archive.value()
            .bind(1, row.dtcoda)
            .bind(2, row.ids.join(QLatin1Char(';')))
            .bind(3, QString(160, QLatin1Char('x')))
            .bind(4, row.numbers.join(QLatin1Char(';')))
            .bind(5, StoredTimestamp(QDateTime::currentDateTime()))
            .bind(6, result);
        remove.value().reset();
        remove.value().bind(1, row.id).bind(2, holder);
        if (!archive.value().run() || !remove.value().run() || db.changes() != 1 || !tx.commit())
            return -1;
    }
    return t.nsecsElapsed();
}

// The walk and its baseline over rows of many numbers, alternating rounds;
// prints both and their ratio. False when a round failed.
bool manyNumbersCase(Database &db, QNetworkAccessManager &manager, FakeService &service, const QString &caFile)
{
    constexpr int Rounds = 4;
    qint64 ours = 0, bare = 0, archiving = 0;
    for (int r = 0; r < Rounds; ++r) {
        // Whichever runs first after a fill pays for the fresh rows' pages:
        // the two take turns at going first.
        qint64 a = 0, b = 0;
        for (int turn = 0; turn < 2; ++turn) {
            if (!fillQueue(db, ManyRows / Rounds, r * ManyRows + turn * (ManyRows / Rounds), NumbersPerRow))
                return false;
            if ((turn == 0) == (r % 2 == 0))
                a = transmit(db, &archiving);
            else
                b = bareManyNumbers(db, manager, service.host(), caFile);
        }
        if (a < 0 || b < 0)
            return false;
        ours += a;
        bare += b;
        service.clearRequests();
    }
    constexpr int Calls = ManyRows * NumbersPerRow;
    std::printf("Transmission of %d queued SMS rows of %d numbers (%d calls), each answer recorded with its row\n",
                ManyRows, NumbersPerRow, Calls);
    std::printf("  transmission:                             %8.1f ms (%6.1f us/call)\n", ours / 1e6,
                ours / 1e3 / Calls);
    std::printf("  bare posts + the same commits done bare:  %8.1f ms (%6.1f us/call)\n", bare / 1e6,
                bare / 1e3 / Calls);
    std::printf("    of which the archiving of each row after its last answer: %8.1f ms\n", archiving / 1e6);
    std::printf("  ratio transmission/bare: %.3fx\n", double(ours) / double(bare));
    return true;
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet("REVO_BENCH_CHILD"))
        return runChild(argc, argv);
    TestHome home;
    QCoreApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Calvento"));
    app.setApplicationName(QStringLiteral("Revo"));

    ServiceFixture fixture;
    if (!fixture.start())
        return 1;
    FakeService &service = fixture.service;
    const TestCertificates &certificates = fixture.certificates;

    QTemporaryDir dir;
    auto db = Database::open(dir.filePath(QStringLiteral("bench.mdb")), Key, true);
    if (!db || !Schema::createAll(*db.value()))
        return 1;

    QNetworkAccessManager manager;
    // Warm both paths up (TLS handshake, first allocations).
    if (!fillQueue(*db.value(), 20) || transmit(*db.value()) < 0
        || bareLoop(manager, 20, service.host(), certificates.caFile()) < 0)
        return 1;

    // Alternate rounds so drift on the machine hits both alike.
    constexpr int Rounds = 4;
    qint64 ours = 0, bare = 0, posts = 0, archiving = 0;
    for (int r = 0; r < Rounds; ++r) {
        if (!fillQueue(*db.value(), Rows / Rounds))
            return 1;
        const qint64 a = transmit(*db.value(), &archiving);
        if (!fillQueue(*db.value(), Rows / Rounds))
            return 1;
        const qint64 b = bareManyNumbers(*db.value(), manager, service.host(), certificates.caFile());
        const qint64 p = bareLoop(manager, Rows / Rounds, service.host(), certificates.caFile());
        if (a < 0 || b < 0 || p < 0) {
            std::fprintf(stderr, "a round failed\n");
            return 1;
        }
        ours += a;
        bare += b;
        posts += p;
        service.clearRequests();
    }
    std::printf("Transmission of %d queued SMS rows over HTTPS on loopback\n", Rows);
    std::printf("  transmission (send + archive each row): %8.1f ms (%6.1f us/row)\n", ours / 1e6, ours / 1e3 / Rows);
    std::printf("  bare posts + the same commits done bare: %7.1f ms (%6.1f us/row)\n", bare / 1e6, bare / 1e3 / Rows);
    std::printf("  bare QNetworkAccessManager posts alone: %8.1f ms (%6.1f us/row)\n", posts / 1e6, posts / 1e3 / Rows);
    std::printf("    of which archiving, one durable commit per row: %8.1f ms\n", archiving / 1e6);
    std::printf("  ratio transmission/bare posts and commits: %.3fx (goal <= 1.2x)\n", double(ours) / double(bare));

    // The same rows sent without archiving: what the walk adds to the posts
    // themselves, apart from the commits.
    if (!fillQueue(*db.value(), Rows / Rounds))
        return 1;
    auto rows = Transmission::readQueue(*db.value());
    if (!rows)
        return 1;
    QElapsedTimer t;
    t.start();
    ServiceSession session;
    for (const QueuedMessage &row : rows.value()) {
        if (Transmission::sendRow(row, {QStringLiteral("u"), QStringLiteral("p")}).failed)
            return 1;
    }
    const qint64 sendingOnly = t.nsecsElapsed();
    const qint64 bareAgain = bareLoop(manager, int(rows.value().size()), service.host(), certificates.caFile());
    std::printf("  sending %lld rows without archiving: %.1f us/row, bare %.1f us/row, ratio %.3fx\n",
                qint64(rows.value().size()), sendingOnly / 1e3 / rows.value().size(),
                bareAgain / 1e3 / rows.value().size(), double(sendingOnly) / double(bareAgain));

    if (!manyNumbersCase(*db.value(), manager, service, certificates.caFile())) {
        std::fprintf(stderr, "a round of the rows of many numbers failed\n");
        return 1;
    }

    // One shared queue, one process against two installations at once.
    qint64 oneTotal = 0, twoTotal = 0;
    int oneReceived = 0, twoReceived = 0;
    constexpr int SharedRounds = 2;
    for (int r = 0; r < SharedRounds; ++r) {
        for (int processes : {1, 2}) {
            service.clearRequests();
            const qint64 ns = sharedQueueRun(dir.path(), processes, Rows, fixture, r);
            if (ns < 0) {
                std::fprintf(stderr, "a shared-queue round failed\n");
                return 1;
            }
            const int received = int(service.requests().size());
            (processes == 1 ? oneTotal : twoTotal) += ns;
            (processes == 1 ? oneReceived : twoReceived) += received;
        }
    }
    std::printf("Shared queue of %d SMS rows on one database, %d rounds\n", Rows, SharedRounds);
    std::printf("  one process:   %8.1f ms per queue, %d messages received per queue\n", oneTotal / 1e6 / SharedRounds,
                oneReceived / SharedRounds);
    std::printf("  two processes: %8.1f ms per queue, %d messages received per queue (must be %d)\n",
                twoTotal / 1e6 / SharedRounds, twoReceived / SharedRounds, Rows);
    std::printf("  ratio two/one: %.3fx\n", double(twoTotal) / double(oneTotal));
    return twoReceived == Rows * SharedRounds && oneReceived == Rows * SharedRounds ? 0 : 1;
}
