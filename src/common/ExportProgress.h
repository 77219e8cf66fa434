#pragma once

#include <QString>

// The export's progress bar: range 0 to the number of rows (10 when there are
// none); before each row its value is the rows written so far and its text
// "Esportazione a CVS - " with the bar's percentage, halves to even.
namespace ExportProgress {

qint64 maximum(qint64 rowCount);
int percent(qint64 value, qint64 maximum);
QString text(qint64 value, qint64 maximum);

} // namespace ExportProgress
