#pragma once

#include "archive/MessageRow.h"
#include "archive/SentSearchClause.h"
#include "common/Result.h"
#include "store/ContactName.h"
#include "store/SentMessage.h"

#include <QList>

class Database;

// One fill of an archive list: the messages, then the names of every contact
// they refer to in one go, then the rows.
namespace MessageListing {

// The names the records' recipients need, read once for the whole fill.
Result<ContactNameMap> namesFor(Database &db, const QList<SentMessage> &records);

Result<QList<MessageRow>> sent(Database &db, const SentSearchClause &where = {});
Result<QList<MessageRow>> queue(Database &db);

} // namespace MessageListing
