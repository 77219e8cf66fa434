#pragma once

#include "common/Result.h"
#include "store/ListedWindow.h"
#include "store/QueueRow.h"
#include "store/QueuedMessage.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Database;

// The outgoing queue (table MessaggiDaInviare): every statement on it. The
// callers keep the rules (row building, checks, the claim decisions) and the
// transactions that span several calls.
class QueueRepository {
public:
    explicit QueueRepository(Database &db) : m_db(db) { }

    // Writes the rows of one send action in one transaction, in order. With
    // replaceId the first row rewrites that queued row and the others are
    // inserted. Any failure rolls everything back, the replaced row included;
    // a replaced row that no longer exists is a failure too. `alsoInTransaction`
    // runs after the rows, inside the same transaction. Returns the IDs of the
    // rows written.
    Result<QList<qint64>> write(const QList<QueueRow> &rows, std::optional<qint64> replaceId = std::nullopt,
                                const std::function<Status()> &alsoInTransaction = {});

    static QString missingRowText();

    // ---- Reads ----
    // How many messages are queued.
    Result<qint64> count() const;
    // The columns the queue list shows, in the order listed() reads them.
    static QString listedColumns();
    // Every queued message for the queue list, grouped by kind, in queueing
    // order inside a kind: ID and the listed columns.
    Result<QList<QueuedMessage>> listed() const;
    // The same list read a window at a time (the page reads what it shows).
    ListedWindow listedWindow() const;
    // Every queued message whole, in the table's order (the transmission
    // reads the queue into memory before its walk: it deletes rows from it).
    Result<QList<QueuedMessage>> all() const;
    // One queued message whole; nullopt when it is no longer queued.
    Result<std::optional<QueuedMessage>> one(qint64 id) const;
    // The columns reopening a stored message uses (the archive has them too).
    static QString reopenedColumns();
    // The listed message with the lowest ID, with ID and the reopened
    // columns; nullopt when no listed ID holds one.
    Result<std::optional<QueuedMessage>> lowest(const QList<qint64> &ids) const;

    // ---- Claims of the transmission ----
    // The claim of a queued row: its holder and time, as stored; nullopt when
    // the row is no longer queued. The caller holds the transaction.
    struct ClaimHolder {
        QString ClaimedBy;
        QString ClaimedAt;
    };
    Result<std::optional<ClaimHolder>> claimOf(qint64 id) const;
    // Sets the claim of a row, whoever held it.
    Status setClaim(qint64 id, const QString &holder, const QString &at);
    // Renews the time of a claim still held by `holder`; false when the row
    // is gone or held by someone else.
    Result<bool> renewClaim(qint64 id, const QString &holder, const QString &at);
    // After an answer to one number of a row sent number by number, in one
    // statement: the number column and IDUtente become `numbers` and `ids`
    // (those still to send), RisposteRicevute `answers`, and the claim's time
    // `at`; only while `holder` holds the row. False when it did not.
    Result<bool> recordAnswer(qint64 id, const QString &holder, const QString &at, const QString &numberColumn,
                              const QString &numbers, const QString &ids, const QString &answers);
    // Once the row is archived: deletes it, or gives up its claim (keeping
    // only `numbers` and `ids` in the number column and forgetting the
    // answers recorded with it, when asked), and only
    // while `holder` still holds it. False when it did not. The caller holds
    // the transaction. `numberColumn` is SMSdestinatario or PHONEDestinatario.
    Result<bool> removeClaimed(qint64 id, const QString &holder);
    Result<bool> releaseClaimed(qint64 id, const QString &holder);
    Result<bool> narrowAndRelease(qint64 id, const QString &holder, const QString &numberColumn, const QString &numbers,
                                  const QString &ids);

    // ---- Deletions ----
    // The listed messages, in one transaction (see deleteRowsById).
    Result<qint64> deleteIds(const QList<qint64> &ids, const std::function<void(qsizetype done)> &progress = {});
    // Every queued message, in one transaction.
    Result<qint64> deleteAll();

private:
    Database &m_db;
};
