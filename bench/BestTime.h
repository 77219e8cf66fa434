#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <functional>

// The best of `rounds` timings of `work`, in milliseconds; `reset` runs
// before each round, outside the timing.
inline double bestMs(int rounds, const std::function<void()> &work, const std::function<void()> &reset = {})
{
    double best = 1e18;
    for (int i = 0; i < rounds; ++i) {
        if (reset)
            reset();
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}
