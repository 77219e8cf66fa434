#include "addressbook/RecipientPicker.h"

#include "store/Database.h"

namespace {

const char *ListContacts =
    "SELECT ID, nome, cognome, ragionesociale, numerocellulare, numerofax, indirizzo, cap, citta, provincia, "
    "indirizzoemail, numerotelefonofisso FROM Rubrica";

const char *PickContacts =
    "SELECT ID, nome, cognome, ragionesociale, numerocellulare, numerofax, indirizzo, cap, stato, citta, provincia "
    "FROM Rubrica WHERE ID IN (%1) AND %2";

// Searched columns, citta twice as the address-book search has it.
const char *const SearchColumns[] = {"nome", "cognome", "ragionesociale", "altreinformazioni", "numerocellulare",
                                     "numerotelefonofisso", "numerofax", "indirizzo", "cap", "citta",
                                     "provincia", "stato", "indirizzoemail", "citta"};

bool present(const Statement &s, int column)
{
    return !s.isNull(column) && !s.text(column).isEmpty();
}

QString textOf(const Statement &s, int column)
{
    return s.isNull(column) ? QString() : s.text(column);
}

} // namespace

Result<QList<PickerListRow>> RecipientPicker::list(Database &db, const QString &searchText)
{
    using R = Result<QList<PickerListRow>>;
    QString sql = QString::fromLatin1(ListContacts);
    QStringList patterns;
    if (!searchText.isEmpty()) {
        QStringList groups;
        for (const QString &word : searchText.split(QLatin1Char(' '))) {
            QStringList tests;
            for (const char *column : SearchColumns) {
                tests << QStringLiteral("(%1 LIKE ?)").arg(QLatin1String(column));
                patterns << QLatin1Char('%') + word + QLatin1Char('%');
            }
            groups << QLatin1Char('(') + tests.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        }
        sql += QStringLiteral(" WHERE ") + groups.join(QStringLiteral(" AND "));
    }
    auto stmt = db.prepare(sql);
    if (!stmt)
        return R::fail(stmt.error());
    Statement &s = stmt.value();
    for (int i = 0; i < patterns.size(); ++i)
        s.bind(i + 1, patterns.at(i));
    QList<PickerListRow> rows;
    while (s.next()) {
        PickerListRow r;
        r.id = s.integer(0);
        r.nome = textOf(s, 1);
        r.cognome = textOf(s, 2);
        r.ragionesociale = textOf(s, 3);
        r.hasMobile = present(s, 4);
        r.hasFax = present(s, 5);
        r.hasPostalAddress = present(s, 6) && present(s, 7) && present(s, 8) && present(s, 9);
        r.hasEmail = present(s, 10);
        r.hasLandline = present(s, 11);
        rows << r;
    }
    if (s.failed())
        return R::fail(s.error());
    return R::ok(rows);
}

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
        QStringList marks;
        for (qsizetype i = 0; i < chunk.size(); ++i)
            marks << QStringLiteral("?");
        auto stmt = db.prepare(QString::fromLatin1(PickContacts).arg(marks.join(QLatin1Char(',')), *condition));
        if (!stmt)
            return R::fail(stmt.error());
        Statement &s = stmt.value();
        for (qsizetype i = 0; i < chunk.size(); ++i)
            s.bind(int(i) + 1, chunk.at(i));
        while (s.next()) {
            PickedContact c;
            c.id = s.integer(0);
            c.nome = textOf(s, 1);
            c.cognome = textOf(s, 2);
            c.ragionesociale = textOf(s, 3);
            c.numerocellulare = textOf(s, 4);
            c.numerofax = textOf(s, 5);
            c.indirizzo = textOf(s, 6);
            c.cap = textOf(s, 7);
            c.stato = textOf(s, 8);
            c.citta = textOf(s, 9);
            c.provincia = textOf(s, 10);
            out << c;
        }
        if (s.failed())
            return R::fail(s.error());
    }
    return R::ok(out);
}
