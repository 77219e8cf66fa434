/*
 * Builds fixture rows through bound statements, either one row of any table or a whole queue of
 * SMS rows in a new database. A bad single row ends the process, while a failing queue row returns
 * false before the commit is reached.
 */
#include "TestRows.h"

#include "TestDatabase.h"

#include "common/DateCodes.h"
#include "store/Database.h"

#include <QDateTime>

#include <QStringList>
#include <QtGlobal>

qint64 insertRow(Database &db, const QString &table, const Values &values)
{
    QStringList columns, marks;
    QVariantList bound;
    // One pass fills all three lists, so names, marks and values stay in step. Keys a and b give
    // (a,b) VALUES (?,?), with a's value bound first.
    for (auto it = values.begin(); it != values.end(); ++it) {
        columns << it.key();
        marks << QStringLiteral("?");
        bound << it.value();
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    if (Status s = db.run(sql, bound); !s)
        qFatal("insert into %s: %s", qPrintable(table), qPrintable(s.error()));
    return db.lastInsertId();
}

bool makeSmsQueue(const QString &path, const QString &key, int rows, QStringList (*numbersOfRow)(int i))
{
    const auto db = createTestDatabase(path, key);
    Transaction tx(*db);
    for (int i = 1; i <= rows; ++i) {
        // Row 3 is stamped 09:00:03 and reads "messaggio 3"; its numbers share one column,
        // separated by semicolons.
        if (!db->run(
                QStringLiteral(
                    "INSERT INTO MessaggiDaInviare (dtcoda, tipomessaggio, SMSqualita, SMSmittente, SMSmessaggio, SMSdestinatario, DeliveryTime) "
                    "VALUES (?, 'SMS', 'SMSFast', 'Revo', ?, ?, '05/03/2024 10:00:00')"),
                {StoredTimestamp(QDateTime(QDate(2024, 3, 5), QTime(9, 0)).addSecs(i)),
                 QStringLiteral("messaggio %1").arg(i), numbersOfRow(i).join(QLatin1Char(';'))}))
            return false;
    }
    return bool(tx.commit());
}
