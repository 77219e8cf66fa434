#include "export/ExportProgress.h"

namespace ExportProgress {

qint64 maximum(qint64 rowCount)
{
    return rowCount > 0 ? rowCount : 10;
}

int percent(qint64 value, qint64 maximum)
{
    if (maximum <= 0)
        return 0;
    const qint64 scaled = 100 * value;
    qint64 q = scaled / maximum;
    const qint64 twiceRest = 2 * (scaled % maximum);
    if (twiceRest > maximum || (twiceRest == maximum && q % 2 != 0))
        ++q;
    return int(q);
}

QString text(qint64 value, qint64 maximum)
{
    return QStringLiteral("Esportazione a CVS - %1%").arg(percent(value, maximum));
}

} // namespace ExportProgress
