#include "TestRows.h"

#include "store/Database.h"

#include <QStringList>
#include <QtGlobal>

qint64 insertRow(Database &db, const QString &table, const Values &values)
{
    QStringList columns, marks;
    QVariantList bound;
    for (auto it = values.begin(); it != values.end(); ++it) {
        columns << it.key();
        marks << QStringLiteral("?");
        bound << it.value();
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    if (Status s = db.run(sql, bound); !s)
        qFatal("insert into %s: %s", qPrintable(table), qPrintable(s.error()));
    return db.lastInsertId();
}
