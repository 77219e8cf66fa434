// One SMS send action to 10,000 recipients (checks, batching, row building,
// one transaction) against inserting the same rows in one transaction on the
// bare database handle.
#include "compose/SmsSend.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr int Recipients = 10000;
constexpr int Rounds = 11;

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

bool bareInsert(sqlite3 *db, const QList<QueueRow> &rows)
{
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    sqlite3_stmt *stmt = nullptr;
    const char *sql = "INSERT INTO MessaggiDaInviare (IDUtente, dtcoda, tipomessaggio, SMSqualita, SMSmittente, "
                      "SMSmessaggio, SMSdestinatario, DeliveryTime) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    for (const QueueRow &row : rows) {
        for (int i = 0; i < row.values.size(); ++i) {
            const QString &v = row.values.at(i).second;
            sqlite3_bind_text16(stmt, i + 1, v.utf16(), int(v.size() * sizeof(QChar)), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(stmt) != SQLITE_DONE)
            return false;
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    auto opened = Database::open(dir.filePath(QStringLiteral("bench.mdb")), QStringLiteral("chiave-di-prova"), true);
    if (!opened || !Schema::createAll(*opened.value())) {
        std::fprintf(stderr, "cannot create the database\n");
        return 1;
    }
    Database &db = *opened.value();

    SmsDraft draft;
    for (int i = 0; i < Recipients; ++i)
        draft.recipients << NumberRecipient{i % 3 ? QString::number(i + 1) : QString(), QString(),
                                            QStringLiteral("+39333%1").arg(1000000 + i)};
    draft.sender = QStringLiteral("Calvento");
    draft.text = QStringLiteral("Promozione di primavera: sconto del 20% & spedizione gratuita fino a domenica.");
    draft.kindText = QStringLiteral("SMS Fast");
    draft.deliveryTime = QStringLiteral("16/12/2026 19:36:17");
    const QList<QueueRow> rows = SmsSend::buildRows(draft);

    QList<double> sendMs, bareMs;
    auto runSend = [&]() -> bool {
        db.exec(QStringLiteral("DELETE FROM MessaggiDaInviare"));
        QElapsedTimer t;
        t.start();
        const SmsSendOutcome out = SmsSend::queue(db, draft);
        sendMs << t.nsecsElapsed() / 1e6;
        if (!out.queued() || out.rowIds.size() != rows.size()) {
            std::fprintf(stderr, "send failed: %s\n", qPrintable(out.failure));
            return false;
        }
        return true;
    };
    auto runBare = [&]() -> bool {
        db.exec(QStringLiteral("DELETE FROM MessaggiDaInviare"));
        QElapsedTimer t;
        t.start();
        if (!bareInsert(db.handle(), rows)) {
            std::fprintf(stderr, "bare insert failed: %s\n", sqlite3_errmsg(db.handle()));
            return false;
        }
        bareMs << t.nsecsElapsed() / 1e6;
        return true;
    };
    // Alternate the order so neither side always runs on a warmer file.
    for (int round = 0; round < Rounds; ++round) {
        const bool ok = round % 2 ? (runBare() && runSend()) : (runSend() && runBare());
        if (!ok)
            return 1;
    }

    const double send = median(sendMs), bare = median(bareMs);
    std::printf("recipients: %d, queue rows: %lld, rounds: %d (medians)\n", Recipients, qlonglong(rows.size()), Rounds);
    std::printf("send action (checks, rows, one transaction): %.2f ms\n", send);
    std::printf("bare handle, same rows, one transaction:     %.2f ms\n", bare);
    std::printf("ratio: %.2fx (goal at most 1.5x)\n", send / bare);
    return 0;
}
