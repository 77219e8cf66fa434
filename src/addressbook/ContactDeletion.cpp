/*
 * Hands the listing and deleting of contacts to a ContactRepository made for each call, and
 * returns a failed search clause's error before the database is asked anything.
 */
#include "addressbook/ContactDeletion.h"

#include "store/ContactRepository.h"

namespace ContactDeletion {

Result<QList<qint64>> allIds(Database &db) { return ContactRepository(db).ids(); }

Result<QList<qint64>> idsMatching(Database &db, const ContactSearchClause &where)
{
    if (where.failed())
        return Result<QList<qint64>>::fail(where.error);
    return ContactRepository(db).ids(where);
}

Result<qint64> deleteIds(Database &db, const QList<qint64> &ids, const std::function<void(qsizetype done)> &progress)
{
    return ContactRepository(db).deleteIds(ids, progress);
}

} // namespace ContactDeletion
