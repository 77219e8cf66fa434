#pragma once

#include "addressbook/ContactSearchClause.h"
#include "common/Result.h"

#include <QList>
#include <functional>

class Database;

// The address book's deletions. The whole-list deletions first read the ids
// they will delete, so the question can count exactly what OK removes: rows
// added meanwhile (another user of a shared database) are not touched.
namespace ContactDeletion {

// Every contact's id, in the table's order.
Result<QList<qint64>> allIds(Database &db);
// The ids of the contacts matching the search, in the table's order.
Result<QList<qint64>> idsMatching(Database &db, const ContactSearchClause &where);

// Deletes the listed contacts in one transaction: all of them, or none when
// any statement fails (the engine's text is returned). Ids that no contact
// holds are passed over. Returns the number of rows deleted. `progress` gets
// the number of ids taken so far after each statement.
Result<qint64> deleteIds(Database &db, const QList<qint64> &ids,
                         const std::function<void(qsizetype done)> &progress = {});

} // namespace ContactDeletion
