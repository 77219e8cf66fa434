/*
 * Turns rows of column and value pairs into INSERT and UPDATE statements on MessaggiDaInviare and
 * runs them as one unit. Column names are checked before the transaction opens, since they are
 * joined into the SQL text, while values go in as bound parameters. The update of a replaced row
 * comes first, then the inserts, then the caller's extra step, then the commit. Every failure
 * returns before that commit, so nothing of a broken send stays in the table.
 */
#include "compose/QueueRepository.h"

#include "store/Database.h"
#include "store/Schema.h"

namespace {

// Column names come from the program's own row builders; refuse anything that
// is not a queue column so no other text can reach the statement.
bool knownColumns(const QueueRow &row)
{
    for (const auto &v : row.values) {
        if (!Schema::queueColumns().contains(v.first, Qt::CaseInsensitive))
            return false;
    }
    // A row without columns is refused too: it would give an UPDATE with an empty SET list.
    return !row.values.isEmpty();
}

// Order counts as well as names, because values are bound by position: two rows with the same
// columns in another order need separate statements.
bool sameColumns(const QueueRow &a, const QueueRow &b)
{
    if (a.values.size() != b.values.size())
        return false;
    for (qsizetype i = 0; i < a.values.size(); ++i) {
        if (a.values.at(i).first != b.values.at(i).first)
            return false;
    }
    return true;
}

QString insertSql(const QueueRow &row)
{
    QStringList names, marks;
    for (const auto &v : row.values) {
        names << v.first;
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO MessaggiDaInviare (") + names.join(QStringLiteral(", "))
           + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The ID placeholder stands after the columns, so with 8 columns it is parameter 9.
QString updateSql(const QueueRow &row)
{
    QStringList sets;
    for (const auto &v : row.values)
        sets << v.first + QStringLiteral(" = ?");
    return QStringLiteral("UPDATE MessaggiDaInviare SET ") + sets.join(QStringLiteral(", "))
           + QStringLiteral(" WHERE ID = ?");
}

void bindValues(Statement &s, const QueueRow &row)
{
    // Parameter positions start at 1, not 0.
    int pos = 1;
    // A null QString is swapped for an empty one, so a column the row names is given empty text.
    for (const auto &v : row.values)
        s.bind(pos++, v.second.isNull() ? QStringLiteral("") : v.second);
}

} // namespace

QString QueueRepository::missingRowText()
{
    return QStringLiteral("Il messaggio in coda non esiste più: nessuna modifica è stata salvata.");
}

Result<QList<qint64>> QueueRepository::write(const QList<QueueRow> &rows, std::optional<qint64> replaceId,
                                             const std::function<Status()> &alsoInTransaction)
{
    using R = Result<QList<qint64>>;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Only the first row of a run with equal columns is looked up; the rows after it match a
        // neighbour that has already passed.
        if ((i == 0 || !sameColumns(rows.at(i - 1), rows.at(i))) && !knownColumns(rows.at(i)))
            return R::fail(QStringLiteral("Colonna sconosciuta nella coda dei messaggi."));
    }

    Transaction tx(m_db);
    if (!tx.begun())
        return R::fail(tx.begun().error());

    QList<qint64> ids;
    ids.reserve(rows.size());
    qsizetype first = 0;
    // Without rows replaceId has no effect, yet the extra step still runs and the commit follows.
    if (replaceId && !rows.isEmpty()) {
        auto stmt = m_db.prepare(updateSql(rows.first()));
        if (!stmt)
            return R::fail(stmt.error());
        bindValues(stmt.value(), rows.first());
        stmt.value().bind(int(rows.first().values.size()) + 1, *replaceId);
        if (Status s = stmt.value().run(); !s)
            return R::fail(s.error());
        // Sent or deleted meanwhile by another installation: inserting it
        // again could send the message twice.
        if (m_db.changes() == 0)
            return R::fail(missingRowText());
        ids << *replaceId;
        first = 1;
    }

    // The rows of one send share their columns: prepare once, rebind per row.
    const QueueRow *preparedFor = nullptr;
    Statement insert;
    for (qsizetype i = first; i < rows.size(); ++i) {
        const QueueRow &row = rows.at(i);
        if (!preparedFor || !sameColumns(*preparedFor, row)) {
            auto stmt = m_db.prepare(insertSql(row));
            if (!stmt)
                return R::fail(stmt.error());
            insert = stmt.take();
            preparedFor = &row;
        } else {
            // The statement has already run for the previous row, so it is reset before new values
            // are bound.
            insert.reset();
        }
        bindValues(insert, row);
        if (Status s = insert.run(); !s)
            return R::fail(s.error());
        // Read straight after the run, before the next insert replaces the value.
        ids << m_db.lastInsertId();
    }

    if (alsoInTransaction) {
        if (Status s = alsoInTransaction(); !s)
            return R::fail(s.error());
    }
    if (Status s = tx.commit(); !s)
        return R::fail(s.error());
    return R::ok(ids);
}
