#pragma once

#include <QString>

// The operating system's version as dotted text. On Linux it starts with the
// kernel type ("linux.6.1.0-18-amd64"), so it never equals the two old
// versions whose buttons had no press movement.
QString GetOsVersionString();

// How far a picture button's icon moves while pressed, in twips: 0 on the
// versions "2.5.1" and "2.5.2", else 15 (one pixel at 96 dpi).
int pressOffsetTwips(const QString &osVersion);
