/*
 * Rounds without floating point by comparing twice the remainder with n: 1 of 8 is 12 rest 4, a
 * tie that stays at 12, while 3 of 8 is 37 rest 4 and goes up to 38.
 */
#include "common/ProgressPercent.h"

int progressPercent(qint64 k, qint64 n)
{
    if (n <= 0)
        return 0;
    const qint64 scaled = k * 100;
    qint64 q = scaled / n;
    const qint64 twiceRest = (scaled % n) * 2;
    if (twiceRest > n || (twiceRest == n && (q % 2) == 1))
        ++q;
    return int(q);
}
