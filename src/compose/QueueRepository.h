#pragma once

#include "common/Result.h"
#include "compose/QueueRow.h"

#include <QList>
#include <functional>
#include <optional>

class Database;

// The outgoing queue table, MessaggiDaInviare.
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

private:
    Database &m_db;
};
