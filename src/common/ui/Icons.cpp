/*
 * Draws the program's pictures with QPainter and hands them out as pixmaps and icons. pixmap() is
 * the centre: it looks in a cache, and on a miss scales a painter and lets draw() paint the glyph
 * from a few shared shapes. icon(), imageList() and the cross on a band button go through it. Band
 * buttons are composed on each call, and their size follows from the caption's measured width.
 * Pixmaps and the unlocked cache tie this code to the GUI thread.
 */
#include "common/ui/Icons.h"

#include <QFontMetrics>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace Icons {

namespace {

// The shared palette: a change here reaches the glyphs and also the marks drawn on the band
// buttons.
const QColor Ink(54, 72, 134);
const QColor Paper(255, 255, 255);
const QColor Accent(65, 99, 170);
const QColor Warm(230, 160, 40);
const QColor Danger(200, 40, 40);
const QColor Good(40, 150, 60);

// Widths are in grid units and grow with the picture: the default 1.2 becomes 2.4 pixels in a 32
// pixel glyph.
QPen pen(const QColor &c, qreal w = 1.2)
{
    QPen p(c, w);
    p.setJoinStyle(Qt::RoundJoin);
    p.setCapStyle(Qt::RoundCap);
    return p;
}

// A head and shoulders around `at`, which lies between the two. At (7, 8) with scale 1.1 the
// head's centre is at y 4.48 and the shoulders end at y 13.5, 4.95 units to either side, so the
// figure stays inside the grid.
void person(QPainter &p, QPointF at, qreal scale, const QColor &fill)
{
    p.setPen(pen(Ink));
    p.setBrush(fill);
    p.drawEllipse(QPointF(at.x(), at.y() - 3.2 * scale), 2.4 * scale, 2.4 * scale);
    QPainterPath body;
    body.moveTo(at.x() - 4.5 * scale, at.y() + 5 * scale);
    body.cubicTo(at.x() - 4.5 * scale, at.y() - 0.5 * scale, at.x() + 4.5 * scale, at.y() - 0.5 * scale,
                 at.x() + 4.5 * scale, at.y() + 5 * scale);
    body.closeSubpath();
    p.drawPath(body);
}

// A filled disc with a cross in it. The arms reach 0.55 of the radius, 1.76 units for r 3.2,
// leaving a coloured rim. The callers draw it last, because it has to cover the shape beneath.
void plus(QPainter &p, QPointF c, qreal r, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(c, r, r);
    p.setPen(pen(Paper, 1.4));
    p.drawLine(QPointF(c.x() - r * 0.55, c.y()), QPointF(c.x() + r * 0.55, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - r * 0.55), QPointF(c.x(), c.y() + r * 0.55));
}

// A page from (3.5, 1.5) to (13.5, 14.5) with its top right corner cut off. Callers draw their
// marks on it afterwards, since the fill would hide anything drawn before.
void sheet(QPainter &p, const QColor &fill = Paper)
{
    QPainterPath s;
    s.moveTo(3.5, 1.5);
    s.lineTo(10.5, 1.5);
    s.lineTo(13.5, 4.5);
    s.lineTo(13.5, 14.5);
    s.lineTo(3.5, 14.5);
    s.closeSubpath();
    p.setPen(pen(Ink));
    p.setBrush(fill);
    p.drawPath(s);
}

void arrow(QPainter &p, QPointF from, QPointF to, const QColor &color)
{
    p.setPen(pen(color, 1.6));
    p.drawLine(from, to);
    // The line runs backwards, from the tip to the tail. setLength() and setAngle() keep a line's
    // first point, so both copies stay fixed to the tip and become barbs 3.2 long, 35 degrees to
    // either side of the shaft. For an arrow pointing left, l has angle 0 and the barbs lean
    // right, one up and one down.
    const QLineF l(to, from);
    QLineF a = l;
    a.setLength(3.2);
    a.setAngle(l.angle() + 35);
    QLineF b = l;
    b.setLength(3.2);
    b.setAngle(l.angle() - 35);
    p.drawLine(a);
    p.drawLine(b);
}

// The two flap lines meet one unit below the centre: for the rectangle (1.5, 3.5, 13, 9) that is
// (8, 9).
void envelope(QPainter &p, QRectF r)
{
    p.setPen(pen(Ink));
    p.setBrush(QColor(250, 240, 200));
    p.drawRect(r);
    p.drawLine(r.topLeft(), QPointF(r.center().x(), r.center().y() + 1));
    p.drawLine(r.topRight(), QPointF(r.center().x(), r.center().y() + 1));
}

// Everything is drawn on a 16 x 16 grid and scaled.
void draw(QPainter &p, Glyph g)
{
    // The painter keeps its pen and brush from one call to the next, and the helpers leave theirs
    // set. A case that draws more after a helper must therefore choose its own pen first.
    switch (g) {
    case Glyph::AddressBook:
        p.setPen(pen(Ink));
        p.setBrush(Accent);
        p.drawRoundedRect(QRectF(3, 1.5, 10.5, 13), 1.5, 1.5);
        p.setBrush(Paper);
        p.drawRect(QRectF(5.5, 4, 6, 3));
        p.setPen(pen(Paper, 1.6));
        // Three short strokes that cross the cover's left edge at x 3.
        for (qreal y : {4.0, 8.0, 12.0})
            p.drawLine(QPointF(2, y), QPointF(4, y));
        break;
    case Glyph::Contact:
        person(p, QPointF(7, 8), 1.1, Warm);
        plus(p, QPointF(12.2, 12), 3.2, Good);
        break;
    case Glyph::People:
        person(p, QPointF(5.5, 8.5), 0.9, QColor(150, 170, 220));
        person(p, QPointF(10.5, 8), 1.0, Warm);
        break;
    case Glyph::Letter:
        envelope(p, QRectF(1.5, 3.5, 13, 9));
        break;
    case Glyph::Sms: {
        p.setPen(pen(Ink));
        p.setBrush(QColor(70, 70, 80));
        p.drawRoundedRect(QRectF(4.5, 1, 7, 14), 1.5, 1.5);
        p.setBrush(QColor(170, 220, 170));
        p.drawRect(QRectF(6, 2.8, 4, 5));
        p.setPen(pen(Paper, 1));
        for (qreal y : {10.0, 12.0})
            p.drawLine(QPointF(6.5, y), QPointF(9.5, y));
        break;
    }
    case Glyph::Fax:
        p.setPen(pen(Ink));
        p.setBrush(Paper);
        p.drawRect(QRectF(4.5, 1.5, 7, 6));
        p.setBrush(QColor(170, 180, 200));
        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 7), 1, 1);
        p.setBrush(Good);
        p.drawEllipse(QPointF(12, 9), 0.9, 0.9);
        p.setPen(pen(Ink, 1));
        p.drawLine(QPointF(4, 11), QPointF(9, 11));
        break;
    case Glyph::Email:
        envelope(p, QRectF(1.5, 4, 13, 9));
        p.setPen(pen(Accent, 1.3));
        p.setBrush(Paper);
        p.drawEllipse(QPointF(11.5, 11.5), 3.2, 3.2);
        p.setFont(QFont(QStringLiteral("Tahoma"), 4, QFont::Bold));
        // The text box is the square around the disc: 11.5 - 3.2 = 8.3, with a side of 6.4, so the
        // sign is centred in it.
        p.drawText(QRectF(8.3, 8.3, 6.4, 6.4), Qt::AlignCenter, QStringLiteral("@"));
        break;
    case Glyph::Outbox:
        p.setPen(pen(Ink));
        p.setBrush(QColor(200, 210, 235));
        p.drawRect(QRectF(1.5, 8.5, 13, 6));
        arrow(p, QPointF(8, 11), QPointF(8, 1.5), Good);
        break;
    case Glyph::Sent:
        // Smaller than the Letter envelope and moved up, to leave room for the tick at the lower
        // right.
        envelope(p, QRectF(1, 2.5, 11, 8));
        p.setPen(pen(Good, 2.2));
        p.drawLine(QPointF(7.5, 11.5), QPointF(10, 14));
        p.drawLine(QPointF(10, 14), QPointF(15, 8));
        break;
    case Glyph::Delete:
        p.setPen(pen(Danger, 2.6));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        break;
    case Glyph::Search:
        p.setPen(pen(Ink, 1.5));
        p.setBrush(QColor(220, 235, 255));
        p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
        p.setPen(pen(Ink, 2.6));
        p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
        break;
    case Glyph::Csv:
        sheet(p);
        p.setPen(pen(Good, 1));
        for (qreal y : {6.0, 8.5, 11.0})
            p.drawLine(QPointF(5, y), QPointF(12, y));
        p.drawLine(QPointF(8.5, 5), QPointF(8.5, 13));
        break;
    case Glyph::Edit:
        sheet(p);
        p.setPen(pen(Warm, 2.4));
        p.drawLine(QPointF(6, 12), QPointF(14, 4));
        break;
    case Glyph::Home: {
        QPainterPath roof;
        roof.moveTo(1.5, 8);
        roof.lineTo(8, 2);
        roof.lineTo(14.5, 8);
        p.setPen(pen(Danger, 1.6));
        // The roof is an open path, and drawPath() would fill it as if it were closed, so the
        // brush is taken away.
        p.setBrush(Qt::NoBrush);
        p.drawPath(roof);
        p.setPen(pen(Ink));
        p.setBrush(Paper);
        p.drawRect(QRectF(3.5, 7.5, 9, 7));
        p.setBrush(Warm);
        p.drawRect(QRectF(7, 10, 2.5, 4.5));
        break;
    }
    case Glyph::Sending:
        p.setPen(pen(Ink));
        p.setBrush(QColor(220, 235, 255));
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        p.setPen(pen(Ink, 1.5));
        p.drawLine(QPointF(8, 8), QPointF(8, 3.5));
        p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
        break;
    case Glyph::Password:
        p.setPen(pen(Ink));
        p.setBrush(Qt::NoBrush);
        // drawArc() counts in sixteenths of a degree, so this is the upper half of the ellipse. It
        // ends at y 6 on both sides, where the two lines carry the shackle down to the body at
        // 7.5.
        p.drawArc(QRectF(4.5, 1.5, 7, 9), 0, 180 * 16);
        p.drawLine(QPointF(4.5, 6), QPointF(4.5, 7.5));
        p.drawLine(QPointF(11.5, 6), QPointF(11.5, 7.5));
        p.setBrush(Warm);
        p.drawRoundedRect(QRectF(3, 7.5, 10, 7), 1, 1);
        p.setBrush(Ink);
        p.drawEllipse(QPointF(8, 10.5), 1, 1);
        break;
    case Glyph::Configuration: {
        p.setPen(pen(Ink));
        p.setBrush(QColor(170, 180, 200));
        QPainterPath gear;
        for (int i = 0; i < 8; ++i) {
            QTransform t;
            t.translate(8, 8);
            t.rotate(45 * i);
            // One tooth, 2.6 wide and reaching from 4 to 7 units off the centre, turned by 45
            // degrees each round: eight of them make the full circle.
            gear.addPolygon(t.map(QPolygonF(QRectF(-1.3, -7, 2.6, 3))));
        }
        gear.addEllipse(QPointF(8, 8), 5, 5);
        // The disc of radius 5 overlaps the teeth, which begin at 4. Winding fill keeps those
        // overlaps solid, where the default odd-even rule would leave holes, and simplified()
        // merges the shapes so that no inner edges are outlined.
        gear.setFillRule(Qt::WindingFill);
        p.drawPath(gear.simplified());
        p.setBrush(Paper);
        p.drawEllipse(QPointF(8, 8), 2, 2);
        break;
    }
    case Glyph::AddFile:
        sheet(p);
        plus(p, QPointF(11.5, 11.5), 3.5, Good);
        break;
    case Glyph::AddRecipient:
        person(p, QPointF(6.5, 8), 1.1, QColor(150, 170, 220));
        plus(p, QPointF(12, 12), 3.2, Good);
        break;
    case Glyph::ImportCsv:
        sheet(p);
        // The tail at x 15 lies outside the sheet, whose edge is at 13.5, so the arrow points into
        // it; ExportCsv runs the other way.
        arrow(p, QPointF(15, 9), QPointF(7, 9), Good);
        break;
    case Glyph::ExportCsv:
        sheet(p);
        arrow(p, QPointF(6, 9), QPointF(15, 9), Accent);
        break;
    case Glyph::ImportAddressBook:
        p.setPen(pen(Ink));
        p.setBrush(Accent);
        p.drawRoundedRect(QRectF(1.5, 1.5, 9, 12), 1.5, 1.5);
        arrow(p, QPointF(15, 9), QPointF(8, 9), Good);
        break;
    }
}

} // namespace

QPixmap pixmap(Glyph glyph, int size)
{
    // Nothing is ever removed, so each glyph and size pair is drawn once and kept until the
    // program ends.
    static QHash<quint64, QPixmap> cache;
    // The glyph takes the upper 32 bits and the size the lower ones, so no two pairs share a key:
    // Sms (4) at 16 pixels gives 4 * 2^32 + 16.
    const quint64 id = (quint64(glyph) << 32) | quint32(size);
    if (auto it = cache.constFind(id); it != cache.constEnd())
        return *it;
    QPixmap pm(size, size);
    // A new QPixmap has undefined contents, so it must be cleared before drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Maps the 16 unit grid to the wanted size: at 32 pixels a unit is 2 pixels wide.
    p.scale(size / 16.0, size / 16.0);
    draw(p, glyph);
    // Painting must end before pm is copied into the cache, as a pixmap still being painted on
    // cannot simply be shared.
    p.end();
    cache.insert(id, pm);
    return pm;
}

QIcon icon(Glyph glyph)
{
    QIcon i;
    // Several drawn sizes let QIcon pick a fitting one instead of stretching a single picture.
    for (int size : {16, 20, 24, 32})
        i.addPixmap(pixmap(glyph, size));
    return i;
}

// The glyphs from AddressBook (0) to Edit (12). imageList() casts the position straight to Glyph,
// so this number and the order of those enumerators must change together.
int imageListCount() { return 13; }

QIcon imageList(int index)
{
    if (index < 0 || index >= imageListCount())
        return QIcon();
    return icon(Glyph(index));
}

Glyph pageGlyph(const QString &key)
{
    static const QHash<QString, Glyph> glyphs{
        {QStringLiteral("HOME"), Glyph::Home},
        {QStringLiteral("NUOVOCONTATTO"), Glyph::Contact},
        {QStringLiteral("SMS"), Glyph::Sms},
        {QStringLiteral("FAX"), Glyph::Fax},
        {QStringLiteral("POSTA"), Glyph::Letter},
        {QStringLiteral("INVIOINCORSO"), Glyph::Sending},
        {QStringLiteral("USCITA"), Glyph::Outbox},
        {QStringLiteral("INVIATI"), Glyph::Sent},
        {QStringLiteral("HOMEPASSWORD"), Glyph::Password},
        {QStringLiteral("EMAIL"), Glyph::Email},
        {QStringLiteral("CONFIGURAZIONE"), Glyph::Configuration},
        {QStringLiteral("RUBRICA"), Glyph::AddressBook},
    };
    // Keys are matched exactly, upper case included; an unknown one gets the Home glyph.
    return glyphs.value(key, Glyph::Home);
}

QFont bandButtonFont(const QString &caption)
{
    QFont f(QStringLiteral("Verdana"));
    // "Ok" gets 13 pixels and "Annulla", with seven characters, 11. bandButtonCaptionRect() splits
    // short from long at the same four characters, so change both together.
    f.setPixelSize(caption.size() > 4 ? 11 : 13);
    f.setBold(true);
    return f;
}

QRectF bandButtonCaptionRect(const QString &caption)
{
    // 1050 twips for a short caption, 1500 for a longer one ("Annulla"), and
    // wider still should the font need it: a caption is never cut.
    constexpr int IconPart = 26, RightMargin = 6;
    const int textWidth = QFontMetrics(bandButtonFont(caption)).horizontalAdvance(caption);
    // At 15 twips a pixel the two minimum widths are 70 and 100. A long caption measuring 80
    // pixels needs 26 + 80 + 12 = 118, which wins over 100; its rectangle is then 118 - 26 - 6 =
    // 86 wide, 6 more than the text.
    const int width = qMax(caption.size() > 4 ? 100 : 70, IconPart + textWidth + 2 * RightMargin);
    return QRectF(IconPart, 0, width - IconPart - RightMargin, 40);
}

QPixmap bandButton(const QString &caption)
{
    const QRectF text = bandButtonCaptionRect(caption);
    // Adds back the RightMargin of bandButtonCaptionRect(), so the 6 must match it.
    // QRectF::right() is x plus width: 26 + 86 + 6 gives 118 again.
    const int width = int(text.right()) + 6;
    QPixmap pm(width, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 40);
    g.setColorAt(0, QColor(250, 251, 255));
    g.setColorAt(1, QColor(159, 179, 230));
    p.setPen(QPen(QColor(65, 99, 170), 1));
    p.setBrush(g);
    // The half pixel inset puts the 1 pixel outline exactly on the outermost pixels instead of
    // spreading it over two.
    p.drawRoundedRect(QRectF(0.5, 0.5, width - 1, 39), 6, 6);

    // The mark depends on the exact caption text, so a renamed button falls through to the cross.
    if (caption == QLatin1String("Ok")) {
        p.setPen(pen(Good, 3));
        p.drawLine(QPointF(10, 20), QPointF(15, 26));
        p.drawLine(QPointF(15, 26), QPointF(24, 13));
    } else if (caption == QLatin1String("Indietro")) {
        arrow(p, QPointF(24, 20), QPointF(9, 20), Accent);
    } else {
        // A 16 pixel cross at y 12 is centred in the 40 pixel height and ends at x 24, before the
        // caption's area at 26.
        p.drawPixmap(8, 12, pixmap(Glyph::Delete, 16));
    }
    p.setFont(bandButtonFont(caption));
    p.setPen(QColor(54, 72, 134));
    p.drawText(text, Qt::AlignCenter, caption);
    return pm;
}

} // namespace Icons
