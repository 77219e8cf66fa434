/*
 * Turns typed words into a parameterised SQL WHERE clause. build drops repeated words, checks the
 * rest against maxWords, then writes one group of LIKE tests per word and appends the patterns in
 * the order of the question marks. Column names go into the SQL text itself, while the words
 * travel as bound values. A refusal comes back as the same struct with its error set, so callers
 * test failed() before they use the result.
 */
#include "store/WordSearch.h"

#include <QSet>

namespace {
// SQLite's default limit of bound values per statement.
constexpr int MaxBoundValues = 999;
} // namespace

QString WordSearch::condition() const
{
    static const QString where = QStringLiteral(" WHERE ");
    return sql.startsWith(where) ? sql.mid(where.size()) : sql;
}

// The division rounds down: 12 columns give 83 words, 996 values. No columns give 0, so build
// refuses any word before it could write an empty group.
int WordSearch::maxWords(qsizetype columnCount) { return columnCount > 0 ? MaxBoundValues / int(columnCount) : 0; }

QStringList WordSearch::splitWords(const QString &text)
{
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
}

QString WordSearch::tooManyWordsText(int cap)
{
    return QStringLiteral("Troppe parole nella ricerca: al massimo %1.").arg(cap);
}

WordSearch WordSearch::build(const QStringList &columns, const QStringList &words, Joiner joiner)
{
    WordSearch search;
    const int cap = maxWords(columns.size());
    QSet<QString> seen;
    for (const QString &w : words) {
        if (seen.contains(w))
            continue;
        seen.insert(w);
        search.words << w;
    }
    if (search.words.size() > cap) {
        WordSearch refused;
        refused.error = tooManyWordsText(cap);
        // Matches nothing, should a reader forget to look at the error.
        refused.sql = QStringLiteral(" WHERE 0");
        return refused;
    }
    if (search.words.isEmpty())
        return search;

    QString group = QStringLiteral("(");
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i > 0)
            group += QStringLiteral(" OR ");
        group += columns.at(i) + QStringLiteral(" LIKE ?");
    }
    group += QLatin1Char(')');

    const QString between = joiner == Joiner::AllWords ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
    QStringList groups;
    // Two columns and the words a, b bind %a%, %a%, %b%, %b%.
    for (const QString &w : std::as_const(search.words)) {
        groups << group;
        const QString pattern = QLatin1Char('%') + w + QLatin1Char('%');
        for (qsizetype i = 0; i < columns.size(); ++i)
            search.values << pattern;
    }
    // OR-ed groups are wrapped as a whole: the condition stays one term.
    search.sql = joiner == Joiner::AllWords ? QStringLiteral(" WHERE ") + groups.join(between)
                                            : QStringLiteral(" WHERE (") + groups.join(between) + QLatin1Char(')');
    return search;
}
