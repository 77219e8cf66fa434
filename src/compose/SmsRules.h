#pragma once

#include <QString>
#include <QStringList>

// Small text rules of the SMS page, shared by the page and the send action.
namespace SmsRules {

constexpr int MaxTextLength = 160;

// The service expects "&" written as "&amp;" in sender and text.
QString escapeAmpersand(const QString &text);

// Line breaks typed or pasted into the text become single blanks.
QString flattenLineBreaks(const QString &text);

// "Caratteri disponibili: " and what is left of the 160 characters.
QString counterText(const QString &text);

// The kind combo's items, in order; the second one is preselected.
const QStringList &kindTexts();

// SMSqualita stored for a kind combo text.
QString qualityForKind(const QString &kindText);

// A sender that the service reads as a number (longer limit).
bool isNumericSender(const QString &escapedSender);

} // namespace SmsRules
