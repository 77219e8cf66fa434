#pragma once

#include "common/Result.h"

#include <QString>
#include <optional>

// What the credit inquiry makes of a CheckCredit answer.
namespace CreditAnswer {

// The amount of a success answer (the text from its fifth character on, in
// the Italian number form) written back with two decimals and digit
// grouping: "1.234,50". Nothing when that text is no finite number, is in
// exponent form or is beyond 1.000.000.000.
std::optional<QString> amountText(const QString &answer);

// The one message the inquiry shows for a call's outcome: the credit, or the
// retrieval message for a refusal, an answer without a number and a failed
// call alike.
QString messageFor(const Result<QString> &answer);

QString retrievalFailedText();

} // namespace CreditAnswer
