/*
 * Reads contacts from the Rubrica table: a searched list, names and numbers by id, and single
 * contacts for the archive export. The list and id queries prepare a statement, walk its rows and
 * let it go, while RecipientLookup keeps its statements from call to call. Readers take columns by
 * number, so a SELECT text and the code reading it must change together. A loop over next() can
 * end at the last row or on an error, which is why failed() is asked afterwards and a partly
 * filled result is not handed out.
 */
#include "addressbook/ContactRepository.h"

#include "common/TextHelpers.h"
#include "store/Database.h"

#include <functional>

namespace {

// listEntries() reads these by position: 0 to 3 are the ID and the names, 4 and 5 the mobile and
// fax numbers, 6 to 9 the postal address, 10 the e-mail and 11 the landline.
const char *ListContacts
    = "SELECT ID, nome, cognome, ragionesociale, numerocellulare, numerofax, indirizzo, cap, citta, "
      "provincia, indirizzoemail, numerotelefonofisso FROM Rubrica";
// Here ragionesociale comes before nome and cognome, unlike in ListContacts; ContactName is filled
// from columns 1, 2 and 3 in this order.
const char *ContactNames = "SELECT ID, ragionesociale, nome, cognome FROM Rubrica";

// NULL and empty text both count as missing, so either one gives the icon of an absent channel.
bool present(const Statement &st, int column) { return !st.isNull(column) && !st.text(column).isEmpty(); }

Status readNames(Statement &st, ContactNameMap &names)
{
    while (st.next())
        names.insert(st.integer(0), ContactName{st.text(1), st.text(2), st.text(3)});
    if (st.failed())
        return Status::fail(st.error());
    return Status::ok();
}

} // namespace

Result<QList<ContactListEntry>> ContactRepository::listEntries(const ContactSearchClause &where) const
{
    using R = Result<QList<ContactListEntry>>;
    // A clause that carries an error stops here, before a statement is prepared, and its message
    // is passed on.
    if (where.failed())
        return R::fail(where.error);
    // The clause is put straight after the table name, so a non-empty one must bring its own
    // leading space and WHERE.
    auto prepared = m_db.prepare(QString::fromLatin1(ListContacts) + where.sql + QStringLiteral(" ORDER BY ID"));
    if (!prepared)
        return R::fail(prepared.error());
    Statement st = std::move(prepared.value());
    st.bindAll(where.values);
    QList<ContactListEntry> entries;
    while (st.next()) {
        ContactListEntry e;
        e.id = st.integer(0);
        e.nome = st.text(1);
        e.cognome = st.text(2);
        e.ragionesociale = st.text(3);
        e.hasMobile = present(st, 4);
        e.hasFax = present(st, 5);
        // All four parts are required: an address with street, postcode and town but no province
        // does not count as a postal address.
        e.hasPostalAddress = present(st, 6) && present(st, 7) && present(st, 8) && present(st, 9);
        e.hasEmail = present(st, 10);
        e.hasLandline = present(st, 11);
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
    // An error in one batch ends the loop, yet rows of earlier batches have already gone to take.
    // The caller must drop what it gathered, as namesOf() and recipientsOf() do.
    for (const IdMatchClause &clause : creaSQLID(ids)) {
        auto prepared = db.prepare(QString::fromLatin1(select) + QStringLiteral(" WHERE ") + clause.sql);
        if (!prepared)
            return Status::fail(prepared.error());
        Statement st = std::move(prepared.value());
        // Parameters are numbered from 1 and the list from 0, so ids.at(0) goes to parameter 1.
        for (qsizetype i = 0; i < clause.ids.size(); ++i)
            st.bind(int(i + 1), clause.ids.at(i));
        while (st.next())
            take(st);
        if (st.failed())
            return Status::fail(st.error());
    }
    return Status::ok();
}

// Columns 0 to 3 match ContactNames, so the name part is built the same way; the mobile and fax
// numbers follow as 4 and 5.
const char *ContactRecipients = "SELECT ID, ragionesociale, nome, cognome, numerocellulare, numerofax FROM Rubrica";

} // namespace

Result<ContactNameMap> ContactRepository::namesOf(const QList<qint64> &ids) const
{
    using R = Result<ContactNameMap>;
    ContactNameMap names;
    // Without ids no statement is run, and the result is an empty map, not an error.
    if (ids.isEmpty())
        return R::ok(std::move(names));
    const Status s = forEachBatch(m_db, ContactNames, ids, [&names](const Statement &st) {
        names.insert(st.integer(0), ContactName{st.text(1), st.text(2), st.text(3)});
    });
    if (!s)
        return R::fail(s.error());
    return R::ok(std::move(names));
}

Result<ContactRecipientMap> ContactRepository::recipientsOf(const QList<qint64> &ids) const
{
    using R = Result<ContactRecipientMap>;
    ContactRecipientMap found;
    if (ids.isEmpty())
        return R::ok(std::move(found));
    const Status s = forEachBatch(m_db, ContactRecipients, ids, [&found](const Statement &st) {
        found.insert(st.integer(0),
                     ContactRecipient{ContactName{st.text(1), st.text(2), st.text(3)}, st.text(4), st.text(5)});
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

// ---- Recipient look-ups of the sent-archive export ----

namespace {

// Ends in WHERE so that a condition can be appended. The thirteen columns stand in the order of
// recipientColumns(), which lets a caller pair a value with its column by position.
const char *RecipientFields
    = "SELECT nome, cognome, ragionesociale, indirizzo, cap, citta, provincia, stato, numerocellulare, "
      "numerotelefonofisso, numerofax, indirizzoemail, altreinformazioni FROM Rubrica WHERE ";

// Same order as the look-up functions.
const char *const RecipientConditions[] = {
    "numerocellulare = ?",
    "numerofax = ?",
    "numerocellulare = ?1 OR numerotelefonofisso = ?1",
    "ragionesociale = ?",
    "nome = ? AND cognome = ?",
    "nome = ?",
    "cognome = ?",
};
// Taken from the array, so an added condition gets its slot by itself. The numbers 0 to 6 that the
// look-up functions pass to find() have to be kept in step by hand.
constexpr int RecipientStatementCount = int(std::size(RecipientConditions));

} // namespace

const QStringList &ContactRepository::recipientColumns()
{
    static const QStringList columns{QStringLiteral("nome"),
                                     QStringLiteral("cognome"),
                                     QStringLiteral("ragionesociale"),
                                     QStringLiteral("indirizzo"),
                                     QStringLiteral("cap"),
                                     QStringLiteral("citta"),
                                     QStringLiteral("provincia"),
                                     QStringLiteral("stato"),
                                     QStringLiteral("numerocellulare"),
                                     QStringLiteral("numerotelefonofisso"),
                                     QStringLiteral("numerofax"),
                                     QStringLiteral("indirizzoemail"),
                                     QStringLiteral("altreinformazioni")};
    return columns;
}

QStringList ContactRepository::RecipientLookup::statements()
{
    QStringList out;
    // The condition with OR works without brackets because only ORDER BY and LIMIT follow it; an
    // appended AND would bind to its second half alone.
    for (const char *condition : RecipientConditions)
        out << QString::fromLatin1(RecipientFields) + QString::fromLatin1(condition)
                   + QStringLiteral(" ORDER BY ID LIMIT 1");
    return out;
}

Result<ContactRepository::RecipientLookup::Fields> ContactRepository::RecipientLookup::find(int which,
                                                                                            const QStringList &values)
{
    using R = Result<Fields>;
    // The slots start empty and each is filled when its own statement is first needed, so an
    // export that looks up by fax alone prepares one statement. The index must lie within the
    // conditions' range, 0 to 6.
    if (m_statements.empty())
        m_statements.resize(RecipientStatementCount);
    std::optional<Statement> &slot = m_statements[size_t(which)];
    if (!slot) {
        auto prepared = m_db->prepare(statements().at(which));
        if (!prepared)
            return R::fail(prepared.error());
        slot.emplace(prepared.take());
    }
    Statement &st = *slot;
    // A kept statement must be reset before new values are bound. The last call may have left it
    // unfinished, since its error path returns before the reset at the end.
    st.reset();
    for (int i = 0; i < values.size(); ++i)
        st.bind(i + 1, values.at(i));
    Fields fields;
    // Without a row the list stays empty. That differs from a contact whose columns are all NULL,
    // which gives thirteen nullopt values.
    if (st.next()) {
        fields.reserve(st.columnCount());
        for (int c = 0; c < st.columnCount(); ++c)
            fields << (st.isNull(c) ? std::nullopt : std::optional<QString>(st.text(c)));
    }
    if (st.failed())
        return R::fail(st.error());
    st.reset(); // ends the read at once
    return R::ok(std::move(fields));
}

Result<ContactRepository::RecipientLookup::Fields> ContactRepository::RecipientLookup::byMobile(const QString &number)
{
    return find(0, {number});
}

Result<ContactRepository::RecipientLookup::Fields> ContactRepository::RecipientLookup::byFax(const QString &number)
{
    return find(1, {number});
}

Result<ContactRepository::RecipientLookup::Fields> ContactRepository::RecipientLookup::byMobileOrLandline(
    const QString &number)
{
    // One value serves both comparisons, because the condition names the same parameter, ?1,
    // twice.
    return find(2, {number});
}

Result<ContactRepository::RecipientLookup::Fields> ContactRepository::RecipientLookup::byCompany(
    const QString &ragionesociale)
{
    return find(3, {ragionesociale});
}

Result<ContactRepository::RecipientLookup::Fields> ContactRepository::RecipientLookup::byNameAndSurname(
    const QString &nome, const QString &cognome)
{
    // The values follow the placeholders of the condition: nome is bound first, cognome second,
    // and a contact must match both.
    return find(4, {nome, cognome});
}

Result<ContactRepository::RecipientLookup::Fields> ContactRepository::RecipientLookup::byName(const QString &nome)
{
    return find(5, {nome});
}

Result<ContactRepository::RecipientLookup::Fields> ContactRepository::RecipientLookup::bySurname(const QString &cognome)
{
    return find(6, {cognome});
}
