#pragma once

#include "common/Clock.h"

#include <QDateTime>

// Holds the program's clock at one time for a scope, so a time written into a
// row, a caption or the log can be compared exactly.
class FixedClock {
public:
    // 16 December 2026, 19:36:17.
    static QDateTime defaultTime() { return QDateTime(QDate(2026, 12, 16), QTime(19, 36, 17)); }

    explicit FixedClock(const QDateTime &at = defaultTime()) { Clock::setFixed(at); }
    ~FixedClock() { Clock::setFixed(QDateTime()); }
    FixedClock(const FixedClock &) = delete;
    FixedClock &operator=(const FixedClock &) = delete;

    // Moves the clock on (also from inside a call in flight).
    static void set(const QDateTime &at) { Clock::setFixed(at); }
};
