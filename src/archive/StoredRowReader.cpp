/*
 * Fetches one message from the queue or the archive and returns the same type for both, converting
 * an archived message to QueuedMessage.
 */
#include "archive/StoredRowReader.h"

#include "store/ArchiveRepository.h"
#include "store/QueueRepository.h"

Result<std::optional<QueuedMessage>> StoredRowReader::lowest(Database &db, MessageTable table, const QList<qint64> &ids)
{
    if (table == MessageTable::Queue)
        return QueueRepository(db).lowest(ids);
    auto found = ArchiveRepository(db).lowest(ids);
    // A read error stays a failure, whereas finding no message is a success holding nullopt.
    if (!found)
        return Result<std::optional<QueuedMessage>>::fail(found.error());
    if (!found.value())
        return Result<std::optional<QueuedMessage>>::ok(std::nullopt);
    return Result<std::optional<QueuedMessage>>::ok(QueuedMessage(*found.value()));
}
