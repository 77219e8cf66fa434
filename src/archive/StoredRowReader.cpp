#include "archive/StoredRowReader.h"

#include "store/MessageReader.h"
#include "store/QueueRepository.h"

Result<std::optional<QueuedMessage>> StoredRowReader::lowest(Database &db, MessageTable table, const QList<qint64> &ids)
{
    if (table == MessageTable::Queue)
        return QueueRepository(db).lowest(ids);
    return lowestMessage<QueuedMessage>(db, messageTableName(table), QueueRepository::reopenedColumns(), ids);
}
