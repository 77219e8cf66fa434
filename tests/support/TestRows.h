#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;

// Column -> value of one fixture row; a null QVariant stores NULL.
using Values = QMap<QString, QVariant>;

// Inserts one fixture row with bound values and returns its ID. A failing
// insert ends the test process: the fixture itself is broken.
qint64 insertRow(Database &db, const QString &table, const Values &values);

// A fresh database file at `path` with the schema and `rows` queued SMS
// rows, written in one transaction: row i (from 1) queued i seconds after
// 5 March 2024 09:00, text "messaggio i", the numbers `numbersOfRow(i)`.
bool makeSmsQueue(const QString &path, const QString &key, int rows, QStringList (*numbersOfRow)(int i));
