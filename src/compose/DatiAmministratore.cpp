#include "compose/DatiAmministratore.h"

#include "store/SenderRepository.h"

#include <QStringList>

Result<std::optional<LetterSender>> DatiAmministratore::read() { return SenderRepository(m_db).read(); }

Status DatiAmministratore::save(const LetterSender &sender)
{
    SenderRepository stored(m_db);
    auto empty = stored.isEmpty();
    if (!empty)
        return Status::fail(empty.error());
    if (empty.value())
        return stored.insert(sender);
    return stored.updateAll(sender);
}

LetterSender DatiAmministratore::fromServiceAnswer(const QString &answer)
{
    QStringList f = answer.split(QLatin1Char(';'));
    // The padding keeps f[3] and f[4] in range: "ROSSI;VIA ROMA 1;00100" has three fields, so town
    // and province become empty.
    while (f.size() < 5)
        f << QStringLiteral("");
    return {f[0], f[1], f[2], f[3], f[4], QStringLiteral("Italy")};
}

bool DatiAmministratore::isRefusal(const QString &answer)
{
    if (!answer.startsWith(QLatin1String("KO")))
        return false;
    // The size is tested first, so at(2) is not read when the answer is just "KO".
    return answer.size() == 2 || !answer.at(2).isLetterOrNumber();
}

Status DatiAmministratore::CheckDatiAmministratore(const std::function<Result<QString>()> &fetch)
{
    SenderRepository stored(m_db);
    auto empty = stored.isEmpty();
    if (!empty)
        return Status::fail(empty.error());
    if (!empty.value())
        return Status::ok();
    const auto answer = fetch();
    if (!answer)
        return Status::fail(answer.error());
    if (isRefusal(answer.value()))
        return Status::ok();
    return stored.insert(fromServiceAnswer(answer.value()));
}
