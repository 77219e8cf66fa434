#pragma once

#include "store/Contact.h"
#include "store/LetterSender.h"

#include <QString>

// One recipient of a letter: a row of the letter page's recipient grid.
struct PostalRecipient {
    QString nome;
    QString cognome;
    QString ragionesociale;
    QString indirizzo;
    QString cap;
    QString stato; // shown only; the service is not told the country
    QString citta;
    QString provincia;
    QString id; // the contact's ID as text; empty for one typed in and not stored

    bool operator==(const PostalRecipient &) const = default;

    // A contact of the address book as a letter recipient.
    static PostalRecipient of(const Contact &c)
    {
        return {c.nome,  c.cognome, c.ragionesociale, c.indirizzo,          c.cap,
                c.stato, c.citta,   c.provincia,      QString::number(c.ID)};
    }
};
