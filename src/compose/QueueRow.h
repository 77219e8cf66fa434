#pragma once

#include <QList>
#include <QPair>
#include <QString>

// One row for the outgoing queue: the columns a kind fills, with their values.
// The other columns stay NULL.
struct QueueRow {
    QList<QPair<QString, QString>> values; // column name, text

    void set(const QString &column, const QString &value) { values.append({column, value}); }
    QString value(const QString &column) const
    {
        for (const auto &v : values) {
            if (v.first.compare(column, Qt::CaseInsensitive) == 0)
                return v.second;
        }
        return QString();
    }
};
