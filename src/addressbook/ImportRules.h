#pragma once

#include <QString>

// The value rules both address-book imports apply on the way into Rubrica.
// Values stay text throughout: a postcode or a number keeps its leading zeros.
namespace ImportRules {

// Blanks trimmed; then, for more than 2 characters: only digits and "+"
// kept, a leading "00" (the international prefix) read as "+", a leading
// "39" given its "+", anything else without "+" given "+39". Shorter values
// come back trimmed and fail the checks.
QString normalisePhone(const QString &value);

bool isMobileOrFax(const QString &number); // "^[+][0-9]\d{7}\d+$"
bool isLandline(const QString &number); // "^[+][0-9]\d{5}\d+$"
bool isPostcode(const QString &cap); // five digits at the start
// Both imports' e-mail check (not the contact form's).
bool isEmail(const QString &address);

// The first 5 characters, then blanks trimmed at both ends.
QString province(const QString &value);

} // namespace ImportRules
