// One SMS send action and one letter send action to 10,000 recipients each
// (checks, batching, row building with the letters' recipients XML and the
// sender save, one transaction) against inserting the same rows, built
// beforehand, in one transaction on the bare database handle.
#include "compose/LetterSend.h"
#include "compose/SmsSend.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

namespace {

// Both drafts use this count, so the SMS figure and the letter figure describe sends of the same
// size.
constexpr int Recipients = 10000;
// Odd on purpose of the median: with 11 timings there is a single middle one.
constexpr int Rounds = 11;

// Takes the list by value, so sorting leaves the caller's timings in round order. With 11 values
// it returns index 5, the sixth smallest; an even count would give the upper of the two middle
// values. The list must not be empty, because at() needs a valid index.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// Does the least work that stores the given rows: one prepared INSERT, run once per row between
// BEGIN and COMMIT. The column list comes from the first row alone, so the list must not be empty
// and the other rows must carry the same columns in the same order.
bool bareInsert(sqlite3 *db, const QList<QueueRow> &rows)
{
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    sqlite3_stmt *stmt = nullptr;
    QStringList names, marks;
    for (const auto &v : rows.first().values) {
        names << v.first;
        marks << QStringLiteral("?");
    }
    const QByteArray sql = ("INSERT INTO MessaggiDaInviare (" + names.join(QStringLiteral(", ")) + ") VALUES ("
                            + marks.join(QStringLiteral(", ")) + ")")
                               .toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    for (const QueueRow &row : rows) {
        for (int i = 0; i < row.values.size(); ++i) {
            const QString &v = row.values.at(i).second;
            // SQLite numbers parameters from 1 and wants the length in bytes, not characters:
            // "Roma" is 4 QChars, so 8 bytes. SQLITE_TRANSIENT makes SQLite take its own copy of
            // the text before the call returns.
            sqlite3_bind_text16(stmt, i + 1, v.utf16(), int(v.size() * sizeof(QChar)), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(stmt) != SQLITE_DONE)
            return false;
        // A statement that has been stepped must be reset before new values can be bound for the
        // next row.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    // The commit belongs to the measured work, since the send action's time includes its own
    // transaction too.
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
    // Two recipients in three carry an id: i = 0 gets an empty one and the number +393331000000, i
    // = 1 gets id "2" and +393331000001.
    for (int i = 0; i < Recipients; ++i)
        draft.recipients << NumberRecipient{i % 3 ? QString::number(i + 1) : QString(), QString(),
                                            QStringLiteral("+39333%1").arg(1000000 + i)};
    draft.sender = QStringLiteral("Calvento");
    draft.text = QStringLiteral("Promozione di primavera: sconto del 20% & spedizione gratuita fino a domenica.");
    draft.kindText = QStringLiteral("SMS Fast");
    draft.deliveryTime = QStringLiteral("16/12/2026 19:36:17");
    // Built here, ahead of any timing, so that the bare side pays for the inserts only, while
    // SmsSend::queue starts again from the draft.
    const QList<QueueRow> rows = SmsSend::buildRows(draft);

    LetterDraft letter;
    // Every seventh recipient, from i = 0, has a company name with an ampersand, a character that
    // XML text must escape.
    for (int i = 0; i < Recipients; ++i)
        letter.recipients << PostalRecipient{QStringLiteral("Mario"),
                                             QStringLiteral("Rossi %1").arg(i),
                                             i % 7 ? QString() : QStringLiteral("B&B Srl"),
                                             QStringLiteral("Via Roma 1"),
                                             QStringLiteral("00100"),
                                             QStringLiteral("Italia"),
                                             QStringLiteral("Roma"),
                                             QStringLiteral("RM"),
                                             i % 3 ? QString::number(i + 1) : QString()};
    letter.sender = {QStringLiteral("Calvento"), QStringLiteral("Via Po 2"), QStringLiteral("10100"),
                     QStringLiteral("Torino"),   QStringLiteral("TO"),       QStringLiteral("Italia")};
    letter.text = QString(3000, QLatin1Char('x'));
    letter.kindText = QStringLiteral("Posta Prioritaria");
    letter.sidesIndex = 0;
    letter.coloursIndex = 1;
    letter.deliveryTime = draft.deliveryTime;
    const QList<QueueRow> letterRows = LetterSend::buildRows(letter);

    // Times one kind of send against bareInsert on the rows already built for it, then prints both
    // medians. It returns false as soon as one run fails, so no ratio comes from an incomplete set
    // of rounds.
    const auto measure
        = [&](const char *what, const QList<QueueRow> &built, const std::function<bool()> &send) -> bool {
        QList<double> sendMs, bareMs;
        auto runSend = [&]() -> bool {
            // Emptied before the timer starts: both sides insert into an empty queue, and the
            // clearing is not counted.
            db.exec(QStringLiteral("DELETE FROM MessaggiDaInviare"));
            QElapsedTimer t;
            t.start();
            const bool ok = send();
            sendMs << t.nsecsElapsed() / 1e6;
            if (!ok)
                std::fprintf(stderr, "%s send failed\n", what);
            return ok;
        };
        auto runBare = [&]() -> bool {
            db.exec(QStringLiteral("DELETE FROM MessaggiDaInviare"));
            QElapsedTimer t;
            t.start();
            if (!bareInsert(db.handle(), built)) {
                std::fprintf(stderr, "bare insert failed: %s\n", sqlite3_errmsg(db.handle()));
                return false;
            }
            bareMs << t.nsecsElapsed() / 1e6;
            return true;
        };
        // Alternate the order so neither side always runs on a warmer file.
        for (int round = 0; round < Rounds; ++round) {
            // The order inside the && decides who runs first: the send in the six even rounds, the
            // bare insert in the five odd ones. If the first fails, the second is skipped.
            const bool ok = round % 2 ? (runBare() && runSend()) : (runSend() && runBare());
            if (!ok)
                return false;
        }
        const double sent = median(sendMs), bare = median(bareMs);
        std::printf("%s: %d recipients, queue rows: %lld, rounds: %d (medians)\n", what, Recipients,
                    qlonglong(built.size()), Rounds);
        std::printf("  send action (checks, rows, one transaction): %.2f ms\n", sent);
        std::printf("  bare handle, same rows, one transaction:     %.2f ms\n", bare);
        // With medians of 30 ms and 20 ms this prints 1.50x. The goal is only printed; exceeding
        // it does not change the exit code.
        std::printf("  ratio: %.2fx (goal at most 1.5x)\n", sent / bare);
        return true;
    };

    const bool ok = measure("SMS", rows,
                            [&] {
                                const SmsSendOutcome out = SmsSend::queue(db, draft);
                                // Equal row counts show that the send queued as many rows as the
                                // bare side inserts; otherwise the two times would not be
                                // comparable.
                                return out.queued() && out.rowIds.size() == rows.size();
                            })
                    && measure("letter", letterRows, [&] {
                           const LetterSendOutcome out = LetterSend::queue(db, letter);
                           return out.queued() && out.rowIds.size() == letterRows.size();
                       });
    if (!ok)
        return 1;
    return 0;
}
