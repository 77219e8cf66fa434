/*
 * Paints a letter in a rounded box for each channel, once in the channel's colour and once in grey
 * for a missing channel. The pictures are appended in pairs, so row n of the table lands at index
 * 2n and its grey twin at 2n + 1: fax, n = 2, gives 4 and 5.
 */
#include "addressbook/ui/ContactChannelImages.h"

#include <QPainter>
#include <QPixmap>

namespace {

QIcon channelPicture(QChar mark, const QColor &color, bool present)
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = present ? color : QColor(235, 235, 235);
    const QColor ink = present ? QColor(Qt::white) : QColor(170, 170, 170);
    p.setPen(present ? color.darker(130) : QColor(190, 190, 190));
    p.setBrush(fill);
    // The half-pixel offset puts the one-pixel outline on whole pixels: edges at 2.5 and 17.5
    // cover pixels 2 and 17, the same span as the letter's 16-pixel rectangle.
    p.drawRoundedRect(QRectF(2.5, 2.5, 15, 15), 3, 3);
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(ink);
    p.drawText(QRect(2, 2, 16, 16), Qt::AlignCenter, QString(mark));
    return QIcon(pm);
}

} // namespace

QList<QIcon> contactChannelImages()
{
    struct Channel {
        QChar mark;
        QColor color;
    };
    const Channel channels[] = {
        {QLatin1Char('S'), QColor(46, 139, 87)}, // mobile
        {QLatin1Char('@'), QColor(70, 110, 200)}, // e-mail
        {QLatin1Char('F'), QColor(120, 90, 170)}, // fax
        {QLatin1Char('P'), QColor(200, 120, 40)}, // postal address
        {QLatin1Char('T'), QColor(60, 140, 160)}, // landline
    };
    QList<QIcon> images;
    for (const Channel &c : channels) {
        images << channelPicture(c.mark, c.color, true);
        images << channelPicture(c.mark, c.color, false);
    }
    return images;
}
