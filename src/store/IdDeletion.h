#pragma once

#include "common/Result.h"

#include <QList>
#include <QString>
#include <functional>

class Database;

// Deletes the rows of `table` whose ID is listed, in one transaction: all of
// them, or none when any statement fails (the engine's text is returned).
// The ids go in bound batches (creaSQLID), one statement each; `progress`
// gets the number of ids taken so far after each statement. Ids that no row
// holds are passed over. Returns the number of rows deleted. `table` is one
// of the program's own table names, never outside text.
Result<qint64> deleteRowsById(Database &db, const QString &table, const QList<qint64> &ids,
                              const std::function<void(qsizetype done)> &progress = {});

// Deletes every row of `table` in one transaction and gives their number.
// `table` is one of the program's own table names.
Result<qint64> deleteAllRows(Database &db, const QString &table);
