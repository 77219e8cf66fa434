#pragma once

#include <QColor>

// The contrast ratio of two colours, from 1 (the same) to 21 (black on
// white), as readability guidelines measure it: 4.5 is enough for body text.
double contrast(const QColor &a, const QColor &b);
