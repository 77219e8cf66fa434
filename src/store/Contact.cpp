/*
 * Holds the one table that ties each text column of Rubrica to its Contact field and to its place
 * in the form, import and export orders. inOrder turns one of these orders into a sorted list, and
 * cached keeps the resulting lists of names and of fields for the life of the program. Statements
 * and bindings that take both lists with the same order therefore match position by position.
 */
#include "store/Contact.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// clang-format off
constexpr std::array<ContactColumn, 14> Columns{{
    // name                  member                         form import export
    {"ragionesociale",      &Contact::ragionesociale,       0,   0,     2},
    {"nome",                &Contact::nome,                 1,   1,     0},
    {"cognome",             &Contact::cognome,              2,   2,     1},
    {"altreinformazioni",   &Contact::altreinformazioni,    3,   3,     12},
    {"numerocellulare",     &Contact::numerocellulare,      4,   4,     8},
    {"numerotelefonofisso", &Contact::numerotelefonofisso,  5,   5,     9},
    {"numerofax",           &Contact::numerofax,            6,   6,     10},
    {"indirizzo",           &Contact::indirizzo,            7,   7,     3},
    {"cap",                 &Contact::cap,                  8,   8,     4},
    {"citta",               &Contact::citta,                9,   9,     5},
    {"provincia",           &Contact::provincia,            10,  10,    6},
    {"indirizzoemail",      &Contact::indirizzoemail,       11,  12,    11},
    {"stato",               &Contact::stato,                12,  11,    7},
    {"codicerubrica",       &Contact::codicerubrica,        -1,  -1,    -1},
}};
// clang-format on

// The columns with a place in `order`, in that order.
std::vector<const ContactColumn *> inOrder(int ContactColumn::*order)
{
    std::vector<const ContactColumn *> placed;
    for (const ContactColumn &c : Columns) {
        // A place of -1 leaves the column out, which is how codicerubrica stays out of all three
        // lists.
        if (c.*order >= 0)
            placed.push_back(&c);
    }
    // The places within an order are all different, so the sort has no ties to settle. By
    // exportOrder the list starts nome (0), cognome (1), ragionesociale (2), although the table
    // starts with ragionesociale.
    std::sort(placed.begin(), placed.end(),
              [order](const ContactColumn *a, const ContactColumn *b) { return a->*order < b->*order; });
    return placed;
}

} // namespace

std::span<const ContactColumn> Contact::columns() { return Columns; }

QString Contact::*Contact::member(const QString &column)
{
    for (const ContactColumn &c : Columns) {
        // The case is ignored because statements spell the columns differently, such as "Cap" and
        // "cap".
        if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.member;
    }
    // ID ends up here too: it is a field of Contact but not a text column.
    return nullptr;
}

namespace {

// One of the three orders' lists, built once.
template <class T, class Make> const T &cached(int ContactColumn::*order, const Make &make)
{
    // Each caller passes its own lambda type and so gets its own three lists. The first call
    // builds all three, whichever order it asks for, and the references handed out stay valid.
    static const T form = make(&ContactColumn::formOrder);
    static const T import = make(&ContactColumn::importOrder);
    static const T exported = make(&ContactColumn::exportOrder);
    // Anything other than the import or export order gets the form's list.
    return order == &ContactColumn::importOrder ? import : order == &ContactColumn::exportOrder ? exported : form;
}

} // namespace

const QStringList &Contact::columnNames(int ContactColumn::*order)
{
    return cached<QStringList>(order, [](int ContactColumn::*o) {
        QStringList names;
        for (const ContactColumn *c : inOrder(o))
            names << QString::fromLatin1(c->name);
        return names;
    });
}

const QList<QString Contact::*> &Contact::members(int ContactColumn::*order)
{
    return cached<QList<QString Contact::*>>(order, [](int ContactColumn::*o) {
        QList<QString Contact::*> fields;
        for (const ContactColumn *c : inOrder(o))
            fields << c->member;
        return fields;
    });
}

bool Contact::allEmpty() const
{
    // ID and codicerubrica are not looked at, so a contact holding nothing but an import key
    // counts as empty.
    for (QString Contact::*field : members(&ContactColumn::formOrder)) {
        if (!(this->*field).isEmpty())
            return false;
    }
    return true;
}
