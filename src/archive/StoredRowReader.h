#pragma once

#include "archive/MessageTable.h"
#include "common/Result.h"
#include "store/QueuedMessage.h"

#include <QList>
#include <optional>

class Database;

namespace StoredRowReader {

// The listed message with the lowest ID, from the queue or the archive;
// nullopt when no listed ID holds one. Columns are taken by name.
Result<std::optional<QueuedMessage>> lowest(Database &db, MessageTable table, const QList<qint64> &ids);

} // namespace StoredRowReader
