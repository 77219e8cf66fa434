#include "archive/MessageDeletion.h"

#include "store/Database.h"
#include "store/IdDeletion.h"
#include "store/QueueRepository.h"

namespace MessageDeletion {

Result<qint64> deleteIds(Database &db, MessageTable table, const QList<qint64> &ids,
                         const std::function<void(qsizetype done)> &progress)
{
    if (table == MessageTable::Queue)
        return QueueRepository(db).deleteIds(ids, progress);
    return deleteRowsById(db, messageTableName(table), ids, progress);
}

Result<qint64> deleteAll(Database &db, MessageTable table)
{
    if (table == MessageTable::Queue)
        return QueueRepository(db).deleteAll();
    return deleteAllRows(db, messageTableName(table));
}

} // namespace MessageDeletion
