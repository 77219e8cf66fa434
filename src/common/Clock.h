#pragma once

#include <QDateTime>

// The present time, read wherever it goes into a stored row, a caption or the
// log, so that a test can fix it and compare those times exactly.
namespace Clock {

// Local time: the fixed time while one is set, else the system's.
QDateTime now();
// The same instant as milliseconds since the epoch, without building a local
// time: for stamps taken once per row.
qint64 nowMSecs();

// Test seam: from now on now() answers `at`, to the millisecond; an invalid
// QDateTime gives the system's time back.
void setFixed(const QDateTime &at);

} // namespace Clock
