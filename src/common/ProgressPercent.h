#pragma once

#include <QtGlobal>

// k of n as a whole percentage, halves to the even neighbour, for any n
// (the progress bars' text of the long loops).
int progressPercent(qint64 k, qint64 n);

// k of n as a whole percentage, the fraction cut off.
inline int truncatedPercent(qint64 k, qint64 n) { return n <= 0 ? 0 : int(k * 100 / n); }
