#pragma once

#include "common/Result.h"
#include "store/Database.h"

#include <QList>
#include <QStringList>
#include <optional>
#include <vector>

// The recipient look-ups of the sent-archive export, on the address book
// (table Rubrica). Each finds, with one statement prepared at its first use
// and run again for every row, the contact with the lowest ID whose column
// equals the value (the columns' case-insensitive collation), and gives its
// fields (ContactRepository::recipientColumns()); an empty list when no
// contact matches.
class RecipientLookup {
public:
    using Fields = QList<std::optional<QString>>; // nullopt: NULL

    explicit RecipientLookup(Database &db) : m_db(&db) { }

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
    Result<Fields> find(int which, const QStringList &values);
    Database *m_db;
    std::vector<std::optional<Statement>> m_statements;
};
