/*
 * Small text filters, plus both directions of an id list: parsing a comma-separated one and
 * cutting a long one into SQL conditions with placeholders.
 */
#include "common/TextHelpers.h"

#include <algorithm>

#include <QStringList>

QString FixSQL(QString &str)
{
    str.replace(QLatin1Char('\''), QStringLiteral("''"));
    return str;
}

QString QuoteSql(QString &str) { return FixSQL(str); }

QString TrimComplete(const QString &sValue)
{
    QString kept;
    kept.reserve(sValue.size());
    for (const QChar c : sValue) {
        // A plain range test, so digits of other scripts are dropped, which QChar::isDigit() would
        // keep.
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+'))
            kept.append(c);
    }
    return kept;
}

QString FilterVersionString(const QString &text)
{
    QString kept;
    int dots = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('.'))
            ++dots;
        const bool wanted = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
        if (wanted && dots < 3)
            kept.append(c);
    }
    return kept;
}

QList<IdMatchClause> creaSQLID(const QList<qint64> &ids)
{
    QList<IdMatchClause> clauses;
    if (ids.isEmpty()) {
        clauses.append({QStringLiteral("0 = 1"), {}});
        return clauses;
    }
    for (qsizetype start = 0; start < ids.size(); start += kIdMatchBatch) {
        IdMatchClause clause;
        // mid() stops at the end of the list: 1200 ids give batches of 500, 500 and 200.
        clause.ids = ids.mid(start, kIdMatchBatch);
        QString marks;
        marks.reserve(clause.ids.size() * 2);
        for (qsizetype i = 0; i < clause.ids.size(); ++i) {
            if (i > 0)
                marks.append(QLatin1Char(','));
            // One mark per id keeps the placeholders in step with clause.ids.
            marks.append(QLatin1Char('?'));
        }
        clause.sql = QStringLiteral("ID IN (") + marks + QLatin1Char(')');
        clauses.append(clause);
    }
    return clauses;
}

std::optional<QList<qint64>> parseIdList(const QString &commaList)
{
    QList<qint64> ids;
    if (commaList.trimmed().isEmpty())
        return ids;
    const QStringList pieces = commaList.split(QLatin1Char(','));
    for (const QString &raw : pieces) {
        const QString piece = raw.trimmed();
        // "3,,4" or a trailing comma leaves an empty piece, which fails the whole list.
        if (piece.isEmpty())
            return std::nullopt;
        // toLongLong() alone would accept a sign, so "-5" is turned away here.
        for (const QChar c : piece) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
        bool ok = false;
        const qint64 id = piece.toLongLong(&ok, 10);
        // A piece made only of digits can still exceed the qint64 range.
        if (!ok)
            return std::nullopt;
        ids.append(id);
    }
    return ids;
}

namespace {
bool isForbiddenControlCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n';
}
} // namespace

bool TextHelpers::hasForbiddenControlCharacters(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), isForbiddenControlCharacter);
}

bool TextHelpers::isEmptyForTheService(const QString &text)
{
    // all_of() is true for an empty range, which covers the empty text.
    return std::all_of(text.cbegin(), text.cend(), isForbiddenControlCharacter);
}
