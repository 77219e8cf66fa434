#pragma once

#include "common/Result.h"
#include "store/ListedWindow.h"
#include "store/SentMessage.h"
#include "store/WordSearch.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

class Database;
class Statement;

// The sent archive (table MessaggiInviati): every statement on it. The
// callers keep the rules (search clauses, what an archived row holds) and
// the transactions that span several tables.
class ArchiveRepository {
public:
    explicit ArchiveRepository(Database &db) : m_db(db) { }

    // The columns the archive list shows, in the order list() reads them.
    static QString listedColumns();
    // Every archived message matching the clause (all with an empty one),
    // grouped by kind and, inside a kind, newest archived first: ID and the
    // listed columns.
    Result<QList<SentMessage>> list(const WordSearch &where = {}) const;
    // The same list read a window at a time (the page reads what it shows).
    ListedWindow listedWindow() const;

    // The service's answer kept with an archived message; nullopt when no
    // message has that ID.
    Result<std::optional<QString>> sendResult(qint64 id) const;

    // Writes one archived message: every column but ID (a null text as NULL).
    // The caller holds the transaction.
    Status insert(const SentMessage &m);

    // The listed message with the lowest ID (its columns reopening uses, see
    // QueueRepository::reopenedColumns()); nullopt when no listed ID holds one.
    Result<std::optional<SentMessage>> lowest(const QList<qint64> &ids) const;

    // The listed messages, in one transaction (see deleteRowsById).
    Result<qint64> deleteIds(const QList<qint64> &ids, const std::function<void(qsizetype done)> &progress = {});
    // Every archived message, in one transaction.
    Result<qint64> deleteAll();

    // ---- The sent-archive export's selection ----
    struct ExportSelection {
        QStringList columns; // read, in this order (the program's own names)
        QStringList kinds; // tipomessaggio one of these; empty: every row
        WordSearch search; // AND-ed to the kinds
        bool byKind = false; // ordered by tipomessaggio, then ID; else by ID
    };
    // Run both inside one read transaction, so the count is that of the rows.
    Result<qint64> exportCount(const ExportSelection &selection) const;
    Result<Statement> exportRows(const ExportSelection &selection) const;

private:
    Database &m_db;
};
