#include "service/CreditAnswer.h"

#include <QLocale>
#include <cmath>

namespace {
constexpr double MaxCredit = 1000000000.0;
} // namespace

std::optional<QString> CreditAnswer::amountText(const QString &answer)
{
    const QLocale italian(QLocale::Italian);
    bool ok = false;
    // The Italian reader refuses a dot that cannot be a grouping dot, so
    // "1234.5" is no number rather than 12.345; it does accept "nan" and "inf".
    const QString text = answer.mid(4).trimmed();
    // No credit is written in exponent form or runs to ten digits: such an
    // amount would be shown with hundreds of digits.
    if (text.contains(u'e', Qt::CaseInsensitive))
        return std::nullopt;
    const double value = italian.toDouble(text, &ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > MaxCredit)
        return std::nullopt;
    return italian.toString(value, 'f', 2);
}

QString CreditAnswer::retrievalFailedText()
{
    return QStringLiteral("C'è stato un errore nel recupero del credito. Riprovare più tardi.");
}

QString CreditAnswer::messageFor(const Result<QString> &answer)
{
    if (!answer || answer.value().contains(QLatin1String("KO")))
        return retrievalFailedText();
    const std::optional<QString> amount = amountText(answer.value());
    if (!amount)
        return retrievalFailedText();
    return QStringLiteral("Il credito residuo è: ") + *amount + QStringLiteral(" Euro");
}
