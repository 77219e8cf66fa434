#include "addressbook/ContactDeletion.h"

#include "common/TextHelpers.h"
#include "store/Database.h"
#include "store/IdDeletion.h"

namespace ContactDeletion {

namespace {

const char *SelectIds = "SELECT ID FROM Rubrica";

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
    return deleteRowsById(db, QStringLiteral("Rubrica"), ids, progress);
}

} // namespace ContactDeletion
