#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

class Database;

// Column -> value of one fixture row; a null QVariant stores NULL.
using Values = QMap<QString, QVariant>;

// Inserts one fixture row with bound values and returns its ID. A failing
// insert ends the test process: the fixture itself is broken.
qint64 insertRow(Database &db, const QString &table, const Values &values);
