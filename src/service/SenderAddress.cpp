#include "service/SenderAddress.h"

#include "service/WebMethods.h"
#include "store/Database.h"

QStringList SenderAddress::fieldsOf(const QString &answer)
{
    QStringList fields = answer.split(QLatin1Char(';'));
    while (fields.size() < 5)
        fields << QString(QStringLiteral(""));
    fields = fields.mid(0, 5);
    fields << QStringLiteral("Italy");
    return fields;
}

bool SenderAddress::isRefusal(const QString &answer)
{
    if (!answer.startsWith(QLatin1String("KO")))
        return false;
    return answer.size() == 2 || !answer.at(2).isLetterOrNumber();
}

Status SenderAddress::CheckDatiAmministratore(Database &db, const QString &username, const QString &password)
{
    auto count = db.scalar(QStringLiteral("SELECT count(*) FROM DatiAmministratore"));
    if (!count)
        return Status::fail(count.error());
    if (count.value().toLongLong() > 0)
        return Status::ok();

    const auto answer = WebMethod::GetAdminData(username, password);
    if (!answer)
        return Status::fail(answer.error());
    if (isRefusal(answer.value()))
        return Status::ok();
    const QStringList f = fieldsOf(answer.value());
    return db.run(QStringLiteral("INSERT INTO DatiAmministratore (Mittente, Indirizzo, cap, citta, provincia, stato) "
                                 "VALUES (?, ?, ?, ?, ?, ?)"),
                  {f[0], f[1], f[2], f[3], f[4], f[5]});
}
