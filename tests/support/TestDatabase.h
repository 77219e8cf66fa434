#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class Database;

// The key of a test's own database files.
inline QString testDatabaseKey() { return QStringLiteral("chiave-di-prova"); }

// A new database file at `path`, keyed with `key`, holding every table of the
// program, all empty. A file that cannot be made ends the test process: the
// fixture itself is broken.
std::shared_ptr<Database> createTestDatabase(const QString &path, const QString &key = testDatabaseKey());

// Empties these tables, between test functions.
[[nodiscard]] bool emptyTables(Database &db, const QStringList &tables);
