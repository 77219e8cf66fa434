/*
 * Reads and writes the sender's address of letters through four statements. The order of the six
 * columns is shared by the SELECT, the INSERT, the UPDATE, values() and the LetterSender built in
 * read(), so a change to one must be made in all of them. insert() and updateAll() bind the same
 * list from values().
 */
#include "store/SenderRepository.h"

#include "store/Database.h"

namespace {
const char *SelectSender = "SELECT Mittente, Indirizzo, cap, citta, provincia, stato FROM DatiAmministratore LIMIT 1";
const char *CountSender = "SELECT count(*) FROM DatiAmministratore";
const char *InsertSender
    = "INSERT INTO DatiAmministratore (Mittente, Indirizzo, cap, citta, provincia, stato) VALUES (?, ?, ?, ?, ?, ?)";
// The table holds one row: the update rewrites every row, as the sender
// proposed next is the last one used.
const char *UpdateSender
    = "UPDATE DatiAmministratore SET Mittente = ?, Indirizzo = ?, cap = ?, citta = ?, provincia = ?, stato = ?";

QVariantList values(const LetterSender &s)
{
    // QStringLiteral("") is empty but not null, so an unset text is stored as ''; other texts pass
    // unchanged.
    auto text = [](const QString &v) { return v.isNull() ? QStringLiteral("") : v; };
    return {text(s.mittente), text(s.indirizzo), text(s.cap), text(s.citta), text(s.provincia), text(s.stato)};
}
} // namespace

Result<std::optional<LetterSender>> SenderRepository::read() const
{
    using R = Result<std::optional<LetterSender>>;
    auto stmt = m_db.prepare(QLatin1String(SelectSender));
    if (!stmt)
        return R::fail(stmt.error());
    Statement &s = stmt.value();
    // No row and a failed read both make next() false; failed() separates the error from the empty
    // table, which is a success without a value.
    if (!s.next())
        return s.failed() ? R::fail(s.error()) : R::ok(std::nullopt);
    return R::ok(LetterSender{s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.text(5)});
}

Result<bool> SenderRepository::isEmpty() const
{
    auto count = m_db.scalar(QLatin1String(CountSender));
    if (!count)
        return Result<bool>::fail(count.error());
    return Result<bool>::ok(count.value().toLongLong() == 0);
}

Status SenderRepository::insert(const LetterSender &sender)
{
    return m_db.run(QLatin1String(InsertSender), values(sender));
}

// On an empty table the UPDATE touches no row and is still no error, so the first address has to
// go through insert().
Status SenderRepository::updateAll(const LetterSender &sender)
{
    return m_db.run(QLatin1String(UpdateSender), values(sender));
}
