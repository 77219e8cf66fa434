/*
 * Leaves parsing and storing to DatiAmministratore, adding the column order and the service call.
 */
#include "service/SenderAddress.h"

#include "compose/DatiAmministratore.h"
#include "service/WebMethods.h"
#include "store/Database.h"

QStringList SenderAddress::fieldsOf(const QString &answer)
{
    const LetterSender s = DatiAmministratore::fromServiceAnswer(answer);
    return {s.mittente, s.indirizzo, s.cap, s.citta, s.provincia, s.stato};
}

Status SenderAddress::CheckDatiAmministratore(Database &db, const QString &username, const QString &password)
{
    // Passed as a function, so the service is asked only if DatiAmministratore invokes it.
    return DatiAmministratore(db).CheckDatiAmministratore([&] { return WebMethod::GetAdminData(username, password); });
}
