#include "common/ui/ScreenPlacement.h"

#include "common/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void centreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // move() places the frame; once shown, the frame's size is known too.
    const QSize frame = window->frameGeometry().size().expandedTo(window->size());
    window->move(centredTopLeft(frame, screen->availableGeometry()));
}
