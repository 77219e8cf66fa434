/*
 * Brings phone numbers to a form with a leading "+" and tests values against patterns.
 * normalisePhone has to run before isMobileOrFax and isLandline, as both patterns demand that "+".
 */
#include "addressbook/ImportRules.h"

#include "common/RegexTest.h"
#include "common/TextHelpers.h"

namespace ImportRules {

QString normalisePhone(const QString &value)
{
    QString v = value.trimmed();
    if (v.size() <= 2)
        return v;
    v = TrimComplete(v);
    // "00" is tested first, so "0039 333 1234567" becomes "+393331234567" and does not get a
    // second "+39".
    if (v.startsWith(QLatin1String("00")))
        return QLatin1Char('+') + v.mid(2);
    if (v.startsWith(QLatin1String("39")))
        return QLatin1Char('+') + v;
    if (!v.startsWith(QLatin1Char('+')))
        return QStringLiteral("+39") + v;
    return v;
}

// At least nine digits after the "+"; isLandline is content with seven.
bool isMobileOrFax(const QString &number) { return RegexTest(number, QStringLiteral("^[+][0-9]\\d{7}\\d+$")); }

bool isLandline(const QString &number) { return RegexTest(number, QStringLiteral("^[+][0-9]\\d{5}\\d+$")); }

bool isPostcode(const QString &cap) { return RegexTest(cap, QStringLiteral("^[0-9]{5}")); }

bool isEmail(const QString &address)
{
    return RegexTest(address,
                     QStringLiteral("^(([A-Za-z0-9]+_+)|([A-Za-z0-9]+\\-+)|([A-Za-z0-9]+\\.+)|([A-Za-z0-9]+\\++))*"
                                    "[A-Za-z0-9]+@((\\w+\\-+)|(\\w+\\.))*\\w{1,63}\\.[a-zA-Z]{2,6}$"));
}

// The cut comes before the trim, so leading blanks count: "  Roma" gives "Rom".
QString province(const QString &value) { return value.left(5).trimmed(); }

} // namespace ImportRules
