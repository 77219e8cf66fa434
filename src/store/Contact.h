#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <span>

struct ContactColumn;

// One row of the address book (table Rubrica), its fields named as the
// columns. A read fills the columns its statement selects; a NULL column
// reads as a null text.
struct Contact {
    qint64 ID = 0;
    QString ragionesociale;
    QString nome;
    QString cognome;
    QString altreinformazioni;
    QString numerocellulare;
    QString numerotelefonofisso;
    QString numerofax;
    QString indirizzo;
    QString cap;
    QString citta;
    QString provincia;
    QString indirizzoemail;
    QString stato;
    // The key an address-book import finds the contact again by ("" for a
    // CSV file, and for an entry with nothing to key on).
    QString codicerubrica;

    // True when none of the columns the contact form edits holds text.
    bool allEmpty() const;

    // The text columns of Rubrica, in the table's order (see ContactColumn).
    static std::span<const ContactColumn> columns();
    // The field of a text column, by its name in any case; null for a name
    // that is no text column.
    static QString Contact::*member(const QString &column);
    // The names, and the fields, of the columns that have a place in
    // `order` (one of ContactColumn's orders), in that order.
    static const QStringList &columnNames(int ContactColumn::*order);
    static const QList<QString Contact::*> &members(int ContactColumn::*order);
};

// One text column of Rubrica: its name, its field, and its place in each of
// the column lists the program keeps in a fixed order (-1 where it has none).
// A new contact field is one line here.
struct ContactColumn {
    const char *name;
    QString Contact::*member;
    // The contact form's columns, in the order of its statements (read,
    // insert, update); also the columns a search looks in.
    int formOrder;
    // The imports' statements: the country before the e-mail (the key is
    // bound apart: an update keeps it).
    int importOrder;
    // The CSV export's values and the sent export's recipient fields.
    int exportOrder;
};
