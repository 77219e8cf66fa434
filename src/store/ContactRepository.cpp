/*
 * Reads and writes the address book table Rubrica for the contact lists, the contact form, the
 * compose pages, the imports and the CSV export. Searches go through searchInIdOrder, look-ups of
 * many IDs run in the batches creaSQLID makes, and single rows come through firstById. Most writes
 * bind their fields through bindColumns, whose order must be that of the columns in the SQL text.
 * Methods that collect rows drop what they have gathered when a read fails and return the error
 * alone.
 */
#include "store/ContactRepository.h"

#include "common/TextHelpers.h"
#include "store/Database.h"
#include "store/IdDeletion.h"
#include "store/MessageReader.h"

#include <functional>

namespace {

// listEntries reads these columns by number, 0 to 11, so a change of order here must be made there
// as well.
const char *ListContacts
    = "SELECT ID, nome, cognome, ragionesociale, numerocellulare, numerofax, indirizzo, cap, citta, "
      "provincia, indirizzoemail, numerotelefonofisso FROM Rubrica";
// Kept without a WHERE so that it serves twice: allNames runs it as it stands, and namesOf has
// forEachBatch add the id clause. Both read the columns by position.
const char *ContactNames = "SELECT ID, ragionesociale, nome, cognome FROM Rubrica";

Status readNames(Statement &st, ContactNameMap &names)
{
    while (st.next())
        names.insert(st.integer(0), ContactName{st.text(1), st.text(2), st.text(3)});
    // The loop also stops on an error; without this check a partly filled map would pass as
    // complete.
    if (st.failed())
        return Status::fail(st.error());
    return Status::ok();
}

// `select` restricted by the search, in ID order, its values bound.
Result<Statement> searchInIdOrder(Database &db, const QString &select, const WordSearch &where)
{
    if (where.failed())
        return Result<Statement>::fail(where.error);
    // The search's text follows the table name directly, so it has to bring its own " WHERE"; an
    // empty one selects every contact. ORDER BY can only come after it.
    auto prepared = db.prepare(select + where.sql + QStringLiteral(" ORDER BY ID"));
    if (prepared)
        prepared.value().bindAll(where.values);
    return prepared;
}

} // namespace

Result<QList<ContactListEntry>> ContactRepository::listEntries(const WordSearch &where) const
{
    using R = Result<QList<ContactListEntry>>;
    auto prepared = searchInIdOrder(m_db, QString::fromLatin1(ListContacts), where);
    if (!prepared)
        return R::fail(prepared.error());
    // Taken out of the Result, so the statement belongs to this method and ends with it.
    Statement st = prepared.take();
    QList<ContactListEntry> entries;
    while (st.next()) {
        ContactListEntry e;
        e.id = st.integer(0);
        e.nome = st.text(1);
        e.cognome = st.text(2);
        e.ragionesociale = st.text(3);
        e.hasMobile = st.hasText(4);
        e.hasFax = st.hasText(5);
        // All four parts are needed: a contact with street, postcode and town but no province has
        // no postal address. The country (stato) is not asked for.
        e.hasPostalAddress = st.hasText(6) && st.hasText(7) && st.hasText(8) && st.hasText(9);
        e.hasEmail = st.hasText(10);
        e.hasLandline = st.hasText(11);
        entries.append(std::move(e));
    }
    if (st.failed())
        return R::fail(st.error());
    return R::ok(std::move(entries));
}

namespace {

// Runs `select` + " WHERE " + an id clause once per batch of ids, handing
// every row to `take`.
Status forEachBatch(Database &db, const char *select, const QList<qint64> &ids,
                    const std::function<void(const Statement &)> &take)
{
    // Each clause carries its own SQL and the ids for its marks, so a long list becomes several
    // statements, prepared and run one after the other.
    for (const IdMatchClause &clause : creaSQLID(ids)) {
        auto prepared = db.prepare(QString::fromLatin1(select) + QStringLiteral(" WHERE ") + clause.sql);
        if (!prepared)
            return Status::fail(prepared.error());
        Statement st = std::move(prepared.value());
        // Marks count from 1 and list positions from 0, hence i + 1.
        for (qsizetype i = 0; i < clause.ids.size(); ++i)
            st.bind(int(i + 1), clause.ids.at(i));
        // `take` sees the statement standing on a row that the next step replaces, so it must copy
        // out what it wants to keep.
        while (st.next())
            take(st);
        // An error ends the whole run, but the rows of earlier batches have already been handed
        // over; the callers discard them.
        if (st.failed())
            return Status::fail(st.error());
    }
    return Status::ok();
}

const char *ContactRecipients = "SELECT ID, ragionesociale, nome, cognome, numerocellulare, numerofax FROM Rubrica";

} // namespace

Result<ContactNameMap> ContactRepository::namesOf(const QList<qint64> &ids) const
{
    using R = Result<ContactNameMap>;
    ContactNameMap names;
    // Nothing to look up, so the database is not touched. An ID without a contact is no error
    // either: it is simply missing from the map.
    if (ids.isEmpty())
        return R::ok(std::move(names));
    const Status s = forEachBatch(m_db, ContactNames, ids, [&names](const Statement &st) {
        names.insert(st.integer(0), ContactName{st.text(1), st.text(2), st.text(3)});
    });
    if (!s)
        return R::fail(s.error());
    return R::ok(std::move(names));
}

Result<QHash<qint64, Contact>> ContactRepository::recipientsOf(const QList<qint64> &ids) const
{
    using R = Result<QHash<qint64, Contact>>;
    QHash<qint64, Contact> found;
    if (ids.isEmpty())
        return R::ok(std::move(found));
    const Status s = forEachBatch(m_db, ContactRecipients, ids, [&found](const Statement &st) {
        // Only the ID, the names and the two numbers are filled. The other fields stay null, so
        // such a contact must not be written back with update(), which would blank them.
        Contact c;
        c.ID = st.integer(0);
        c.ragionesociale = st.text(1);
        c.nome = st.text(2);
        c.cognome = st.text(3);
        c.numerocellulare = st.text(4);
        c.numerofax = st.text(5);
        found.insert(c.ID, std::move(c));
    });
    if (!s)
        return R::fail(s.error());
    return R::ok(std::move(found));
}

Result<ContactNameMap> ContactRepository::allNames() const
{
    using R = Result<ContactNameMap>;
    auto prepared = m_db.prepare(QString::fromLatin1(ContactNames));
    if (!prepared)
        return R::fail(prepared.error());
    Statement st = std::move(prepared.value());
    ContactNameMap names;
    if (Status s = readNames(st, names); !s)
        return R::fail(s.error());
    return R::ok(std::move(names));
}

// The export's order is shared with exportRows, so this list names that statement's columns
// position by position.
const QStringList &ContactRepository::recipientColumns() { return Contact::columnNames(&ContactColumn::exportOrder); }

// ---- One contact ----

namespace {

// The ID is not among the columns read: the caller already has it, having asked by it.
const char *SelectContact
    = "SELECT ragionesociale, nome, cognome, altreinformazioni, numerocellulare, numerotelefonofisso, "
      "numerofax, indirizzo, cap, citta, provincia, indirizzoemail, stato FROM Rubrica WHERE ID = ?";

// The thirteen columns stand in formOrder, the order bindFormColumns fills the marks in.
// codicerubrica is left out, as the form does not edit it.
const char *InsertContact = "INSERT INTO Rubrica (ragionesociale, nome, cognome, altreinformazioni, numerocellulare, "
                            "numerotelefonofisso, numerofax, indirizzo, cap, citta, provincia, indirizzoemail, stato) "
                            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)";

// The same thirteen columns as the insert, then the ID as the fourteenth mark. codicerubrica is
// not named, so editing a contact keeps its import key.
const char *UpdateContact
    = "UPDATE Rubrica SET ragionesociale = ?, nome = ?, cognome = ?, altreinformazioni = ?, "
      "numerocellulare = ?, numerotelefonofisso = ?, numerofax = ?, indirizzo = ?, cap = ?, citta = ?, "
      "provincia = ?, indirizzoemail = ?, stato = ? WHERE id = ?";

// Only names and postal address; the columns not named here are left to the table's defaults. Its
// values are listed by hand in insertPostal, in this order.
const char *InsertPostal
    = "INSERT INTO Rubrica (ragionesociale, nome, cognome, indirizzo, cap, citta, provincia, stato) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)";

const char *LandlineQuery = "SELECT numerotelefonofisso FROM Rubrica WHERE ID = ?";

// Empty values are stored as '' (never NULL).
QString stored(const QString &v) { return v.isNull() ? QStringLiteral("") : v; }

// Binds the columns of `order` from 1 on (empty ones as ''), and gives the
// place of the next mark.
int bindColumns(Statement &s, const Contact &c, int ContactColumn::*order)
{
    // Form and import orders both hold thirteen columns, so marks 1 to 13 are filled and 14 is
    // returned for the key or the ID that follows.
    int pos = 1;
    for (QString Contact::*field : Contact::members(order))
        s.bind(pos++, stored(c.*field));
    return pos;
}

int bindFormColumns(Statement &s, const Contact &c) { return bindColumns(s, c, &ContactColumn::formOrder); }

// Runs `sql` with the ids bound to its marks, reading every row.
Result<QList<Contact>> readByIds(Database &db, const QString &sql, const QList<qint64> &ids)
{
    using R = Result<QList<Contact>>;
    auto stmt = db.prepare(sql);
    if (!stmt)
        return R::fail(stmt.error());
    Statement &s = stmt.value();
    // The ids fill the marks from the first one on and nothing else is bound, so `sql` may hold no
    // marks beyond those of its id clause.
    for (qsizetype i = 0; i < ids.size(); ++i)
        s.bind(int(i) + 1, ids.at(i));
    // One reader serves all rows, as the selected columns stay the same for the whole statement.
    const MessageReader<Contact> reader(s);
    QList<Contact> out;
    while (s.next())
        out << reader.read(s);
    if (s.failed())
        return R::fail(s.error());
    return R::ok(std::move(out));
}

// The first row of `sql`, its one mark bound to `id`, through `read`; no
// value when no row has that ID.
template <class T, class Read>
Result<std::optional<T>> firstById(Database &db, const char *sql, qint64 id, const Read &read)
{
    using R = Result<std::optional<T>>;
    auto stmt = db.prepare(QString::fromLatin1(sql));
    if (!stmt)
        return R::fail(stmt.error());
    Statement &s = stmt.value();
    s.bind(1, id);
    if (!s.next()) {
        // No row can mean an unknown ID or a failed read; only the first is an empty success.
        if (s.failed())
            return R::fail(s.error());
        return R::ok(std::nullopt);
    }
    // The value is built while the statement still stands on its row, and before the statement
    // goes away with this function.
    return R::ok(std::optional<T>(read(s)));
}

} // namespace

Result<std::optional<Contact>> ContactRepository::find(qint64 id) const
{
    return firstById<Contact>(m_db, SelectContact, id,
                              [](const Statement &st) { return MessageReader<Contact>(st).read(st); });
}

Result<qint64> ContactRepository::insert(const Contact &c)
{
    auto stmt = m_db.prepare(QString::fromLatin1(InsertContact));
    if (!stmt)
        return Result<qint64>::fail(stmt.error());
    bindFormColumns(stmt.value(), c);
    if (Status s = stmt.value().run(); !s)
        return Result<qint64>::fail(s.error());
    // Must directly follow the insert: another one on the same database would replace the ID it
    // gives.
    return Result<qint64>::ok(m_db.lastInsertId());
}

Result<bool> ContactRepository::update(qint64 id, const Contact &c)
{
    auto stmt = m_db.prepare(QString::fromLatin1(UpdateContact));
    if (!stmt)
        return Result<bool>::fail(stmt.error());
    // The columns take marks 1 to 13, so the ID goes to 14, the mark in the WHERE.
    const int idMark = bindFormColumns(stmt.value(), c);
    stmt.value().bind(idMark, id);
    if (Status s = stmt.value().run(); !s)
        return Result<bool>::fail(s.error());
    // False tells the caller that the statement ran but changed no row, as when the contact has
    // been deleted meanwhile.
    return Result<bool>::ok(m_db.changes() != 0);
}

Result<qint64> ContactRepository::insertPostal(const Contact &c)
{
    // Bound by hand because these eight columns match none of the orders in ContactColumn.
    // stored() still turns null texts into '', as in the other writes.
    if (Status s = m_db.run(QLatin1String(InsertPostal),
                            {stored(c.ragionesociale), stored(c.nome), stored(c.cognome), stored(c.indirizzo),
                             stored(c.cap), stored(c.citta), stored(c.provincia), stored(c.stato)});
        !s)
        return Result<qint64>::fail(s.error());
    return Result<qint64>::ok(m_db.lastInsertId());
}

Result<std::optional<QString>> ContactRepository::landlineOf(qint64 id) const
{
    // nullopt means that the contact does not exist; one without a landline still gives a value,
    // with no text in it.
    return firstById<QString>(m_db, LandlineQuery, id, [](const Statement &st) { return st.text(0); });
}

// ---- Ids and deletions ----

namespace {
const char *SelectIds = "SELECT ID FROM Rubrica";
} // namespace

Result<QList<qint64>> ContactRepository::ids(const WordSearch &where) const
{
    using R = Result<QList<qint64>>;
    // Goes through the same helper as listEntries, so the same search gives the IDs in the order
    // of the listed contacts.
    auto prepared = searchInIdOrder(m_db, QString::fromLatin1(SelectIds), where);
    if (!prepared)
        return R::fail(prepared.error());
    Statement &st = prepared.value();
    QList<qint64> ids;
    while (st.next())
        ids << st.integer(0);
    if (st.failed())
        return R::fail(st.error());
    return R::ok(std::move(ids));
}

Result<qint64> ContactRepository::deleteIds(const QList<qint64> &ids,
                                            const std::function<void(qsizetype done)> &progress)
{
    return deleteRowsById(m_db, QStringLiteral("Rubrica"), ids, progress);
}

// ---- Contacts by id, for the compose pages ----

namespace {

// %1 takes the id clause and %2 the caller's condition. The condition is plain SQL with no values
// bound for it, so it may hold no marks.
const char *PickContacts
    = "SELECT ID, nome, cognome, ragionesociale, numerocellulare, numerofax, indirizzo, cap, stato, citta, provincia "
      "FROM Rubrica WHERE %1 AND %2";

// The comparison with '' also drops rows where the number is NULL, since a comparison with NULL is
// never true in SQL. The fax and e-mail queries rely on this too.
const char *MobileQuery = "SELECT ragionesociale, nome, cognome, id, numerocellulare FROM rubrica "
                          "WHERE ID IN (%1) AND numerocellulare <> ''";
const char *FaxQuery = "SELECT ragionesociale, nome, cognome, id, numerofax FROM rubrica "
                       "WHERE ID IN (%1) AND numerofax <> ''";
const char *PostalQuery = "SELECT Nome, Cognome, RagioneSociale, Indirizzo, Cap, stato, Citta, Provincia, id "
                          "FROM rubrica WHERE ID IN (%1) AND %2";

// The brackets make the address test apply to the whole id clause, whatever that clause joins
// together.
const char *EmailQuery = "SELECT ID, indirizzoemail FROM Rubrica WHERE (%1) AND indirizzoemail <> ''";

QString placeholders(qsizetype n)
{
    // One mark for each id: 3 gives "?,?,?", and 0 an empty text.
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

} // namespace

Result<QList<Contact>> ContactRepository::pick(const QList<qint64> &ids, const QString &condition) const
{
    using R = Result<QList<Contact>>;
    QList<Contact> out;
    // Results are joined batch by batch. No ORDER BY is given, so callers cannot count on the
    // contacts coming back in the order of `ids`.
    for (const IdMatchClause &clause : creaSQLID(ids)) {
        auto read = readByIds(m_db, QString::fromLatin1(PickContacts).arg(clause.sql, condition), clause.ids);
        if (!read)
            return R::fail(read.error());
        out += read.value();
    }
    return R::ok(std::move(out));
}

Result<QList<Contact>> ContactRepository::withMobile(const QList<qint64> &batch) const
{
    // The batch goes into a single statement with a mark for each id and is not split here, so the
    // caller has to keep it within the number of marks a statement can take. The same holds for
    // withFax and withPostalAddress.
    return readByIds(m_db, QString::fromLatin1(MobileQuery).arg(placeholders(batch.size())), batch);
}

Result<QList<Contact>> ContactRepository::withFax(const QList<qint64> &batch) const
{
    return readByIds(m_db, QString::fromLatin1(FaxQuery).arg(placeholders(batch.size())), batch);
}

Result<QList<Contact>> ContactRepository::withPostalAddress(const QList<qint64> &batch, const QString &condition) const
{
    return readByIds(m_db, QString::fromLatin1(PostalQuery).arg(placeholders(batch.size()), condition), batch);
}

Result<QHash<qint64, QString>> ContactRepository::emailAddressesOf(
    const QList<qint64> &ids, const std::function<void(qsizetype done)> &progress) const
{
    using R = Result<QHash<qint64, QString>>;
    QHash<qint64, QString> found;
    qsizetype done = 0;
    for (const IdMatchClause &clause : creaSQLID(ids)) {
        auto prepared = m_db.prepare(QString::fromLatin1(EmailQuery).arg(clause.sql));
        if (!prepared)
            return R::fail(prepared.error());
        Statement &st = prepared.value();
        for (qsizetype i = 0; i < clause.ids.size(); ++i)
            st.bind(int(i + 1), clause.ids.at(i));
        // Contacts without an address return no row, so a missing ID in the result means either no
        // address or no such contact.
        while (st.next())
            found.insert(st.integer(0), st.text(1));
        if (st.failed())
            return R::fail(st.error());
        // Counts the ids dealt with, not the addresses found: batches of 2 and 1 ids report 2 and
        // then 3, even if a single address came back. That way the progress reaches the full
        // count.
        done += clause.ids.size();
        if (progress)
            progress(done);
    }
    return R::ok(std::move(found));
}

// ---- The imports ----

namespace {

// Here stato comes before indirizzoemail, the reverse of the form's statements, as importOrder has
// it. The key is the fourteenth column, outside that order.
const char *ImportInsert
    = "INSERT INTO Rubrica (ragionesociale, nome, cognome, altreinformazioni, numerocellulare, "
      "numerotelefonofisso, numerofax, indirizzo, cap, citta, provincia, stato, indirizzoemail, codicerubrica) "
      "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

// The fourteenth mark is the ID here, where the insert has the key.
const char *ImportUpdate
    = "UPDATE Rubrica SET ragionesociale = ?, nome = ?, cognome = ?, altreinformazioni = ?, numerocellulare = ?, "
      "numerotelefonofisso = ?, numerofax = ?, indirizzo = ?, cap = ?, citta = ?, provincia = ?, stato = ?, "
      "indirizzoemail = ? WHERE ID = ?";

// Contacts without a key, NULL or '', are left out, so they can never be taken for a match. The
// order by ID makes each key's list ascending.
const char *Keyed = "SELECT ID, codicerubrica FROM Rubrica WHERE codicerubrica <> '' ORDER BY ID";

int bindImported(Statement &s, const Contact &c) { return bindColumns(s, c, &ContactColumn::importOrder); }

} // namespace

Result<QHash<QString, QList<qint64>>> ContactRepository::keyedIds() const
{
    using R = Result<QHash<QString, QList<qint64>>>;
    QHash<QString, QList<qint64>> byKey;
    auto keyed = m_db.prepare(QString::fromLatin1(Keyed));
    if (!keyed)
        return R::fail(keyed.error());
    while (keyed.value().next())
        byKey[keyed.value().text(1)].append(keyed.value().integer(0));
    if (keyed.value().failed())
        return R::fail(keyed.value().error());
    return R::ok(std::move(byKey));
}

Result<ContactRepository::ImportWriter> ContactRepository::importWriter()
{
    using R = Result<ImportWriter>;
    // Both statements are prepared once and moved into the writer, so an import of many contacts
    // does not prepare them again for each one. If either fails there is no writer.
    auto insert = m_db.prepare(QString::fromLatin1(ImportInsert));
    if (!insert)
        return R::fail(insert.error());
    auto update = m_db.prepare(QString::fromLatin1(ImportUpdate));
    if (!update)
        return R::fail(update.error());
    return R::ok(ImportWriter(insert.take(), update.take()));
}

Status ContactRepository::ImportWriter::insert(const Contact &c)
{
    // The statement may have run for the previous contact and has to be reset before it takes new
    // values. All fourteen marks are then bound again, so nothing carries over from that contact.
    m_insert.reset();
    const int keyMark = bindImported(m_insert, c);
    m_insert.bind(keyMark, stored(c.codicerubrica));
    return m_insert.run();
}

Status ContactRepository::ImportWriter::update(qint64 id, const Contact &c)
{
    m_update.reset();
    const int idMark = bindImported(m_update, c);
    // Only the ID is bound after the columns; c.codicerubrica is ignored, and the row keeps the
    // key it was found by.
    m_update.bind(idMark, id);
    // Success means that the statement ran, not that a contact had this ID; unlike
    // ContactRepository::update, it does not report the difference.
    return m_update.run();
}

// ---- The CSV export ----

namespace {
const char *Count = "SELECT count(*) FROM Rubrica";
} // namespace

Result<qint64> ContactRepository::count(const WordSearch &where) const
{
    if (where.failed())
        return Result<qint64>::fail(where.error);
    // Takes the same search as exportRows, so the total fits the exported rows as long as the
    // table does not change between the two calls.
    auto counted = m_db.scalar(QString::fromLatin1(Count) + where.sql, where.values);
    if (!counted)
        return Result<qint64>::fail(counted.error());
    return Result<qint64>::ok(counted.value().toLongLong());
}

Result<Statement> ContactRepository::exportRows(const WordSearch &where) const
{
    // The statement comes back with its values bound but no row read yet; the caller steps through
    // it and checks it for errors.
    return searchInIdOrder(m_db,
                           QStringLiteral("SELECT ") + recipientColumns().join(QStringLiteral(", "))
                               + QStringLiteral(" FROM Rubrica"),
                           where);
}

QList<ContactRepository::OrderedStatement> ContactRepository::orderedStatements()
{
    // Pairs the handwritten statements with the order their columns must follow, so that the two
    // can be compared. The flag is true for ImportInsert alone, whose columns go on with
    // codicerubrica after the ordered ones. InsertPostal is absent because it follows none of the
    // orders.
    const auto form = &ContactColumn::formOrder;
    const auto import = &ContactColumn::importOrder;
    return {{QString::fromLatin1(SelectContact), form, false},
            {QString::fromLatin1(InsertContact), form, false},
            {QString::fromLatin1(UpdateContact), form, false},
            {QString::fromLatin1(ImportInsert), import, true},
            {QString::fromLatin1(ImportUpdate), import, false}};
}
