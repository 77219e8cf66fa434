/*
 * Builds and runs the SQL that lets an archive list load just the rows it needs. kinds() gives the
 * groups and the highest ID; that ID goes back into keys(), ids() and from() as an upper bound, so
 * rows queued or archived later don't upset the counts. The kind test and the value bound for it
 * come from two helpers that must agree on whether a placeholder exists. Table and column names
 * are joined into the text, while kinds, ids and limits are bound. A database failure comes back
 * as a failed Result and drops the rows read so far.
 */
#include "store/ListedWindow.h"

#include "store/Database.h"
#include "store/MessageReader.h"

namespace {

// What kindTest() binds: the kind, or nothing for a NULL kind.
QVariantList kindValues(const QString &tipomessaggio)
{
    // kindTest() puts its placeholder before the ID ones, so the kind must be bound first. For a
    // null kind the list is empty and the ID bounds start at position 1.
    return tipomessaggio.isNull() ? QVariantList() : QVariantList{tipomessaggio};
}

// The statement must already be bound and must select ID first; with `withKinds` it must also
// select tipomessaggio second.
Result<QList<ListedWindow::Key>> readKeys(Statement &st, bool withKinds)
{
    using R = Result<QList<ListedWindow::Key>>;
    QList<ListedWindow::Key> keys;
    while (st.next())
        keys.append({st.integer(0), withKinds ? st.text(1) : QString()});
    // next() gives false both at the end and on an error. Without this test a read cut short would
    // pass as the whole list.
    if (st.failed())
        return R::fail(st.error());
    return R::ok(std::move(keys));
}

} // namespace

// A NULL kind has no value to compare with: it is tested apart, and binds nothing.
QString ListedWindow::kindTest(const QString &tipomessaggio) const
{
    // The choice rests on null, not on empty: a stored empty text is a kind of its own and goes
    // through the bound comparison.
    return tipomessaggio.isNull() ? QStringLiteral("tipomessaggio IS NULL") : QStringLiteral("tipomessaggio = ?");
}

Result<ListedWindow::Kinds> ListedWindow::kinds() const
{
    using R = Result<Kinds>;
    Kinds kinds;
    auto last = m_db.prepare(QStringLiteral("SELECT ID FROM ") + m_table + QStringLiteral(" ORDER BY ID DESC LIMIT 1"));
    if (!last)
        return R::fail(last.error());
    // An empty table gives no row and no error, so lastId stays 0.
    if (last.value().next())
        kinds.lastId = last.value().integer(0);
    else if (last.value().failed())
        return R::fail(last.value().error());
    // min and max compare exactly: they differ when a group's values differ in case.
    auto prepared = m_db.prepare(QStringLiteral("SELECT tipomessaggio, count(*), min(tipomessaggio COLLATE BINARY) IS "
                                                "NOT max(tipomessaggio COLLATE BINARY) FROM ")
                                 + m_table + QStringLiteral(" GROUP BY tipomessaggio ORDER BY tipomessaggio"));
    if (!prepared)
        return R::fail(prepared.error());
    Statement &st = prepared.value();
    // A group holding "FAX" and "Fax" has the exact minimum "FAX" and maximum "Fax", so the third
    // column is 1 and mixedCase is true. In the NULL group both are NULL, and IS NOT gives 0 where
    // != would give NULL.
    while (st.next())
        kinds.kinds.append({st.isNull(0) ? QString() : st.text(0), st.integer(1), st.integer(2) != 0});
    if (st.failed())
        return R::fail(st.error());
    return R::ok(std::move(kinds));
}

Result<Statement> ListedWindow::keyStatement(const QString &tipomessaggio, qint64 lastId, bool withKinds) const
{
    auto prepared = m_db.prepare(
        QStringLiteral("SELECT ID") + (withKinds ? QStringLiteral(", tipomessaggio") : QString())
        + QStringLiteral(" FROM ") + m_table + QStringLiteral(" WHERE ") + kindTest(tipomessaggio)
        + QStringLiteral(" AND ID <= ? ORDER BY ID") + (m_newestFirst ? QStringLiteral(" DESC") : QString()));
    // A failed prepare is returned as it is, so callers must test the result before they step it.
    if (prepared)
        prepared.value().bindAll(kindValues(tipomessaggio) << lastId);
    return prepared;
}

Result<QList<ListedWindow::Key>> ListedWindow::keys(const QString &tipomessaggio, qint64 lastId, bool withKinds) const
{
    auto prepared = keyStatement(tipomessaggio, lastId, withKinds);
    if (!prepared)
        return Result<QList<Key>>::fail(prepared.error());
    return readKeys(prepared.value(), withKinds);
}

Result<QList<qint64>> ListedWindow::ids(const QString &tipomessaggio, qint64 lastId, qsizetype expected) const
{
    using R = Result<QList<qint64>>;
    auto prepared = keyStatement(tipomessaggio, lastId, false);
    if (!prepared)
        return R::fail(prepared.error());
    Statement &st = prepared.value();
    QList<qint64> ids;
    // Only a capacity hint: a wrong `expected` doesn't change the result.
    ids.reserve(expected);
    while (st.next())
        ids.append(st.integer(0));
    if (st.failed())
        return R::fail(st.error());
    return R::ok(std::move(ids));
}

Result<QList<SentMessage>> ListedWindow::from(const QString &tipomessaggio, qint64 lastId, std::optional<qint64> after,
                                              int limit) const
{
    QString sql = QStringLiteral("SELECT ") + m_columns + QStringLiteral(" FROM ") + m_table + QStringLiteral(" WHERE ")
                  + kindTest(tipomessaggio) + QStringLiteral(" AND ID <= ?");
    // Pages continue from an ID, not an offset, so rows deleted between two calls don't shift the
    // next page. With IDs 9, 7 and 4, newest first and a limit of 2, the first call gives 9 and 7,
    // and the call with `after` 7 gives 4.
    if (after)
        sql += m_newestFirst ? QStringLiteral(" AND ID < ?") : QStringLiteral(" AND ID > ?");
    sql += QStringLiteral(" ORDER BY ID") + (m_newestFirst ? QStringLiteral(" DESC") : QString())
           + QStringLiteral(" LIMIT ?");
    // The values follow the order of the placeholders above: kind, lastId, `after` when given,
    // limit.
    QVariantList values = kindValues(tipomessaggio);
    values << lastId;
    if (after)
        values << *after;
    values << limit;
    return readMessages<SentMessage>(m_db, sql, values);
}

Result<QList<SentMessage>> ListedWindow::between(const QString &tipomessaggio, qint64 first, qint64 last) const
{
    QVariantList values = kindValues(tipomessaggio);
    // BETWEEN matches nothing when its first bound is the greater. On a newest-first list the ends
    // may come as 9 and 4; they are bound as 4 and 9.
    values << qMin(first, last) << qMax(first, last);
    return readMessages<SentMessage>(m_db,
                                     QStringLiteral("SELECT ") + m_columns + QStringLiteral(" FROM ") + m_table
                                         + QStringLiteral(" WHERE ") + kindTest(tipomessaggio)
                                         + QStringLiteral(" AND ID BETWEEN ? AND ? ORDER BY ID")
                                         + (m_newestFirst ? QStringLiteral(" DESC") : QString()),
                                     values);
}

Result<QList<SentMessage>> ListedWindow::byIds(const QList<qint64> &ids) const
{
    using R = Result<QList<SentMessage>>;
    QList<SentMessage> rows;
    if (ids.isEmpty())
        return R::ok(std::move(rows));
    // One statement runs per clause, and its ids are bound in the clause's own order. A failure in
    // a later batch also discards the rows of the earlier ones.
    for (const IdMatchClause &clause : creaSQLID(ids)) {
        QVariantList values;
        for (qint64 id : clause.ids)
            values << id;
        auto batch = readMessages<SentMessage>(m_db,
                                               QStringLiteral("SELECT ") + m_columns + QStringLiteral(" FROM ")
                                                   + m_table + QStringLiteral(" WHERE ") + clause.sql,
                                               values);
        if (!batch)
            return R::fail(batch.error());
        rows += batch.value();
    }
    return R::ok(std::move(rows));
}

Result<QList<ListedWindow::Key>> ListedWindow::searchKeys(const WordSearch &where) const
{
    using R = Result<QList<Key>>;
    // A search that could not be built is reported here, before its text reaches a statement.
    if (where.failed())
        return R::fail(where.error);
    // where.sql follows the table name directly, so it must bring its own leading space and WHERE.
    // DESC applies to ID alone: the kinds stay ascending in both directions.
    auto prepared = m_db.prepare(QStringLiteral("SELECT ID, tipomessaggio FROM ") + m_table + where.sql
                                 + QStringLiteral(" ORDER BY tipomessaggio, ID")
                                 + (m_newestFirst ? QStringLiteral(" DESC") : QString()));
    if (!prepared)
        return R::fail(prepared.error());
    Statement &st = prepared.value();
    st.bindAll(where.values);
    return readKeys(st, true);
}
