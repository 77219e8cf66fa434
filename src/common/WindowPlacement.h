#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window of `size` (its frame included) goes to stand centred in the
// `available` area of its screen. A window larger than the area starts at the
// area's left or top edge instead: its title bar, and with it the way to move
// or close the window, never lies off the screen.
QPoint centredTopLeft(const QSize &size, const QRect &available);
