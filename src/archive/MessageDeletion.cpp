/*
 * Sends each deletion to the repository of the chosen table and hands its result back unchanged,
 * be it a row count or an error.
 */
#include "archive/MessageDeletion.h"

#include "store/ArchiveRepository.h"
#include "store/QueueRepository.h"

namespace MessageDeletion {

Result<qint64> deleteIds(Database &db, MessageTable table, const QList<qint64> &ids,
                         const std::function<void(qsizetype done)> &progress)
{
    // Any value but Queue reaches the archive, so a new MessageTable value would delete there
    // until it has a branch of its own.
    if (table == MessageTable::Queue)
        return QueueRepository(db).deleteIds(ids, progress);
    return ArchiveRepository(db).deleteIds(ids, progress);
}

Result<qint64> deleteAll(Database &db, MessageTable table)
{
    if (table == MessageTable::Queue)
        return QueueRepository(db).deleteAll();
    return ArchiveRepository(db).deleteAll();
}

} // namespace MessageDeletion
