#pragma once

#include <QList>

// The recipients of one SMS or fax are cut into queue rows: the first row
// takes 21, every further row 20.
namespace RecipientBatches {

constexpr qsizetype FirstBatch = 21;
constexpr qsizetype FurtherBatch = 20;

// Sizes of the rows for n recipients (none for n = 0).
QList<qsizetype> sizes(qsizetype n);

template <typename T> QList<QList<T>> cut(const QList<T> &items)
{
    QList<QList<T>> batches;
    qsizetype start = 0;
    for (qsizetype size : sizes(items.size())) {
        batches.append(items.mid(start, size));
        start += size;
    }
    return batches;
}

} // namespace RecipientBatches
