#pragma once

#include "archive/SentSearchClause.h"
#include "common/Result.h"
#include "store/SentMessage.h"

#include <QList>
#include <QStringList>
#include <optional>

class Database;
class Statement;

// Read side of the sent archive (table MessaggiInviati): the messages grouped
// by kind and, inside a kind, newest archived first.
class ArchiveRepository {
public:
    explicit ArchiveRepository(Database &db) : m_db(db) { }

    // Every archived message matching the clause (all with an empty one).
    Result<QList<SentMessage>> list(const SentSearchClause &where = {}) const;

    // The service's answer kept with an archived message; nullopt when no
    // message has that ID.
    Result<std::optional<QString>> sendResult(qint64 id) const;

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
