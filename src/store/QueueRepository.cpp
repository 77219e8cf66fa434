/*
 * Runs the statements on the table MessaggiDaInviare: writing and replacing rows, reading them for
 * the list or whole, handling claims, and deleting. write() checks the column names before they
 * are joined into the SQL, then does its work in one transaction of its own. The reads match
 * columns to message fields by name. Apart from setClaim(), the methods that change a claimed row
 * test ID and ClaimedBy in the same statement and learn from the change count whether the holder
 * still had the row. They start no transaction themselves.
 */
#include "store/QueueRepository.h"

#include "common/Settings.h"
#include "store/Database.h"
#include "store/IdDeletion.h"
#include "store/MessageReader.h"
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
    // A row without values is refused too; otherwise the INSERT would queue a message holding
    // nothing but QueuedBy.
    return !row.values.isEmpty();
}

// Names are compared in order and with their case, because bindValues() fills the placeholders by
// position: the same columns in another order need another statement.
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

// The placeholders stand in the order of row.values with QueuedBy last, the order bindValues()
// relies on. Two values a and b give (a, b, QueuedBy) VALUES (?, ?, ?).
QString insertSql(const QueueRow &row)
{
    QStringList names, marks;
    for (const auto &v : row.values) {
        names << v.first;
        marks << QStringLiteral("?");
    }
    // The installation that queued the row goes with it (see bindValues).
    names << QStringLiteral("QueuedBy");
    marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO MessaggiDaInviare (") + names.join(QStringLiteral(", "))
           + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Columns the row doesn't name keep their stored values. The ID placeholder comes after QueuedBy,
// and the caller binds it, not bindValues().
QString updateSql(const QueueRow &row)
{
    QStringList sets;
    for (const auto &v : row.values)
        sets << v.first + QStringLiteral(" = ?");
    sets << QStringLiteral("QueuedBy = ?");
    return QStringLiteral("UPDATE MessaggiDaInviare SET ") + sets.join(QStringLiteral(", "))
           + QStringLiteral(" WHERE ID = ?");
}

void bindValues(Statement &s, const QueueRow &row)
{
    int pos = 1;
    // A null QString would bind NULL, so it is turned into an empty text and the named columns
    // never receive NULL from here.
    for (const auto &v : row.values)
        s.bind(pos++, v.second.isNull() ? QStringLiteral("") : v.second);
    // The sending installation reads the row's attachment paths on its own
    // disk: it is told when a row came from elsewhere.
    static const QString installation = Settings::installationId();
    // After the loop `pos` is the number of values plus one, the place of QueuedBy. The identifier
    // is read once per process, on the first row bound.
    s.bind(pos, installation);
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
    // Only a row whose columns differ from those of the row before is tested; for layouts A, A, B,
    // A these are rows 0, 2 and 3. This happens before the transaction, so a refused row takes no
    // write lock.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if ((i == 0 || !sameColumns(rows.at(i - 1), rows.at(i))) && !knownColumns(rows.at(i)))
            return R::fail(QStringLiteral("Colonna sconosciuta nella coda dei messaggi."));
    }

    // From here on, each early return leaves the transaction uncommitted, and its destructor rolls
    // everything back.
    Transaction tx(m_db);
    if (!tx.begun())
        return R::fail(tx.begun().error());

    QList<qint64> ids;
    ids.reserve(rows.size());
    qsizetype first = 0;
    // Without rows there is nothing to put in place of the old one, so replaceId is passed over;
    // the callback and the commit still follow.
    if (replaceId && !rows.isEmpty()) {
        auto stmt = m_db.prepare(updateSql(rows.first()));
        if (!stmt)
            return R::fail(stmt.error());
        bindValues(stmt.value(), rows.first());
        // With three values, these take positions 1 to 3, QueuedBy takes 4 and the ID 5.
        stmt.value().bind(int(rows.first().values.size()) + 2, *replaceId);
        // An UPDATE that matches no row still succeeds, so the change count must be read as well.
        // SQLite counts matched rows even when their values stay the same, so 0 means the row is
        // gone.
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
            // SQLite refuses new values on a statement that has run and was not reset. Each
            // position is bound again below, so nothing of the previous row remains.
            insert.reset();
        }
        bindValues(insert, row);
        if (Status s = insert.run(); !s)
            return R::fail(s.error());
        // Must be read before the next insert on this handle, which would overwrite it. The IDs
        // end up in the order of `rows`.
        ids << m_db.lastInsertId();
    }

    // The callback's changes join this transaction only if made on the same handle. It must not
    // call write() or the deletions there: they begin a transaction of their own, and SQLite does
    // not nest BEGIN.
    if (alsoInTransaction) {
        if (Status s = alsoInTransaction(); !s)
            return R::fail(s.error());
    }
    if (Status s = tx.commit(); !s)
        return R::fail(s.error());
    return R::ok(ids);
}

// ---- Reads ----

Result<qint64> QueueRepository::count() const
{
    auto value = m_db.scalar(QStringLiteral("SELECT count(*) as conteggio FROM MessaggiDaInviare"));
    if (!value)
        return Result<qint64>::fail(value.error());
    return Result<qint64>::ok(value.value().toLongLong());
}

QString QueueRepository::listedColumns()
{
    return QStringLiteral("ID, tipomessaggio, IDUtente, SMSqualita, SMSdestinatario, SMSmessaggio, FAXdestinatario, "
                          "FAXelencofiles, PHONEDestinatario, PHONEElencofiles, POSTATestoLettera");
}

Result<QList<QueuedMessage>> QueueRepository::listed() const
{
    return readMessages<QueuedMessage>(m_db,
                                       QStringLiteral("SELECT ") + listedColumns()
                                           + QStringLiteral(" FROM MessaggiDaInviare ORDER BY tipomessaggio, ID"));
}

ListedWindow QueueRepository::listedWindow() const
{
    // `false` lists the oldest first, matching the order of listed(). The window keeps a reference
    // to the database, which must outlive it.
    return ListedWindow(m_db, QStringLiteral("MessaggiDaInviare"), listedColumns(), false);
}

Result<QList<QueuedMessage>> QueueRepository::all() const
{
    return readMessages<QueuedMessage>(m_db, QStringLiteral("SELECT * FROM MessaggiDaInviare"));
}

Result<std::optional<QueuedMessage>> QueueRepository::one(qint64 id) const
{
    using R = Result<std::optional<QueuedMessage>>;
    auto read = readMessages<QueuedMessage>(m_db, QStringLiteral("SELECT * FROM MessaggiDaInviare WHERE ID = ?"), {id});
    if (!read)
        return R::fail(read.error());
    // No row is a normal answer, not a failure: callers must tell nullopt from an error.
    if (read.value().isEmpty())
        return R::ok(std::nullopt);
    return R::ok(read.value().first());
}

QString QueueRepository::reopenedColumns()
{
    // ID must stay first: lowestMessage() compares column 0 with the ID found so far.
    return QStringLiteral(
        "ID, DeliveryTime, IDUtente, tipomessaggio, SMSqualita, SMSmittente, SMSmessaggio, SMSdestinatario, "
        "FAXdestinatario, FAXelencofiles, POSTAxmlDestinatari, POSTAFileNamesStr, POSTAmittenteLettera, "
        "POSTATestoLettera, POSTAfronteRetro, POSTAcolori, POSTAindirizzoMitLettera, POSTAcapMitLettera, "
        "POSTAcittaMitLettera, POSTAprovinciaMitLettera, POSTAstatoMitLettera");
}

Result<std::optional<QueuedMessage>> QueueRepository::lowest(const QList<qint64> &ids) const
{
    // Each batch of ids yields its own lowest row, and the smallest of them wins: 40 from one and
    // 12 from another give 12. NULL columns read as empty texts here, while one() leaves them
    // null.
    return lowestMessage<QueuedMessage>(m_db, QStringLiteral("MessaggiDaInviare"), reopenedColumns(), ids);
}

// ---- Claims of the transmission ----

Result<std::optional<QueueRepository::ClaimHolder>> QueueRepository::claimOf(qint64 id) const
{
    using R = Result<std::optional<ClaimHolder>>;
    auto stmt = m_db.prepare(QStringLiteral("SELECT ClaimedBy, ClaimedAt FROM MessaggiDaInviare WHERE ID = ?"));
    if (!stmt)
        return R::fail(stmt.error());
    Statement &s = stmt.value();
    s.bind(1, id);
    // A false next() means either an error or no such row, and the two must not be mixed up: the
    // first is a failure, the second nullopt. A row nobody claims still gives a ClaimHolder, with
    // null texts.
    if (!s.next())
        return s.failed() ? R::fail(s.error()) : R::ok(std::nullopt);
    ClaimHolder holder{s.text(0), s.text(1)};
    s.reset();
    return R::ok(std::move(holder));
}

Status QueueRepository::setClaim(qint64 id, const QString &holder, const QString &at)
{
    // Success says nothing about the row: an ID that is no longer queued changes nothing and is no
    // error.
    return m_db.run(QStringLiteral("UPDATE MessaggiDaInviare SET ClaimedBy = ?, ClaimedAt = ? WHERE ID = ?"),
                    {holder, at, id});
}

Result<bool> QueueRepository::renewClaim(qint64 id, const QString &holder, const QString &at)
{
    if (Status r = m_db.run(QStringLiteral("UPDATE MessaggiDaInviare SET ClaimedAt = ? WHERE ID = ? AND ClaimedBy = ?"),
                            {at, id, holder});
        !r)
        return Result<bool>::fail(r.error());
    // A null `holder` also gives false, since in SQL a comparison with NULL is never true.
    return Result<bool>::ok(m_db.changes() == 1);
}

namespace {

// The statement has run by the time the body starts, as it is evaluated as an argument. The count
// belongs to the last change on the handle, so nothing else may write in between.
Result<bool> changedOne(Database &db, const Status &s)
{
    if (!s)
        return Result<bool>::fail(s.error());
    return Result<bool>::ok(db.changes() == 1);
}

// The column name is one of two fixed names, never outside text.
QString numberColumnOf(const QString &numberColumn)
{
    // Any name other than PHONEDestinatario falls back to SMSdestinatario, so the caller's text
    // never enters the SQL.
    return numberColumn == QLatin1String("PHONEDestinatario") ? QStringLiteral("PHONEDestinatario")
                                                              : QStringLiteral("SMSdestinatario");
}

} // namespace

Result<bool> QueueRepository::recordAnswer(qint64 id, const QString &holder, const QString &at,
                                           const QString &numberColumn, const QString &numbers, const QString &ids,
                                           const QString &answers)
{
    // A single UPDATE keeps the remaining numbers, their ids and the recorded answers in step:
    // either all change or none. ClaimedBy is left alone, so the holder keeps the row for its next
    // number.
    return changedOne(m_db,
                      m_db.run(QStringLiteral("UPDATE MessaggiDaInviare SET %1 = ?, IDUtente = ?, "
                                              "RisposteRicevute = ?, ClaimedAt = ? WHERE ID = ? AND ClaimedBy = ?")
                                   .arg(numberColumnOf(numberColumn)),
                               {numbers, ids, answers, at, id, holder}));
}

Result<bool> QueueRepository::removeClaimed(qint64 id, const QString &holder)
{
    // If another holder has taken the row over, the DELETE matches nothing and the result is
    // false.
    return changedOne(m_db, m_db.run(QStringLiteral("DELETE FROM MessaggiDaInviare WHERE ID = ? AND ClaimedBy = ?"),
                                     {id, holder}));
}

Result<bool> QueueRepository::releaseClaimed(qint64 id, const QString &holder)
{
    // The other columns stay as they are, RisposteRicevute included; narrowAndRelease() clears
    // that one.
    return changedOne(
        m_db,
        m_db.run(QStringLiteral(
                     "UPDATE MessaggiDaInviare SET ClaimedBy = NULL, ClaimedAt = NULL WHERE ID = ? AND ClaimedBy = ?"),
                 {id, holder}));
}

Result<bool> QueueRepository::narrowAndRelease(qint64 id, const QString &holder, const QString &numberColumn,
                                               const QString &numbers, const QString &ids)
{
    // The WHERE clause sees the row as it was, so ClaimedBy can be tested and set to NULL in one
    // statement. After success the holder no longer matches, and a second call gives false.
    return changedOne(m_db, m_db.run(QStringLiteral("UPDATE MessaggiDaInviare SET %1 = ?, IDUtente = ?, "
                                                    "RisposteRicevute = NULL, ClaimedBy = NULL, ClaimedAt = NULL "
                                                    "WHERE ID = ? AND ClaimedBy = ?")
                                         .arg(numberColumnOf(numberColumn)),
                                     {numbers, ids, id, holder}));
}

// ---- Deletions ----

Result<qint64> QueueRepository::deleteIds(const QList<qint64> &ids, const std::function<void(qsizetype done)> &progress)
{
    // Opens its own transaction, so it must not be called while one is open on this handle.
    return deleteRowsById(m_db, QStringLiteral("MessaggiDaInviare"), ids, progress);
}

Result<qint64> QueueRepository::deleteAll() { return deleteAllRows(m_db, QStringLiteral("MessaggiDaInviare")); }
