#pragma once

#include <QList>
#include <QString>
#include <optional>

// Doubles every single quote of str for an SQL literal, writes the result back
// into str and returns it (a second call on the same variable doubles again).
QString FixSQL(QString &str);
// Same contract as FixSQL, for callers outside the main window.
QString QuoteSql(QString &str);

// Keeps only the digits and '+' of a telephone number.
QString TrimComplete(const QString &sValue);

// Keeps the digits and dots before the third dot: "1.2.3.4" -> "1.2.3".
QString FilterVersionString(const QString &text);

// A condition on the ID column with its values to bind, in order.
struct IdMatchClause {
    QString sql;
    QList<qint64> ids;
};

// Most ids bound in one statement; keeps well under the engine's variable limit.
constexpr qsizetype kIdMatchBatch = 500;

// "ID IN (?,?,...)" clauses over ids, at most kIdMatchBatch ids each; the caller
// runs its statement once per clause. An empty list gives the single clause
// "0 = 1" (matches no row) with no ids.
QList<IdMatchClause> creaSQLID(const QList<qint64> &ids);

// Parses a comma-separated id list ("3,17, 4"). Each piece is trimmed and must
// be a decimal integer; anything else gives nullopt. A blank text is an empty list.
std::optional<QList<qint64>> parseIdList(const QString &commaList);

namespace TextHelpers {
// True when text holds a character the service's XML cannot carry: NUL or
// another control character below U+0020 other than TAB, CR and LF.
bool hasForbiddenControlCharacters(const QString &text);
// True when nothing but such characters would be left to send: an empty
// text, or one made only of them.
bool isEmptyForTheService(const QString &text);
} // namespace TextHelpers
