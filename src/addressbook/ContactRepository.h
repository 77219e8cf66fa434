#pragma once

#include "addressbook/ContactListEntry.h"
#include "addressbook/ContactName.h"
#include "addressbook/ContactSearchClause.h"
#include "common/Result.h"

#include <QList>

class Database;

// Read side of the address book (table Rubrica).
class ContactRepository {
public:
    explicit ContactRepository(Database &db) : m_db(db) {}

    // The contacts matching the clause (all with an empty one), in the
    // table's order.
    Result<QList<ContactListEntry>> listEntries(const ContactSearchClause &where) const;

    // Names of the given contacts; ids that no contact holds are simply absent.
    Result<ContactNameMap> namesOf(const QList<qint64> &ids) const;
    // Names of every contact, in one statement.
    Result<ContactNameMap> allNames() const;

private:
    Database &m_db;
};
