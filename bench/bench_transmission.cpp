// Transmitting 1,000 queued SMS rows to the HTTPS test service on loopback,
// against a bare loop posting the same 1,000 SOAP requests with the same
// network classes. Prints both times and their ratio. Then the same 1,000
// rows on one shared database sent by two processes (two installations) at
// once, against one process alone: total times, their ratio, and the
// messages the service received (must equal the rows).

#include "BareSoapPost.h"
#include "common/DateCodes.h"
#include "common/Settings.h"
#include "fakeservice/FakeService.h"
#include "fakeservice/TestCertificates.h"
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

// Puts all rows in under one transaction, so filling costs a single commit. Callers fill the queue
// before they start a timer, which keeps this work out of the results.
bool fillQueue(Database &db, int rows)
{
    Transaction tx(db);
    auto insert = db.prepare(QStringLiteral(
        "INSERT INTO MessaggiDaInviare (dtcoda, tipomessaggio, IDUtente, SMSqualita, SMSmittente, SMSmessaggio, "
        "SMSdestinatario, DeliveryTime) VALUES (?, 'SMS', '0', 'SMSFast', 'Revo', ?, ?, '05/03/2024 10:00:00')"));
    if (!insert)
        return false;
    for (int i = 0; i < rows; ++i) {
        // One prepared statement serves every row, so it goes back to its start before the next
        // values are bound.
        insert.value().reset();
        insert.value()
            .bind(1, StoredTimestamp(QDateTime::currentDateTime()))
            .bind(2, QString(160, QLatin1Char('x')))
            .bind(3, number(i));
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

// Gives the nanoseconds of the run, or -1 when the queue can't be read, the run fails or it
// reports a database error. The archiving time is added to what the caller's variable holds, so
// several rounds can share one variable.
qint64 transmit(Database &db, qint64 *archivingNs = nullptr)
{
    auto rows = Transmission::readQueue(db);
    if (!rows)
        return -1;
    Split split;
    QElapsedTimer t;
    // Started after the queue has been read, so the time covers the run alone.
    t.start();
    const TransmissionOutcome out
        = Transmission::run(db, rows.value(), {QStringLiteral("u"), QStringLiteral("p")}, split);
    const qint64 ns = t.nsecsElapsed();
    if (archivingNs)
        *archivingNs += split.archivingNs;
    // The conditional binds more loosely than ||, so either kind of failure gives -1.
    return out.failed || !out.databaseError.isEmpty() ? -1 : ns;
}

qint64 bareLoop(QNetworkAccessManager &manager, int rows, const QString &host, const QString &caFile)
{
    // The request is built once, before the timer starts, and serves every post; the bodies below
    // are built inside the timed loop.
    const QNetworkRequest request = bareSoapRequest(host, QStringLiteral("/talirowrapper/sendmessages.asmx"),
                                                    "\"Wrapper.SendMessages/SendSMSEx\"", caFile);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < rows; ++i) {
        // The values mirror a row from fillQueue: the same sender, the same 160 characters, the
        // same recipient for index i and the same delivery time, 5 March 2024 at 10:00. A change
        // to one side must be made on the other too, or the ratio compares different messages.
        const QByteArray body
            = SoapEnvelope::request(QStringLiteral("Wrapper.SendMessages"), QStringLiteral("SendSMSEx"),
                                    {SoapParameter::text(QStringLiteral("Username"), QStringLiteral("u")),
                                     SoapParameter::text(QStringLiteral("Password"), QStringLiteral("p")),
                                     SoapParameter::text(QStringLiteral("smsType"), QStringLiteral("FAST")),
                                     SoapParameter::text(QStringLiteral("Destinatario"), number(i)),
                                     SoapParameter::text(QStringLiteral("Mittente"), QStringLiteral("Revo")),
                                     SoapParameter::text(QStringLiteral("Messaggio"), QString(160, QLatin1Char('x'))),
                                     SoapParameter::dateTime(QStringLiteral("DeliveryTime"),
                                                             QDateTime(QDate(2024, 3, 5), QTime(10, 0)))});
        if (!barePostAnsweredOk(manager, request, body))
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

} // namespace

int main(int argc, char *argv[])
{
    // Tested before anything else, so a child sets up no service or test profile of its own and
    // talks to the parent's service.
    if (qEnvironmentVariableIsSet("REVO_BENCH_CHILD"))
        return runChild(argc, argv);
    // Declared first, so it is destroyed last, after the application and the service fixture.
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

    // One manager serves all the bare loops, so later posts can reuse the connection opened during
    // the warm-up.
    QNetworkAccessManager manager;
    // Warm both paths up (TLS handshake, first allocations).
    if (!fillQueue(*db.value(), 20) || transmit(*db.value()) < 0
        || bareLoop(manager, 20, service.host(), certificates.caFile()) < 0)
        return 1;

    // Alternate rounds so drift on the machine hits both alike.
    constexpr int Rounds = 4;
    // `archiving` is a part of `ours`, not an addition to it. The warm-up passes no pointer, so
    // its commits are left out.
    qint64 ours = 0, bare = 0, archiving = 0;
    for (int r = 0; r < Rounds; ++r) {
        if (!fillQueue(*db.value(), Rows / Rounds))
            return 1;
        const qint64 a = transmit(*db.value(), &archiving);
        const qint64 b = bareLoop(manager, Rows / Rounds, service.host(), certificates.caFile());
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "a round failed\n");
            return 1;
        }
        ours += a;
        bare += b;
        service.clearRequests();
    }
    std::printf("Transmission of %d queued SMS rows over HTTPS on loopback\n", Rows);
    // The totals are nanoseconds: 2,000,000,000 would print as 2000.0 ms and, over 1000 rows,
    // 2000.0 us/row.
    std::printf("  transmission (send + archive each row): %8.1f ms (%6.1f us/row)\n", ours / 1e6, ours / 1e3 / Rows);
    std::printf("  bare QNetworkAccessManager posts:       %8.1f ms (%6.1f us/row)\n", bare / 1e6, bare / 1e3 / Rows);
    std::printf("    of which archiving, one durable commit per row: %8.1f ms\n", archiving / 1e6);
    std::printf("  ratio transmission/bare: %.3fx (goal <= 1.1x)\n", double(ours) / double(bare));

    // The same rows sent without archiving: what the walk adds to the posts
    // themselves, apart from the commits.
    if (!fillQueue(*db.value(), Rows / Rounds))
        return 1;
    auto rows = Transmission::readQueue(*db.value());
    if (!rows)
        return 1;
    QElapsedTimer t;
    t.start();
    // sendRow gets no database, so these rows stay queued in bench.mdb. That doesn't disturb the
    // shared runs, which use files of their own.
    for (const QueuedMessage &row : rows.value()) {
        if (Transmission::sendRow(row, {QStringLiteral("u"), QStringLiteral("p")}).failed)
            return 1;
    }
    const qint64 sendingOnly = t.nsecsElapsed();
    // The count comes from the rows really read and sent, so both loops cover the same number.
    const qint64 bareAgain = bareLoop(manager, int(rows.value().size()), service.host(), certificates.caFile());
    std::printf("  sending %lld rows without archiving: %.1f us/row, bare %.1f us/row, ratio %.3fx\n",
                qint64(rows.value().size()), sendingOnly / 1e3 / rows.value().size(),
                bareAgain / 1e3 / rows.value().size(), double(sendingOnly) / double(bareAgain));

    // One shared queue, one process against two installations at once.
    qint64 oneTotal = 0, twoTotal = 0;
    int oneReceived = 0, twoReceived = 0;
    constexpr int SharedRounds = 2;
    for (int r = 0; r < SharedRounds; ++r) {
        for (int processes : {1, 2}) {
            // Cleared before each run, because the count below must hold this run's messages only
            // and the loops above have left theirs behind.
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
    // The exit code depends on the message totals, not on the speed ratios. The printed averages
    // are whole-number divisions, where 2001 / 2 still shows 1000, so the totals are compared
    // instead.
    return twoReceived == Rows * SharedRounds && oneReceived == Rows * SharedRounds ? 0 : 1;
}
