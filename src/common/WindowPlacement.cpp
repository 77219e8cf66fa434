/*
 * Centres and then clamps: in an area 1000 wide from 0, width 800 gives x 100, while 1200 gives
 * -100, raised to 0.
 */
#include "common/WindowPlacement.h"

#include <algorithm>

QPoint centredTopLeft(const QSize &size, const QRect &available)
{
    const int x = available.left() + (available.width() - size.width()) / 2;
    const int y = available.top() + (available.height() - size.height()) / 2;
    return {std::max(x, available.left()), std::max(y, available.top())};
}
