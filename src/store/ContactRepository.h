#pragma once

#include "common/Result.h"
#include "store/Contact.h"
#include "store/ContactListEntry.h"
#include "store/ContactName.h"
#include "store/Database.h"
#include "store/WordSearch.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class Database;

// The address book (table Rubrica): every statement on it. The callers keep
// the rules (checks, search clauses, which contacts a message kind takes) and
// the transactions that span several calls.
class ContactRepository {
public:
    explicit ContactRepository(Database &db) : m_db(db) { }

    // The contacts matching the clause (all with an empty one), in the
    // table's order.
    Result<QList<ContactListEntry>> listEntries(const WordSearch &where) const;

    // ---- One contact ----
    // The columns the contact form edits (Contact::columns(), formOrder); no
    // value when no contact has that ID.
    Result<std::optional<Contact>> find(qint64 id) const;
    // Inserts the form's columns (empty ones as '', never NULL) and
    // gives the new ID.
    Result<qint64> insert(const Contact &c);
    // Rewrites the form's columns of contact `id`; false when no
    // contact has that ID.
    Result<bool> update(qint64 id, const Contact &c);
    // Inserts a letter recipient's eight columns (empty ones as ''; the others
    // stay NULL) and gives the new ID.
    Result<qint64> insertPostal(const Contact &c);
    // The landline number ("" when it has none; NULL reads as ""); no value
    // when no contact has that ID.
    Result<std::optional<QString>> landlineOf(qint64 id) const;

    // ---- Ids and deletions ----
    // The ids of the contacts matching the clause (all with an empty one), in
    // the table's order.
    Result<QList<qint64>> ids(const WordSearch &where = {}) const;
    // Deletes the listed contacts in one transaction (see deleteRowsById).
    Result<qint64> deleteIds(const QList<qint64> &ids, const std::function<void(qsizetype done)> &progress = {});

    // ---- Contacts by id, for the compose pages ----
    // The listed contacts meeting `condition` (one of the callers' fixed
    // conditions, never input), one statement per id clause, in the
    // database's order within it: ID and the columns the grids take.
    Result<QList<Contact>> pick(const QList<qint64> &ids, const QString &condition) const;
    // One batch of handed-over contacts (at most one statement's worth of
    // ids) with a mobile number, or with a fax number: ID, the three names
    // and that number.
    Result<QList<Contact>> withMobile(const QList<qint64> &batch) const;
    Result<QList<Contact>> withFax(const QList<qint64> &batch) const;
    // One batch of handed-over contacts meeting `condition` (a caller's fixed
    // condition): ID, the names and the postal address.
    Result<QList<Contact>> withPostalAddress(const QList<qint64> &batch, const QString &condition) const;
    // E-mail addresses by ID of the listed contacts that have one, one
    // statement per id clause; `progress` gets the ids read so far after each.
    Result<QHash<qint64, QString>> emailAddressesOf(const QList<qint64> &ids,
                                                    const std::function<void(qsizetype done)> &progress = {}) const;

    // ---- The imports ----
    // IDs of the contacts holding a key, by key, lowest ID first.
    Result<QHash<QString, QList<qint64>>> keyedIds() const;
    // The two statements of an import run, prepared once and bound again for
    // every contact (empty values as '', never NULL). The caller holds the
    // transaction.
    class ImportWriter {
    public:
        // Inserts the import's columns (importOrder) and the key.
        Status insert(const Contact &c);
        // Rewrites the import's columns of contact `id` (the key stays).
        Status update(qint64 id, const Contact &c);

    private:
        friend class ContactRepository;
        ImportWriter(Statement insert, Statement update) : m_insert(std::move(insert)), m_update(std::move(update)) { }
        Statement m_insert;
        Statement m_update;
    };
    Result<ImportWriter> importWriter();

    // ---- The CSV export ----
    // Run both inside one read transaction, so the count is that of the rows.
    Result<qint64> count(const WordSearch &where) const;
    // The contacts matching the clause in ID order, their columns those of
    // recipientColumns().
    Result<Statement> exportRows(const WordSearch &where) const;

    // Names of the given contacts; ids that no contact holds are simply absent.
    Result<ContactNameMap> namesOf(const QList<qint64> &ids) const;
    // Contacts as a compose page's recipients, by ID, read once for a whole
    // reopened message: ID, the three names and the two numbers, one
    // statement per batch of ids; ids that no contact holds are absent.
    Result<QHash<qint64, Contact>> recipientsOf(const QList<qint64> &ids) const;
    // Names of every contact, in one statement.
    Result<ContactNameMap> allNames() const;

    // The columns of exportRows() and of RecipientLookup's fields (Contact's
    // exportOrder).
    static const QStringList &recipientColumns();

    // The statements whose column lists follow one of the orders of
    // Contact::columns() (the binds and reads rely on it), with that order
    // and whether the key follows them; a test checks each against the table.
    struct OrderedStatement {
        QString sql;
        int ContactColumn::*order;
        bool thenKey;
    };
    static QList<OrderedStatement> orderedStatements();

private:
    Database &m_db;
};
