#pragma once

#include <QList>
#include <QPair>
#include <QString>

// One row for the outgoing queue: the columns a kind fills, with their values.
// The other columns stay NULL.
struct QueueRow {
    QList<QPair<QString, QString>> values; // column name, text

    void set(const QString &column, const QString &value) { values.append({column, value}); }
};
