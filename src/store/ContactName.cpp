/*
 * Builds a contact's display name, putting the company first when present.
 */
#include "store/ContactName.h"

QString ContactName::displayName() const
{
    const QString person = cognome + QLatin1Char(' ') + nome;
    if (ragionesociale.isEmpty())
        return person;
    return ragionesociale + QLatin1Char(' ') + person;
}
