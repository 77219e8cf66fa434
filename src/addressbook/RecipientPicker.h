#pragma once

#include "common/Result.h"
#include "store/Contact.h"

#include <QList>
#include <QString>
#include <optional>

class Database;

// What the address-book picker of the compose pages takes from the contacts
// selected in its list (the list itself is the address book's, see
// ContactRepository::listEntries).
namespace RecipientPicker {

// The selection is read back in groups of exactly 50 ids.
QList<QList<qint64>> chunks(const QList<qint64> &selectedIds);

// Condition a contact must meet for the message kind ("SMS", "FAX",
// "POSTA"); no value for any other kind, which picks nothing.
std::optional<QString> kindCondition(const QString &kind);

// The selected contacts that carry what the kind needs, chunk by chunk, in
// the database's order within a chunk: ID and the columns the compose pages'
// grids take (ID, names, numbers, postal address).
Result<QList<Contact>> pick(Database &db, const QList<qint64> &selectedIds, const QString &kind);

} // namespace RecipientPicker
