/*
 * Splits a recipient count into row sizes that add up to it: 45 gives 21, 20, 4.
 */
#include "compose/RecipientBatches.h"

QList<qsizetype> RecipientBatches::sizes(qsizetype n)
{
    QList<qsizetype> out;
    if (n <= 0)
        return out;
    out.append(qMin(n, FirstBatch));
    for (qsizetype left = n - out.first(); left > 0; left -= FurtherBatch)
        out.append(qMin(left, FurtherBatch));
    return out;
}
