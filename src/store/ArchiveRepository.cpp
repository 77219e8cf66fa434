/*
 * Builds and runs the SQL on MessaggiInviati: listing, single look-ups, inserting, deleting, and
 * the count and rows of an export. Values travel as bound marks, while table and column names are
 * joined into the text. The listing columns extend those of QueueRepository, so a change there
 * reaches this table's list too. Both export methods get their WHERE clause from exportCondition,
 * which keeps the count and the rows on the same selection. Errors come back in the Result or
 * Status and are not reported here.
 */
#include "store/ArchiveRepository.h"

#include "store/Database.h"
#include "store/IdDeletion.h"
#include "store/MessageReader.h"
#include "store/QueueRepository.h"
#include "store/Schema.h"

QString ArchiveRepository::listedColumns()
{
    // The two extra columns go at the end, so the queue's columns keep their positions in front.
    return QueueRepository::listedColumns() + QStringLiteral(", dtinvio, risultato");
}

Result<QList<SentMessage>> ArchiveRepository::list(const WordSearch &where) const
{
    using R = Result<QList<SentMessage>>;
    // A search that could not be built carries an error instead of a usable clause, so it is
    // turned away before any SQL is put together.
    if (where.failed())
        return R::fail(where.error);
    // The stored send time has no leading zeros, so its text does not sort by
    // time; the archiving order (ID) does.
    const QString sql = QStringLiteral("SELECT ") + listedColumns() + QStringLiteral(" FROM MessaggiInviati")
                        + where.sql + QStringLiteral(" ORDER BY tipomessaggio, ID DESC");
    return readMessages<SentMessage>(m_db, sql, where.values);
}

ListedWindow ArchiveRepository::listedWindow() const
{
    return ListedWindow(m_db, QStringLiteral("MessaggiInviati"), listedColumns(), true);
}

Result<std::optional<QString>> ArchiveRepository::sendResult(qint64 id) const
{
    using R = Result<std::optional<QString>>;
    auto prepared = m_db.prepare(QStringLiteral("SELECT risultato FROM MessaggiInviati WHERE ID = ?"));
    if (!prepared)
        return R::fail(prepared.error());
    Statement &st = prepared.value();
    st.bind(1, id);
    // A row whose risultato is NULL still gives a value, a null text; only a missing row gives
    // nullopt.
    if (st.next())
        return R::ok(st.isNull(0) ? QString() : st.text(0));
    // next() is false both at the end of the rows and on an error, so failed() has to tell them
    // apart before "no such message" is reported.
    if (st.failed())
        return R::fail(st.error());
    return R::ok(std::nullopt);
}

Status ArchiveRepository::insert(const SentMessage &m)
{
    const QStringList &columns = Schema::archiveColumns();
    QStringList marks;
    QVariantList values;
    // Marks and values grow in the same pass, so the n-th mark always belongs to the n-th column
    // of the schema's list.
    for (const QString &c : columns) {
        marks << QStringLiteral("?");
        values << m.value(c);
    }
    return m_db.run(QStringLiteral("INSERT INTO MessaggiInviati (%1) VALUES (%2)")
                        .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                    values);
}

Result<std::optional<SentMessage>> ArchiveRepository::lowest(const QList<qint64> &ids) const
{
    return lowestMessage<SentMessage>(m_db, QStringLiteral("MessaggiInviati"), QueueRepository::reopenedColumns(), ids);
}

Result<qint64> ArchiveRepository::deleteIds(const QList<qint64> &ids,
                                            const std::function<void(qsizetype done)> &progress)
{
    return deleteRowsById(m_db, QStringLiteral("MessaggiInviati"), ids, progress);
}

Result<qint64> ArchiveRepository::deleteAll() { return deleteAllRows(m_db, QStringLiteral("MessaggiInviati")); }
// ---- The sent-archive export's selection ----

namespace {

// " WHERE ..." for the selection, with its values in the order of the marks.
QString exportCondition(const ArchiveRepository::ExportSelection &selection, QVariantList &values)
{
    // The order of the terms is also the order of the values. Two kinds and a search give " WHERE
    // tipomessaggio IN (?, ?) AND (...)", with the two kinds first in `values` and the search's
    // values after them.
    QStringList terms;
    if (!selection.kinds.isEmpty()) {
        QStringList marks;
        for (const QString &kind : selection.kinds) {
            marks << QStringLiteral("?");
            values << kind;
        }
        terms << QStringLiteral("tipomessaggio IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (!selection.search.isEmpty()) {
        // The brackets keep an OR inside the search from escaping the AND with the kinds.
        terms << QLatin1Char('(') + selection.search.condition() + QLatin1Char(')');
        values += selection.search.values;
    }
    // Without kinds and search there is no clause at all, and the statement covers the whole
    // table.
    return terms.isEmpty() ? QString() : QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

} // namespace

Result<qint64> ArchiveRepository::exportCount(const ExportSelection &selection) const
{
    if (selection.search.failed())
        return Result<qint64>::fail(selection.search.error);
    QVariantList values;
    const QString sql = QStringLiteral("SELECT count(*) FROM MessaggiInviati") + exportCondition(selection, values);
    auto counted = m_db.scalar(sql, values);
    if (!counted)
        return Result<qint64>::fail(counted.error());
    return Result<qint64>::ok(counted.value().toLongLong());
}

Result<Statement> ArchiveRepository::exportRows(const ExportSelection &selection) const
{
    if (selection.search.failed())
        return Result<Statement>::fail(selection.search.error);
    QVariantList values;
    // Building this text also fills `values`, so they can be bound only afterwards.
    const QString sql
        = QStringLiteral("SELECT ") + selection.columns.join(QStringLiteral(", "))
          + QStringLiteral(" FROM MessaggiInviati") + exportCondition(selection, values)
          + (selection.byKind ? QStringLiteral(" ORDER BY tipomessaggio, ID") : QStringLiteral(" ORDER BY ID"));
    auto prepared = m_db.prepare(sql);
    // A failed prepare skips the binding and is returned as it is, with its error.
    if (prepared)
        prepared.value().bindAll(values);
    return prepared;
}
