/*
 * Removes rows from a table the caller names, by ID or all at once, and reports how many went.
 * Both functions open a Transaction first and commit last, so an early return on an error leaves
 * the table as it was.
 */
#include "store/IdDeletion.h"

#include "common/TextHelpers.h"
#include "store/Database.h"

Result<qint64> deleteRowsById(Database &db, const QString &table, const QList<qint64> &ids,
                              const std::function<void(qsizetype done)> &progress)
{
    using R = Result<qint64>;
    if (ids.isEmpty())
        return R::ok(0);
    Transaction tx(db);
    if (!tx.begun())
        return R::fail(tx.begun().error());
    const QString prefix = QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ");
    qint64 deleted = 0;
    qsizetype done = 0;
    for (const IdMatchClause &clause : creaSQLID(ids)) {
        auto prepared = db.prepare(prefix + clause.sql);
        if (!prepared)
            return R::fail(prepared.error());
        Statement &st = prepared.value();
        for (qsizetype i = 0; i < clause.ids.size(); ++i)
            st.bind(int(i + 1), clause.ids.at(i));
        if (Status s = st.run(); !s)
            return R::fail(s.error());
        // The two totals differ: deleted counts rows that were there, done counts ids handled. A
        // clause of 3 ids matching 2 rows adds 2 and 3. The callback runs before the commit, so a
        // later failure undoes work already reported.
        deleted += db.changes();
        done += clause.ids.size();
        if (progress)
            progress(done);
    }
    if (Status s = tx.commit(); !s)
        return R::fail(s.error());
    return R::ok(deleted);
}

Result<qint64> deleteAllRows(Database &db, const QString &table)
{
    using R = Result<qint64>;
    Transaction tx(db);
    if (!tx.begun())
        return R::fail(tx.begun().error());
    if (Status s = db.run(QStringLiteral("DELETE FROM ") + table); !s)
        return R::fail(s.error());
    const qint64 deleted = db.changes();
    if (Status s = tx.commit(); !s)
        return R::fail(s.error());
    return R::ok(deleted);
}
