#include "archive/MessageDeletion.h"

#include "store/Database.h"
#include "store/IdDeletion.h"

namespace MessageDeletion {

Result<qint64> deleteIds(Database &db, MessageTable table, const QList<qint64> &ids,
                         const std::function<void(qsizetype done)> &progress)
{
    return deleteRowsById(db, messageTableName(table), ids, progress);
}

Result<qint64> deleteAll(Database &db, MessageTable table)
{
    using R = Result<qint64>;
    Transaction tx(db);
    if (!tx.begun())
        return R::fail(tx.begun().error());
    if (Status s = db.run(QStringLiteral("DELETE FROM ") + messageTableName(table)); !s)
        return R::fail(s.error());
    const qint64 deleted = db.changes();
    if (Status s = tx.commit(); !s)
        return R::fail(s.error());
    return R::ok(deleted);
}

} // namespace MessageDeletion
