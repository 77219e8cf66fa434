#pragma once

#include <QList>
#include <QPair>
#include <QString>

// What a send writes of a queued message (QueuedMessage): the columns its
// kind fills, in order, with their values. The other columns stay NULL.
struct QueueRow {
    QList<QPair<QString, QString>> values; // column name, text

    void set(const QString &column, const QString &value) { values.append({column, value}); }
};
