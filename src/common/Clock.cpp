/*
 * Answers with the system's time, or with a fixed one held as milliseconds in a single atomic,
 * where the lowest qint64 means that none is set.
 */
#include "common/Clock.h"

#include <atomic>
#include <limits>

namespace {
// The log is written from any thread: one atomic value, no lock.
constexpr qint64 NotFixed = std::numeric_limits<qint64>::min();
std::atomic<qint64> g_fixedMs{NotFixed};
} // namespace

QDateTime Clock::now()
{
    // Loaded once, so the test and the result agree even if setFixed runs in between.
    const qint64 fixed = g_fixedMs.load(std::memory_order_relaxed);
    return fixed == NotFixed ? QDateTime::currentDateTime() : QDateTime::fromMSecsSinceEpoch(fixed);
}

qint64 Clock::nowMSecs()
{
    const qint64 fixed = g_fixedMs.load(std::memory_order_relaxed);
    return fixed == NotFixed ? QDateTime::currentMSecsSinceEpoch() : fixed;
}

void Clock::setFixed(const QDateTime &at)
{
    g_fixedMs.store(at.isValid() ? at.toMSecsSinceEpoch() : NotFixed, std::memory_order_relaxed);
}
