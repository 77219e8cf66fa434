#include "compose/TypedPostalRecipient.h"

#include "store/ContactRepository.h"

namespace {
bool isPostcode(const QString &cap)
{
    // Five digits at the start; the box takes no more than five characters.
    if (cap.size() < 5)
        return false;
    for (int i = 0; i < 5; ++i) {
        if (cap.at(i) < QLatin1Char('0') || cap.at(i) > QLatin1Char('9'))
            return false;
    }
    return true;
}
} // namespace

QStringList TypedPostalRecipient::check(const PostalRecipient &r)
{
    QStringList e;
    if (r.ragionesociale.isEmpty()) {
        if (r.nome.isEmpty())
            e << QStringLiteral("Il NOME non è valido.");
        if (r.cognome.isEmpty())
            e << QStringLiteral("Il COGNOME non è valido.");
    }
    if (r.ragionesociale.isEmpty() && r.cognome.isEmpty())
        e << QStringLiteral("La RAGIONE SOCIALE non è valida.");
    if (r.indirizzo.isEmpty())
        e << QStringLiteral("L'INDIRIZZO non è valido.");
    if (!isPostcode(r.cap))
        e << QStringLiteral("Il CAP non è valido.");
    if (r.stato.isEmpty())
        e << QStringLiteral("La NAZIONE non è valida.");
    if (r.citta.isEmpty())
        e << QStringLiteral("La CITTA non è valida.");
    if (r.provincia.isEmpty())
        e << QStringLiteral("La PROVINCIA non è valida.");
    return e;
}

Result<qint64> TypedPostalRecipient::storeAsContact(Database &db, const PostalRecipient &r)
{
    Contact c;
    c.ragionesociale = r.ragionesociale;
    c.nome = r.nome;
    c.cognome = r.cognome;
    c.indirizzo = r.indirizzo;
    c.cap = r.cap;
    c.citta = r.citta;
    c.provincia = r.provincia;
    c.stato = r.stato;
    // The ID comes from this insert: a look-up by the same values could find
    // an older contact with the same address.
    return ContactRepository(db).insertPostal(c);
}
