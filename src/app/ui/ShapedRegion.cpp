#include "app/ui/ShapedRegion.h"

#include <QList>
#include <QRect>

QRegion ScanPicture(const QImage &picture, QRgb *transparentUsed)
{
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return QRegion();

    // One known 32-bit layout, so rows are read straight from memory
    // whatever padding the source format had.
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    const int width = pixels.width();
    const int height = pixels.height();
    const QRgb transparent = reinterpret_cast<const QRgb *>(pixels.constScanLine(height - 1))[0] & 0x00FFFFFFu;
    if (transparentUsed)
        *transparentUsed = qRgb(qRed(transparent), qGreen(transparent), qBlue(transparent));

    // Rows top to bottom, runs left to right: the banded order setRects wants.
    QList<QRect> runs;
    for (int y = 0; y < height; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        int x = 0;
        while (x < width) {
            while (x < width && (row[x] & 0x00FFFFFFu) == transparent)
                ++x;
            if (x >= width)
                break;
            const int start = x;
            while (x < width && (row[x] & 0x00FFFFFFu) != transparent)
                ++x;
            runs.append(QRect(start, y, x - start, 1));
        }
    }

    QRegion region;
    if (!runs.isEmpty())
        region.setRects(runs.constData(), int(runs.size()));
    return region;
}
