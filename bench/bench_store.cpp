// Counting the outgoing queue: through the store wrapper on the shared open
// handle, versus the bare sqlite3 calls on a handle opened once.

#include "TestHome.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

// Both sides run the same count on the same 10,000-row file, each with 100 untimed calls followed
// by 2,000 timed ones.
int main(int argc, char *argv[])
{
    TestHome home;
    QCoreApplication app(argc, argv);
    const QString key = QStringLiteral("chiave-di-prova");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.mdb"));
    {
        // db, tx and ins live only in this block, so they are gone before the file is opened again
        // for measuring.
        auto db = Database::open(path, key, true);
        Schema::createAll(*db.value());
        Transaction tx(*db.value());
        auto ins = db.value()->prepare(
            QStringLiteral("INSERT INTO MessaggiDaInviare (dtcoda, tipomessaggio, SMSmessaggio) VALUES (?, 'SMS', ?)"));
        for (int i = 0; i < 10000; ++i) {
            ins.value().reset();
            ins.value().bind(1, QStringLiteral("2024/3/5 09:07:02")).bind(2, QString(160, QLatin1Char('x'))).run();
        }
        tx.commit();
    }

    constexpr int Rounds = 2000;
    QElapsedTimer t;

    QElapsedTimer openTimer;
    openTimer.start();
    auto shared = Database::shared(path, key);
    const double openMs = openTimer.nsecsElapsed() / 1e6;
    // Adds up every count on both sides and decides the exit code, so the results are really used.
    // With 10,000 rows and 4,200 counts it reaches 42,000,000.
    qint64 total = 0;
    for (int i = 0; i < 100; ++i)
        total += shared.value()->scalar(QStringLiteral("SELECT count(*) FROM MessaggiDaInviare")).value().toLongLong();
    t.start();
    for (int i = 0; i < Rounds; ++i)
        total += shared.value()->scalar(QStringLiteral("SELECT count(*) FROM MessaggiDaInviare")).value().toLongLong();
    // Nanoseconds to microseconds, then per call: 10,000,000 ns over 2,000 rounds is 5 us.
    const double wrapperUs = t.nsecsElapsed() / 1e3 / Rounds;

    sqlite3 *raw = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray k = key.toUtf8();
    // The key has to be set before the first statement, because the encrypted file cannot be read
    // without it.
    sqlite3_key(raw, k.constData(), int(k.size()));
    // Prepares and finalizes on each call, so compiling the statement is part of the bare figure.
    auto rawCount = [&] {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(raw, "SELECT count(*) FROM MessaggiDaInviare", -1, &stmt, nullptr);
        sqlite3_step(stmt);
        total += sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    };
    // Keeps first-use costs of the new handle out of the timing, as on the wrapper's side.
    for (int i = 0; i < 100; ++i)
        rawCount();
    t.restart();
    for (int i = 0; i < Rounds; ++i)
        rawCount();
    const double rawUs = t.nsecsElapsed() / 1e3 / Rounds;
    sqlite3_close(raw);

    std::printf("open (key derivation), once:            %8.2f ms\n", openMs);
    std::printf("queue count through the store wrapper:  %8.2f us\n", wrapperUs);
    std::printf("queue count, bare sqlite3 on open handle:%8.2f us\n", rawUs);
    std::printf("ratio wrapper / bare:                   %8.2f\n", wrapperUs / rawUs);
    return total > 0 ? 0 : 1;
}
