/*
 * Gathers the reasons why an SMS draft cannot be queued: numbers first, then sender, text, kind
 * and delivery time. No check stops the ones after it, so one run reports problems from all of
 * these areas together.
 */
#include "compose/SmsChecks.h"

#include "common/TextHelpers.h"
#include "compose/ComposeQueue.h"
#include "compose/SmsRules.h"

namespace {
const QString CrLf = QStringLiteral("\r\n");
}

// One digit, seven more and then at least one: nine digits after the plus. A change here must be
// repeated in isMobileNumber, which does not use the pattern.
QString SmsChecks::mobilePattern() { return QStringLiteral("^[+][0-9]\\d{7}\\d+$"); }

bool SmsChecks::isMobileNumber(const QString &number)
{
    // mobilePattern() spelled out: a send to thousands of recipients tests
    // every number, and this is the costly part of the checks.
    if (number.size() < 10 || number.at(0) != QLatin1Char('+'))
        return false;
    // Length 10 is the plus and nine digits, so "+393331234" passes and "+39333123" is already
    // refused above.
    for (qsizetype i = 1; i < number.size(); ++i) {
        const QChar c = number.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString SmsChecks::invalidNumberText(const QString &number)
{
    return QStringLiteral("Il numero di cellulare '") + number + QStringLiteral("' non è valido.") + CrLf
           + QStringLiteral("Inserire il prefisso internazionale (+39 per l'italia)") + CrLf
           + QStringLiteral("e solo numeri senza spazi o altri caratteri");
}

SmsCheckResult SmsChecks::run(const SmsDraft &draft)
{
    SmsCheckResult r;

    ComposeQueue::checkNumbers(draft.recipients, &isMobileNumber, &invalidNumberText, r.errors, r.rejectedRows);
    // The limits below count the escaped form, in which "&" takes five characters: "Rossi & C" has
    // 9 as typed but 13 escaped, and is refused as longer than 11.
    const QString sender = SmsRules::escapeAmpersand(draft.sender);
    if (TextHelpers::isEmptyForTheService(sender))
        r.errors << QStringLiteral("- E' necessario specificare il mittente del messaggio.");
    else if (SmsRules::isNumericSender(sender)) {
        // A leading plus counts towards the 16, which leaves room for 15 digits after it.
        if (sender.size() > 16)
            r.errors << QStringLiteral("- Il mittente in formato numerico non può superare il limite di 16 caratteri.");
    } else if (sender.size() > 11) {
        r.errors << QStringLiteral("- Il mittente in formato alfanumerico non può superare il limite di 11 caratteri.");
    }

    // NUL and the other control characters cannot travel in the request's
    // XML: refused, and a text made only of them is an empty text.
    const bool forbidden = TextHelpers::hasForbiddenControlCharacters(draft.text)
                           || TextHelpers::hasForbiddenControlCharacters(draft.sender);
    if (TextHelpers::isEmptyForTheService(draft.text))
        r.errors << QStringLiteral("- Il messaggio da inviare è vuoto.");
    if (forbidden)
        r.errors << QStringLiteral("- Il testo contiene caratteri non ammessi.");

    if (draft.kindText.isEmpty())
        r.errors << QStringLiteral("- Specificare il tipo di messaggio da inviare.");

    // An empty answer means that the delivery time is accepted.
    if (const QString failure = ComposeQueue::deliveryTimeFailure(draft.deliveryTime); !failure.isEmpty())
        r.errors << failure;
    return r;
}
