#pragma once

#include <QString>

// One row of an SMS or fax recipient grid: an address-book contact or a
// number typed in (empty id).
struct NumberRecipient {
    QString id; // the contact's ID as text; empty for a typed number
    QString name; // display name; empty for a typed number
    QString number; // mobile or fax number as shown in the grid
};

// Company, surname and first name joined by single blanks when the company
// is set, else surname and first name. Blanks stay where they fall.
inline QString recipientDisplayName(const QString &ragionesociale, const QString &cognome, const QString &nome)
{
    if (!ragionesociale.isEmpty())
        return ragionesociale + QLatin1Char(' ') + cognome + QLatin1Char(' ') + nome;
    return cognome + QLatin1Char(' ') + nome;
}
