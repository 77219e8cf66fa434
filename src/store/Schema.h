#pragma once

#include "common/Result.h"

#include <QStringList>

class Database;

// The tables of the program's database file.
namespace Schema {

// Columns of each table, without the ID key, in the table's order.
const QStringList &contactColumns(); // Rubrica
const QStringList &queueColumns(); // MessaggiDaInviare
const QStringList &archiveColumns(); // MessaggiInviati: the queue's columns, dtinvio, risultato
// Queue-only columns of the shared queue: who holds a row while it is being
// sent (ClaimedBy, ClaimedAt) and which installation queued it (QueuedBy).
const QStringList &claimColumns();

// Creates every table of a new database (the template).
Status createAll(Database &db);

// Brings an existing database up to date: adds the sender-address table, the
// message tables' later columns and the address book's look-up indexes where
// missing, each probed on its own, all in one transaction. An up-to-date file
// is not written at all.
Status upgrade(Database &db);

} // namespace Schema
