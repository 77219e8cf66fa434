#pragma once

#include "archive/MessageRecord.h"
#include "archive/SentSearchClause.h"
#include "common/Result.h"

#include <QList>

class Database;

// Read side of the sent archive (table MessaggiInviati): the messages grouped
// by kind and, inside a kind, newest archived first.
class ArchiveRepository {
public:
    explicit ArchiveRepository(Database &db) : m_db(db) {}

    // Every archived message matching the clause (all with an empty one).
    Result<QList<MessageRecord>> list(const SentSearchClause &where = {}) const;

private:
    Database &m_db;
};
