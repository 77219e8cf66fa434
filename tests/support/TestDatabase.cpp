/*
 * Opens a new keyed database and creates the schema in it, ending the process on any failure, so
 * callers need no check; emptying tables reports failure instead.
 */
#include "TestDatabase.h"

#include "store/Database.h"
#include "store/Schema.h"

#include <QtGlobal>

std::shared_ptr<Database> createTestDatabase(const QString &path, const QString &key)
{
    auto db = Database::open(path, key, true);
    if (!db)
        qFatal("cannot create %s: %s", qPrintable(path), qPrintable(db.error()));
    if (Status s = Schema::createAll(*db.value()); !s)
        qFatal("cannot create the tables of %s: %s", qPrintable(path), qPrintable(s.error()));
    return db.value();
}

bool emptyTables(Database &db, const QStringList &tables)
{
    for (const QString &table : tables) {
        // A table name cannot be a bound value, so it is joined into the statement.
        if (Status s = db.exec(QStringLiteral("DELETE FROM ") + table); !s) {
            qWarning("cannot empty %s: %s", qPrintable(table), qPrintable(s.error()));
            return false;
        }
    }
    return true;
}
