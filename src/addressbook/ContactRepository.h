#pragma once

#include "addressbook/ContactListEntry.h"
#include "addressbook/ContactName.h"
#include "addressbook/ContactSearchClause.h"
#include "common/Result.h"
#include "store/Database.h"

#include <QList>
#include <QStringList>
#include <optional>
#include <vector>

class Database;

// Read side of the address book (table Rubrica).
class ContactRepository {
public:
    explicit ContactRepository(Database &db) : m_db(db) { }

    // The contacts matching the clause (all with an empty one), in the
    // table's order.
    Result<QList<ContactListEntry>> listEntries(const ContactSearchClause &where) const;

    // Names of the given contacts; ids that no contact holds are simply absent.
    Result<ContactNameMap> namesOf(const QList<qint64> &ids) const;
    // Names and numbers of the given contacts, one statement per batch of
    // ids; ids that no contact holds are absent.
    Result<ContactRecipientMap> recipientsOf(const QList<qint64> &ids) const;
    // Names of every contact, in one statement.
    Result<ContactNameMap> allNames() const;

    // ---- Recipient look-ups of the sent-archive export ----
    // Each finds, with one statement prepared at its first use and run again
    // for every row, the contact with the lowest ID whose column equals the
    // value (the columns' case-insensitive collation), and gives its 13
    // fields (recipientColumns()); an empty list when no contact matches.
    class RecipientLookup {
    public:
        using Fields = QList<std::optional<QString>>; // nullopt: NULL

        Result<Fields> byMobile(const QString &number);
        Result<Fields> byFax(const QString &number);
        Result<Fields> byMobileOrLandline(const QString &number);
        Result<Fields> byCompany(const QString &ragionesociale);
        Result<Fields> byNameAndSurname(const QString &nome, const QString &cognome);
        Result<Fields> byName(const QString &nome);
        Result<Fields> bySurname(const QString &cognome);

        // The statements, in the order above (for their query plans).
        static QStringList statements();

    private:
        friend class ContactRepository;
        explicit RecipientLookup(Database &db) : m_db(&db) { }
        Result<Fields> find(int which, const QStringList &values);
        Database *m_db;
        std::vector<std::optional<Statement>> m_statements;
    };
    static const QStringList &recipientColumns();
    RecipientLookup recipientLookup() const { return RecipientLookup(m_db); }

private:
    Database &m_db;
};
