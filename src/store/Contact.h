#pragma once

#include <QString>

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

    // True when none of the thirteen columns the contact form edits holds text.
    bool allEmpty() const;
};
