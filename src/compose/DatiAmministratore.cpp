/*
 * Keeps the sender of letters in a table treated as holding a single row. Reading takes the first
 * row, while saving counts the rows to choose between an insert and an update. The first fill from
 * the service goes through the same insert, after its answer is tested for a refusal and split
 * into fields. Database errors are passed up to the caller, and no sender is cached between calls.
 */
#include "compose/DatiAmministratore.h"

#include "store/Database.h"

#include <QStringList>

namespace {
const char *SelectSender = "SELECT Mittente, Indirizzo, cap, citta, provincia, stato FROM DatiAmministratore LIMIT 1";
const char *CountSender = "SELECT count(*) FROM DatiAmministratore";
const char *InsertSender
    = "INSERT INTO DatiAmministratore (Mittente, Indirizzo, cap, citta, provincia, stato) VALUES (?, ?, ?, ?, ?, ?)";
// The table holds one row: the update rewrites every row, as the sender
// proposed next is the last one used.
const char *UpdateSender
    = "UPDATE DatiAmministratore SET Mittente = ?, Indirizzo = ?, cap = ?, citta = ?, provincia = ?, stato = ?";

// The order must match the placeholders of both InsertSender and UpdateSender, as the values are
// bound by position.
QVariantList values(const LetterSender &s)
{
    // Null and empty texts are made alike, so a field never set is bound as empty text.
    auto text = [](const QString &v) { return v.isNull() ? QStringLiteral("") : v; };
    return {text(s.mittente), text(s.indirizzo), text(s.cap), text(s.citta), text(s.provincia), text(s.stato)};
}
} // namespace

Result<std::optional<LetterSender>> DatiAmministratore::read()
{
    using R = Result<std::optional<LetterSender>>;
    auto stmt = m_db.prepare(QLatin1String(SelectSender));
    if (!stmt)
        return R::fail(stmt.error());
    Statement &s = stmt.value();
    // No row can mean an empty table or a failed query; failed() tells them apart, so an error is
    // not taken for a missing sender.
    if (!s.next())
        return s.failed() ? R::fail(s.error()) : R::ok(std::nullopt);
    return R::ok(LetterSender{s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.text(5)});
}

Result<bool> DatiAmministratore::isEmpty()
{
    auto count = m_db.scalar(QLatin1String(CountSender));
    if (!count)
        return Result<bool>::fail(count.error());
    return Result<bool>::ok(count.value().toLongLong() == 0);
}

Status DatiAmministratore::insert(const LetterSender &sender)
{
    return m_db.run(QLatin1String(InsertSender), values(sender));
}

Status DatiAmministratore::save(const LetterSender &sender)
{
    auto empty = isEmpty();
    if (!empty)
        return Status::fail(empty.error());
    // An update of an empty table would change no row and still succeed, losing the sender.
    if (empty.value())
        return insert(sender);
    return m_db.run(QLatin1String(UpdateSender), values(sender));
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
    auto empty = isEmpty();
    if (!empty)
        return Status::fail(empty.error());
    // A stored sender is left as it is, and fetch is not called at all.
    if (!empty.value())
        return Status::ok();
    const auto answer = fetch();
    if (!answer)
        return Status::fail(answer.error());
    // A refusal counts as success but leaves the table empty, so the next call asks again.
    if (isRefusal(answer.value()))
        return Status::ok();
    return insert(fromServiceAnswer(answer.value()));
}
