#include "archive/MessageListing.h"

#include "archive/ArchiveRepository.h"
#include "archive/MessageRows.h"
#include "archive/QueueListing.h"
#include "store/ContactRepository.h"

namespace {
// Beyond a few id batches, one pass over the address book is cheaper.
constexpr qsizetype NamesByIdLimit = 2000;
} // namespace

Result<ContactNameMap> MessageListing::namesFor(Database &db, const QList<MessageRecord> &records)
{
    const QList<qint64> ids = MessageRows::referencedContactIds(records);
    ContactRepository contacts(db);
    if (ids.size() > NamesByIdLimit)
        return contacts.allNames();
    return contacts.namesOf(ids);
}

namespace {

Result<QList<MessageRow>> rowsOf(Database &db, Result<QList<MessageRecord>> records, MessageGrid grid)
{
    using R = Result<QList<MessageRow>>;
    if (!records)
        return R::fail(records.error());
    auto names = MessageListing::namesFor(db, records.value());
    if (!names)
        return R::fail(names.error());
    return R::ok(MessageRows::build(records.value(), grid, names.value()));
}

} // namespace

Result<QList<MessageRow>> MessageListing::sent(Database &db, const SentSearchClause &where)
{
    return rowsOf(db, ArchiveRepository(db).list(where), MessageGrid::Sent);
}

Result<QList<MessageRow>> MessageListing::queue(Database &db)
{
    return rowsOf(db, QueueListing(db).list(), MessageGrid::Queue);
}
