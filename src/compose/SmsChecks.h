#pragma once

#include "compose/SmsDraft.h"

#include <QList>
#include <QStringList>

// Failures of the SMS send checks, in the order the checks run.
struct SmsCheckResult {
    QStringList errors;
    QList<int> rejectedRows; // grid rows (from 0) whose number was refused
    bool passed() const { return errors.isEmpty(); }
};

namespace SmsChecks {

// The pattern every queued mobile number matches: "+" and at least nine digits.
QString mobilePattern();

// Whether the whole text matches mobilePattern().
bool isMobileNumber(const QString &number);

// The refusal of one number, with its two hint lines.
QString invalidNumberText(const QString &number);

// Runs every check on the draft. Sender and text are checked as they will be
// stored, with "&" escaped.
SmsCheckResult run(const SmsDraft &draft);

} // namespace SmsChecks
