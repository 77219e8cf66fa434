/*
 * Reads the selected contacts back in groups and keeps those that meet the SQL condition of the
 * message kind. pick gets the condition first, then runs one query per group and joins the results
 * in group order.
 */
#include "addressbook/RecipientPicker.h"

#include "store/ContactRepository.h"

QList<QList<qint64>> RecipientPicker::chunks(const QList<qint64> &selectedIds)
{
    QList<QList<qint64>> out;
    // mid() stops at the end of the list: 120 ids give groups of 50, 50 and 20, and no ids give no
    // group.
    for (qsizetype start = 0; start < selectedIds.size(); start += 50)
        out << selectedIds.mid(start, 50);
    return out;
}

std::optional<QString> RecipientPicker::kindCondition(const QString &kind)
{
    if (kind == QLatin1String("SMS"))
        return QStringLiteral("numeroCellulare <> ''");
    if (kind == QLatin1String("FAX"))
        return QStringLiteral("numeroFax <> ''");
    // The outer brackets matter, since AND binds tighter than OR: without them a company name
    // alone would do, without an address.
    if (kind == QLatin1String("POSTA"))
        return QStringLiteral("((Nome <> '' AND Cognome <> '') OR RagioneSociale <> '') AND Indirizzo <> '' "
                              "AND Cap <> '' AND Citta <> '' AND Provincia <> ''");
    return std::nullopt;
}

Result<QList<Contact>> RecipientPicker::pick(Database &db, const QList<qint64> &selectedIds, const QString &kind)
{
    using R = Result<QList<Contact>>;
    QList<Contact> out;
    const std::optional<QString> condition = kindCondition(kind);
    if (!condition)
        return R::ok(out);
    const ContactRepository contacts(db);
    for (const QList<qint64> &chunk : chunks(selectedIds)) {
        // A chunk of 50 is well within one id clause: one statement per chunk.
        auto picked = contacts.pick(chunk, *condition);
        if (!picked)
            return R::fail(picked.error());
        out += picked.value();
    }
    return R::ok(out);
}
