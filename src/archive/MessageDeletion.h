#pragma once

#include "archive/MessageTable.h"
#include "common/Result.h"

#include <QList>
#include <functional>

class Database;

// The deletions of the queue and archive pages. Each runs in one
// transaction: everything it names goes, or nothing does and the engine's
// text comes back.
namespace MessageDeletion {

// The listed messages; ids that no row holds are passed over. One statement
// per batch of ids; `progress` is told after each. Returns the rows deleted.
Result<qint64> deleteIds(Database &db, MessageTable table, const QList<qint64> &ids,
                         const std::function<void(qsizetype done)> &progress = {});
// Every row of the table.
Result<qint64> deleteAll(Database &db, MessageTable table);

} // namespace MessageDeletion
