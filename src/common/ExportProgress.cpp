/*
 * Gives the export's bar its range, percentage and caption.
 */
#include "common/ExportProgress.h"

#include "common/ProgressPercent.h"

namespace ExportProgress {

qint64 maximum(qint64 rowCount) { return rowCount > 0 ? rowCount : 10; }

int percent(qint64 value, qint64 maximum) { return progressPercent(value, maximum); }

QString text(qint64 value, qint64 maximum)
{
    // Only %1 is replaced; the last % stays, so 3 of 4 reads "75%".
    return QStringLiteral("Esportazione a CVS - %1%").arg(percent(value, maximum));
}

} // namespace ExportProgress
