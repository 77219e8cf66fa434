/*
 * Loads the messages of one list, resolves the contact names they mention and builds the display
 * rows. Both lists meet in rowsOf(), for which queue() first converts its messages to the sent
 * type. The first step that fails ends the fill, and its error is returned in place of any rows.
 */
#include "archive/MessageListing.h"

#include "archive/MessageRows.h"
#include "store/ArchiveRepository.h"
#include "store/ContactRepository.h"
#include "store/QueueRepository.h"

namespace {
// Beyond a few id batches, one pass over the address book is cheaper.
constexpr qsizetype NamesByIdLimit = 2000;
} // namespace

Result<ContactNameMap> MessageListing::namesFor(Database &db, const QList<SentMessage> &records)
{
    const QList<qint64> ids = MessageRows::referencedContactIds(records);
    ContactRepository contacts(db);
    // With exactly 2000 ids the names are still read by id; from 2001 on the whole address book is
    // read, and the map may then hold contacts that no record mentions.
    if (ids.size() > NamesByIdLimit)
        return contacts.allNames();
    return contacts.namesOf(ids);
}

namespace {

// Takes the result rather than the list, so callers can pass a failed query straight in and the
// error is forwarded here.
Result<QList<MessageRow>> rowsOf(Database &db, Result<QList<SentMessage>> records, MessageGrid grid)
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
    auto queued = QueueRepository(db).listed();
    if (!queued)
        return rowsOf(db, Result<QList<SentMessage>>::fail(queued.error()), MessageGrid::Queue);
    // The rows are built alike for both lists; a queued message has no send
    // time or answer.
    QList<SentMessage> records;
    records.reserve(queued.value().size());
    for (QueuedMessage &m : queued.value()) {
        SentMessage r;
        // Moves the shared base part into the new record and leaves the fields that only a sent
        // message has at their defaults. The source list is used up afterwards.
        static_cast<QueuedMessage &>(r) = std::move(m);
        records.append(std::move(r));
    }
    return rowsOf(db, Result<QList<SentMessage>>::ok(std::move(records)), MessageGrid::Queue);
}
