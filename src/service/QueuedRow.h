#pragma once

#include <QHash>
#include <QString>

// One queued row read into memory before the walk: the walk deletes rows from
// the table it came from, so it must not read them through an open query. The
// copy is also what is archived: it is what was sent.
struct QueuedRow {
    qint64 id = 0;
    QHash<QString, QString> columns; // lower-case column name -> text (Null as a null QString)
    QString value(const QString &column) const { return columns.value(column.toLower()); }
};
