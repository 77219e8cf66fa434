#include "addressbook/ContactRepository.h"

#include "common/TextHelpers.h"
#include "store/Database.h"

namespace {

const char *ListContacts =
    "SELECT ID, nome, cognome, ragionesociale, numerocellulare, numerofax, indirizzo, cap, citta, "
    "provincia, indirizzoemail, numerotelefonofisso FROM Rubrica";
const char *ContactNames = "SELECT ID, ragionesociale, nome, cognome FROM Rubrica";

bool present(const Statement &st, int column)
{
    return !st.isNull(column) && !st.text(column).isEmpty();
}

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
        e.hasPostalAddress = present(st, 6) && present(st, 7) && present(st, 8) && present(st, 9);
        e.hasEmail = present(st, 10);
        e.hasLandline = present(st, 11);
        entries.append(std::move(e));
    }
    if (st.failed())
        return R::fail(st.error());
    return R::ok(std::move(entries));
}

Result<ContactNameMap> ContactRepository::namesOf(const QList<qint64> &ids) const
{
    using R = Result<ContactNameMap>;
    ContactNameMap names;
    if (ids.isEmpty())
        return R::ok(std::move(names));
    for (const IdMatchClause &clause : creaSQLID(ids)) {
        auto prepared = m_db.prepare(QString::fromLatin1(ContactNames) + QStringLiteral(" WHERE ") + clause.sql);
        if (!prepared)
            return R::fail(prepared.error());
        Statement st = std::move(prepared.value());
        for (qsizetype i = 0; i < clause.ids.size(); ++i)
            st.bind(int(i + 1), clause.ids.at(i));
        if (Status s = readNames(st, names); !s)
            return R::fail(s.error());
    }
    return R::ok(std::move(names));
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
