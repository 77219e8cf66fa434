#pragma once

#include <QDeadlineTimer>
#include <QTest>
#include <QWidget>

// Shows `window` and makes it the active window. Asks again until it is: a
// window hidden or deleted just before may post its own loss of activation
// after our request, and that would otherwise leave no window active.
inline bool activateAndWait(QWidget *window, int timeoutMs = 10000)
{
    window->show();
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        window->activateWindow();
        if (QTest::qWaitForWindowActive(window, 500))
            return true;
    }
    return false;
}
