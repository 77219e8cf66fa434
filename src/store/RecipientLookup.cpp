/*
 * Finds one contact of the address book by number, company or name. Each public function gives
 * find() an index and the values to bind; find() prepares the statement of that index once, keeps
 * it in the slot of the same index and binds it anew at each later call. The indexes written in
 * the functions must therefore follow the order of RecipientConditions.
 */
#include "store/RecipientLookup.h"

#include "store/Database.h"

namespace {

// The order of these columns is the order of the list find() returns.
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
constexpr int RecipientStatementCount = int(std::size(RecipientConditions));

} // namespace

QStringList RecipientLookup::statements()
{
    QStringList out;
    for (const char *condition : RecipientConditions)
        out << QString::fromLatin1(RecipientFields) + QString::fromLatin1(condition)
                   + QStringLiteral(" ORDER BY ID LIMIT 1");
    return out;
}

Result<RecipientLookup::Fields> RecipientLookup::find(int which, const QStringList &values)
{
    using R = Result<Fields>;
    // An empty slot means a statement not prepared yet. A failed prepare leaves it empty, so the
    // next call tries again.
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
    // SQLite takes new values only on a statement that has been reset, and a call that failed has
    // left without the reset at the end.
    st.reset();
    // Marks count from 1. "?1" stands twice in the third condition but takes one value, so
    // byMobileOrLandline() passes the number once.
    for (int i = 0; i < values.size(); ++i)
        st.bind(i + 1, values.at(i));
    Fields fields;
    if (st.next()) {
        fields.reserve(st.columnCount());
        for (int c = 0; c < st.columnCount(); ++c)
            fields << (st.isNull(c) ? std::nullopt : std::optional<QString>(st.text(c)));
    }
    // next() is false both for no row and for an error; only this test tells them apart. No row
    // gives an empty list.
    if (st.failed())
        return R::fail(st.error());
    st.reset(); // ends the read at once
    return R::ok(std::move(fields));
}

Result<RecipientLookup::Fields> RecipientLookup::byMobile(const QString &number) { return find(0, {number}); }

Result<RecipientLookup::Fields> RecipientLookup::byFax(const QString &number) { return find(1, {number}); }

Result<RecipientLookup::Fields> RecipientLookup::byMobileOrLandline(const QString &number) { return find(2, {number}); }

Result<RecipientLookup::Fields> RecipientLookup::byCompany(const QString &ragionesociale)
{
    return find(3, {ragionesociale});
}

Result<RecipientLookup::Fields> RecipientLookup::byNameAndSurname(const QString &nome, const QString &cognome)
{
    return find(4, {nome, cognome});
}

Result<RecipientLookup::Fields> RecipientLookup::byName(const QString &nome) { return find(5, {nome}); }

Result<RecipientLookup::Fields> RecipientLookup::bySurname(const QString &cognome) { return find(6, {cognome}); }
