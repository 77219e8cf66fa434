/*
 * Holds the conversions between what the SMS page shows and what is stored or sent, each a
 * function of its argument alone.
 */
#include "compose/SmsRules.h"

#include "common/RegexTest.h"

// Apply it once, to the text as typed: a second pass would turn "&amp;" into "&amp;amp;".
QString SmsRules::escapeAmpersand(const QString &text)
{
    QString s = text;
    return s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
}

QString SmsRules::flattenLineBreaks(const QString &text)
{
    QString s = text;
    // The pair goes first; otherwise one CR LF would become two blanks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
    s.replace(QChar::LineSeparator, QLatin1Char(' '));
    return s;
}

QString SmsRules::counterText(const QString &text)
{
    // Goes below zero for a longer text: 165 characters show -5.
    return QStringLiteral("Caratteri disponibili: ") + QString::number(MaxTextLength - text.size());
}

const QStringList &SmsRules::kindTexts()
{
    static const QStringList kinds{QStringLiteral("SMS Normal"), QStringLiteral("SMS Fast"),
                                   QStringLiteral(
                                       "SMS Notification (la notifica verrà spedita per posta elettronica)")};
    return kinds;
}

QString SmsRules::qualityForKind(const QString &kindText)
{
    if (kindText == QLatin1String("SMS Normal"))
        return QStringLiteral("SMSNormal");
    if (kindText == QLatin1String("SMS Fast"))
        return QStringLiteral("SMSFast");
    // Any other text ends here, the empty one included, so callers check for an empty kind
    // beforehand, as SmsChecks::run does.
    return QStringLiteral("SMSNotification");
}

bool SmsRules::isNumericSender(const QString &escapedSender)
{
    return RegexTest(escapedSender, QStringLiteral("^\\+?[0-9]+$"));
}
