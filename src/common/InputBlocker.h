#pragma once

#include <QObject>

// While one exists, the windows of the program repaint but take no input:
// mouse, keyboard, wheel, touch and close requests from the window system are
// dropped, not deferred, so no second action can start during a call.
class InputBlocker : public QObject {
public:
    InputBlocker();
    ~InputBlocker() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
