#include "addressbook/RecipientPicker.h"

#include "common/TextHelpers.h"
#include "store/Database.h"

namespace {

const char *PickContacts
    = "SELECT ID, nome, cognome, ragionesociale, numerocellulare, numerofax, indirizzo, cap, stato, citta, provincia "
      "FROM Rubrica WHERE %1 AND %2";

} // namespace

QList<QList<qint64>> RecipientPicker::chunks(const QList<qint64> &selectedIds)
{
    QList<QList<qint64>> out;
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
    if (kind == QLatin1String("POSTA"))
        return QStringLiteral("((Nome <> '' AND Cognome <> '') OR RagioneSociale <> '') AND Indirizzo <> '' "
                              "AND Cap <> '' AND Citta <> '' AND Provincia <> ''");
    return std::nullopt;
}

Result<QList<PickedContact>> RecipientPicker::pick(Database &db, const QList<qint64> &selectedIds, const QString &kind)
{
    using R = Result<QList<PickedContact>>;
    QList<PickedContact> out;
    const std::optional<QString> condition = kindCondition(kind);
    if (!condition)
        return R::ok(out);
    for (const QList<qint64> &chunk : chunks(selectedIds)) {
        // A chunk of 50 is well within one id clause: one statement per chunk.
        for (const IdMatchClause &ids : creaSQLID(chunk)) {
            auto stmt = db.prepare(QString::fromLatin1(PickContacts).arg(ids.sql, *condition));
            if (!stmt)
                return R::fail(stmt.error());
            Statement &s = stmt.value();
            for (qsizetype i = 0; i < ids.ids.size(); ++i)
                s.bind(int(i) + 1, ids.ids.at(i));
            while (s.next()) {
                PickedContact c;
                c.id = s.integer(0);
                c.nome = s.text(1);
                c.cognome = s.text(2);
                c.ragionesociale = s.text(3);
                c.numerocellulare = s.text(4);
                c.numerofax = s.text(5);
                c.indirizzo = s.text(6);
                c.cap = s.text(7);
                c.stato = s.text(8);
                c.citta = s.text(9);
                c.provincia = s.text(10);
                out << c;
            }
            if (s.failed())
                return R::fail(s.error());
        }
    }
    return R::ok(out);
}
