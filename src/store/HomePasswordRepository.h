#pragma once

#include "common/Result.h"

#include <QString>

class Database;

// The start-up password digest (table Dati, column homepassword, one row):
// every statement on it. The caller keeps the rules (the marker of no
// password, when it is written).
class HomePasswordRepository {
public:
    explicit HomePasswordRepository(Database &db) : m_db(db) { }

    // The stored value: the first row's, empty for no row or NULL.
    Result<QString> read() const;
    // Replaces the rows by one holding `value`, in one transaction: on any
    // failure the rows stay as they were.
    Status replace(const QString &value);

private:
    Database &m_db;
};
