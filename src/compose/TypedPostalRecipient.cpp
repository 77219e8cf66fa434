#include "compose/TypedPostalRecipient.h"

#include "store/Database.h"

namespace {
const char *InsertContact
    = "INSERT INTO Rubrica (ragionesociale, nome, cognome, indirizzo, cap, citta, provincia, stato) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)";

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
    auto text = [](const QString &v) { return v.isNull() ? QStringLiteral("") : v; };
    // The ID comes from this insert: a look-up by the same values could find
    // an older contact with the same address.
    if (Status s = db.run(QLatin1String(InsertContact),
                          {text(r.ragionesociale), text(r.nome), text(r.cognome), text(r.indirizzo), text(r.cap),
                           text(r.citta), text(r.provincia), text(r.stato)});
        !s)
        return Result<qint64>::fail(s.error());
    return Result<qint64>::ok(db.lastInsertId());
}
