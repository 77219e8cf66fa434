#pragma once

#include <QString>

// Writes the upgrade window's wait animation: a small looping GIF of a ring
// of dots with one dark dot going round. Qt reads GIFs but cannot write them.
bool writeWaitAnimation(const QString &path);
