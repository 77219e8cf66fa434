#include "addressbook/ContactDeletion.h"

#include "common/TextHelpers.h"
#include "store/Database.h"

namespace ContactDeletion {

namespace {

const char *SelectIds = "SELECT ID FROM Rubrica";
const char *DeleteIds = "DELETE FROM Rubrica WHERE ";

Result<QList<qint64>> readIds(Database &db, const QString &sql, const QVariantList &values)
{
    using R = Result<QList<qint64>>;
    auto prepared = db.prepare(sql);
    if (!prepared)
        return R::fail(prepared.error());
    Statement &st = prepared.value();
    st.bindAll(values);
    QList<qint64> ids;
    while (st.next())
        ids << st.integer(0);
    if (st.failed())
        return R::fail(st.error());
    return R::ok(std::move(ids));
}

} // namespace

Result<QList<qint64>> allIds(Database &db)
{
    return readIds(db, QString::fromLatin1(SelectIds) + QStringLiteral(" ORDER BY ID"), {});
}

Result<QList<qint64>> idsMatching(Database &db, const ContactSearchClause &where)
{
    if (where.failed())
        return Result<QList<qint64>>::fail(where.error);
    return readIds(db, QString::fromLatin1(SelectIds) + where.sql + QStringLiteral(" ORDER BY ID"), where.values);
}

Result<qint64> deleteIds(Database &db, const QList<qint64> &ids, const std::function<void(qsizetype done)> &progress)
{
    using R = Result<qint64>;
    if (ids.isEmpty())
        return R::ok(0);
    Transaction tx(db);
    if (!tx.begun())
        return R::fail(tx.begun().error());
    qint64 deleted = 0;
    qsizetype done = 0;
    for (const IdMatchClause &clause : creaSQLID(ids)) {
        auto prepared = db.prepare(QString::fromLatin1(DeleteIds) + clause.sql);
        if (!prepared)
            return R::fail(prepared.error());
        Statement &st = prepared.value();
        for (qsizetype i = 0; i < clause.ids.size(); ++i)
            st.bind(int(i + 1), clause.ids.at(i));
        if (Status s = st.run(); !s)
            return R::fail(s.error());
        deleted += db.changes();
        done += clause.ids.size();
        if (progress)
            progress(done);
    }
    if (Status s = tx.commit(); !s)
        return R::fail(s.error());
    return R::ok(deleted);
}

} // namespace ContactDeletion
