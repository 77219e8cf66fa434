/*
 * Matches text against a pattern that is first rewritten so that "$" means the very end. RegexTest
 * gets its expression from compiled(), which on first use of a pattern runs endOnlyDollars,
 * compiles the outcome and caches it under the original pattern text. A mutex guards the cache;
 * the matching itself runs outside the lock on the returned copy.
 */
#include "common/RegexTest.h"

#include "common/Log.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

namespace {

// PCRE's '$' also matches before a final newline; the validation patterns
// must not accept "+39...\n". Every '$' outside a character class becomes \z.
QString endOnlyDollars(const QString &pattern)
{
    QString out;
    out.reserve(pattern.size() + 4);
    bool inClass = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // An escaped pair is copied untouched, so "\$" stays a literal dollar and "\]" does not
        // close a class. A lone backslash at the end is copied as it is.
        if (c == QLatin1Char('\\')) {
            out.append(c);
            if (i + 1 < pattern.size())
                out.append(pattern.at(++i));
            continue;
        }
        if (inClass) {
            if (c == QLatin1Char(']'))
                inClass = false;
            out.append(c);
            continue;
        }
        if (c == QLatin1Char('[')) {
            inClass = true;
            out.append(c);
            // A ']' right after '[' or '[^' is a literal, not the end of the class.
            if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('^'))
                out.append(pattern.at(++i));
            if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char(']'))
                out.append(pattern.at(++i));
            continue;
        }
        // For example, "^\d+$" becomes "^\d+\z".
        if (c == QLatin1Char('$'))
            out.append(QLatin1String("\\z"));
        else
            out.append(c);
    }
    return out;
}

QRegularExpression compiled(const QString &pattern)
{
    static QMutex mutex;
    static QHash<QString, QRegularExpression> cache;
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(pattern);
    if (it != cache.constEnd())
        return *it;
    QRegularExpression re(endOnlyDollars(pattern), QRegularExpression::CaseInsensitiveOption);
    // An invalid expression is cached as well, so it is logged on first use and later calls just
    // return false.
    if (!re.isValid())
        Log::line(QStringLiteral("Invalid pattern: ") + pattern + QStringLiteral(" (") + re.errorString()
                  + QLatin1Char(')'));
    re.optimize();
    cache.insert(pattern, re);
    return re;
}

} // namespace

bool RegexTest(const QString &text, const QString &pattern)
{
    const QRegularExpression re = compiled(pattern);
    if (!re.isValid())
        return false;
    return re.match(text).hasMatch();
}
