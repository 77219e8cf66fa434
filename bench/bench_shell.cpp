// Main window costs: one queue-indicator tick against the bare count on the
// open handle, and start-up to the main window shown against its fair limit:
// one key derivation of the database file with its own cipher settings (a
// raw open, key and first read of the engine) plus a bare Qt window shown.
// Runs in a temporary home; prints figures and ratios.

#include "TestHome.h"

#include "app/QueueIndicator.h"
#include "app/ui/Form1.h"
#include "app/ui/frmSplash.h"
#include "common/Settings.h"
#include "common/ui/MessageBox.h"
#include "store/Database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

namespace {

constexpr int QueuedRows = 10000;
constexpr int Ticks = 500;
constexpr int StartRuns = 5;

// Builds the recipient field of a queued row: 21 numbers from +393331000000 to +393331000020,
// separated by semicolons.
QString numbers()
{
    QStringList n;
    for (int i = 0; i < 21; ++i)
        n << QStringLiteral("+39333%1").arg(1000000 + i);
    return n.join(QLatin1Char(';'));
}

// Returns false as soon as a step fails, and true only once the commit has succeeded; the caller
// then prints the handle's last error.
bool fillQueue(Database &db)
{
    const QString text = QString(160, QLatin1Char('x'));
    const QString to = numbers();
    const QString ids = QStringLiteral("0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0");
    Transaction tx(db);
    if (!tx.begun())
        return false;
    auto stmt = db.prepare(QStringLiteral(
        "INSERT INTO MessaggiDaInviare (dtcoda, tipomessaggio, IDUtente, DeliveryTime, SMSqualita, SMSmittente, "
        "SMSmessaggio, SMSdestinatario) VALUES (?, 'SMS', ?, ?, 'SMSFast', 'Revo', ?, ?)"));
    if (!stmt)
        return false;
    for (int i = 0; i < QueuedRows; ++i) {
        // SQLite refuses new values on a statement that has been run and not reset, so this comes
        // before each bind.
        stmt.value().reset();
        // The values follow the order of the question marks: dtcoda, IDUtente, DeliveryTime,
        // SMSmessaggio, SMSdestinatario. Type, quality and sender are literals in the statement.
        stmt.value().bindAll({QStringLiteral("2024/5/1 10:00:%1").arg(i % 60, 2, 10, QLatin1Char('0')), ids,
                              QStringLiteral("01/05/2024 10:00:00"), text, to});
        if (!stmt.value().run())
            return false;
    }
    return bool(tx.commit());
}

// Returns the mean over n calls in microseconds, so n must be above zero: 500 calls taking
// 2,000,000 ns give 4 us each.
double perCallMicros(const std::function<void()> &f, int n)
{
    f(); // warm the page cache
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i)
        f();
    return t.nsecsElapsed() / 1000.0 / n;
}

// Returns the milliseconds from building Form1 until its window is exposed, or -1 if start-up or
// the wait fails.
double startToShownMillis()
{
    Database::closeShared(); // a real start derives the key again
    QElapsedTimer t;
    t.start();
    Form1 w;
    if (!w.startup())
        return -1;
    // With a zero interval the splash timer fires on the next pass of the event loop, which keeps
    // the splash delay out of the figure. No exec() is running, so the loop below has to process
    // the events itself.
    w.splash()->timer().setInterval(0);
    w.splash()->timer().start();
    while (!w.isVisible())
        QCoreApplication::processEvents();
    // isVisible() only tells that the window was asked to show; this waits for the window system
    // to expose it, the same end point as in bareWindowMillis().
    if (!QTest::qWaitForWindowExposed(&w))
        return -1;
    // Taken before closing, so tearing the window down is not counted.
    const double ms = t.nsecsElapsed() / 1e6;
    w.closeWithoutAsking();
    return ms;
}

double bareWindowMillis()
{
    QElapsedTimer t;
    t.start();
    QWidget w;
    w.resize(743, 540);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return -1;
    return t.nsecsElapsed() / 1e6;
}

// The engine alone: open, key, and the first read, which derives the key.
double bareKeyDerivationMillis(const QString &path, const QString &key)
{
    QElapsedTimer t;
    t.start();
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return -1;
    const QByteArray k = key.toUtf8();
    sqlite3_key(db, k.constData(), int(k.size()));
    const bool read = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_close_v2(db);
    return read ? ms : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    TestHome home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Calvento"));
    app.setApplicationName(QStringLiteral("Revo"));
    app.setQuitOnLastWindowClosed(false);
    MessageBox::setTestMode(true);

    // Start-up first, on an empty queue, as a user's first start (the first
    // run, untimed, copies the template and warms the caches).
    startToShownMillis();
    const QString workingDatabase = home.documents() + QStringLiteral("/Calvento/Revo/data/database.mdb");
    double start = 0, bare = 0, derivation = 0;
    for (int i = 0; i < StartRuns; ++i) {
        start += startToShownMillis();
        bare += bareWindowMillis();
        derivation += bareKeyDerivationMillis(workingDatabase, Settings::databasePassword());
    }
    start /= StartRuns;
    bare /= StartRuns;
    derivation /= StartRuns;

    Form1 w;
    if (!w.startup()) {
        std::fprintf(stderr, "start-up failed\n");
        return 1;
    }
    auto db = w.database();
    double openMs = 0;
    for (int i = 0; i < StartRuns; ++i) {
        QElapsedTimer t;
        t.start();
        if (!Database::open(db->path(), w.state().databaseKey))
            return 1;
        openMs += t.nsecsElapsed() / 1e6;
    }
    openMs /= StartRuns;
    if (!fillQueue(*db)) {
        std::fprintf(stderr, "could not fill the queue: %s\n", qPrintable(db->lastError()));
        return 1;
    }
    w.Timer1_Timer();

    // Alternating rounds, best of each, so cache warm-up and machine noise
    // do not favour whichever runs second.
    double tick = 1e18, count = 1e18, coreCount = 1e18;
    for (int round = 0; round < 7; ++round) {
        tick = std::min(tick, perCallMicros([&] { w.Timer1_Timer(); }, Ticks));
        count = std::min(count, perCallMicros(
                                    [&] {
                                        auto r = db->scalar(QStringLiteral("SELECT count(*) FROM MessaggiDaInviare"));
                                        if (!r)
                                            std::abort();
                                    },
                                    Ticks));
        coreCount = std::min(coreCount, perCallMicros(
                                            [&] {
                                                if (!QueueIndicator::countQueued(*db))
                                                    std::abort();
                                            },
                                            Ticks));
    }

    std::printf("queue-indicator tick, %d queued rows (21 numbers, 160 characters each)\n", QueuedRows);
    std::printf("  tick (count + caption):    %9.1f us\n", tick);
    std::printf("  count through the indicator:%8.1f us\n", coreCount);
    std::printf("  bare count on open handle: %9.1f us\n", count);
    std::printf("  ratio tick / bare count:   %9.2f  (goal <= 1.5, tick < 1000 us)\n", tick / count);
    std::printf("start-up to main window shown, mean of %d runs (no splash wait, key derived each time)\n", StartRuns);
    std::printf("  Form1 start-up:            %9.1f ms\n", start);
    std::printf("  of which opening the file: %9.1f ms (key derivation)\n", openMs);
    std::printf("  bare key derivation:       %9.1f ms (raw open, key, first read)\n", derivation);
    std::printf("  bare Qt window shown:      %9.1f ms\n", bare);
    std::printf("  ratio start-up / (derivation + window): %5.2f  (goal <= 1.5)\n", start / (derivation + bare));
    w.closeWithoutAsking();
    return 0;
}
