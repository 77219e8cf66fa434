/*
 * Draws a push button whose icon is a child label and whose caption is painted separately from the
 * button's face. setUp makes room, places the icon and aligns the caption; after that resizeEvent
 * puts the icon back whenever the size changes. Press and release shift the icon by equal and
 * opposite amounts. Margins and press offsets are given in twips, 15 to a pixel.
 */
#include "common/ui/PictureButton.h"

#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {
constexpr int TwipsPerPixel = 15;
constexpr int PictureMarginTwips = 95;
constexpr int IconSize = 16;

// Integer division drops the remainder: 30 twips give 2 pixels, 20 give 1 and 14 give none.
int pixels(int twips) { return twips / TwipsPerPixel; }
} // namespace

// Each call with 256 or 512 adds another blank to the text. A plain QPushButton gets just the
// blank, as it has no caption alignment to set.
void AlignButtonCaption(QPushButton *button, int mode)
{
    auto *pb = qobject_cast<PictureButton *>(button);
    if (mode == AlignRightMode) {
        button->setText(button->text() + QLatin1Char(' '));
        if (pb)
            pb->setCaptionAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else if (mode == AlignLeftMode) {
        button->setText(QLatin1Char(' ') + button->text());
        if (pb)
            pb->setCaptionAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    } else if (pb) {
        pb->setCaptionAlignment(Qt::AlignCenter);
    }
    button->update();
}

void PlaceButtonPicture(QPushButton *button, QWidget *picture, int mode)
{
    if (!button || !picture)
        return;
    if (picture->parentWidget() != button)
        picture->setParent(button);
    // 95 / 15 is 6.33, rounded to 6. In a button of 100 by 30 a 16 pixel picture gets top 7, and
    // left 6, 78 or 42 for left, right or centre. An unknown mode counts as left.
    const int margin = qRound(PictureMarginTwips / double(TwipsPerPixel));
    const int top = button->height() / 2 - picture->height() / 2;
    int left = margin;
    if (mode == AlignRightMode)
        left = button->width() - picture->width() - margin;
    else if (mode == AlignCenterMode)
        left = (button->width() - picture->width()) / 2;
    picture->move(left, top);
    // setParent hides a widget, so the picture has to be shown again.
    picture->show();
    picture->update();
}

PictureButton::PictureButton(const QString &caption, const QIcon &icon, QWidget *parent)
    : QPushButton(caption, parent), m_picture(new QLabel(this))
{
    setCursor(Qt::PointingHandCursor);
    m_picture->setPixmap(icon.pixmap(IconSize, IconSize));
    m_picture->resize(IconSize, IconSize);
    // Clicks on the icon belong to the button.
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_picture->hide();
}

void PictureButton::setUp()
{
    if (m_setUp)
        return;
    // Set before the size is asked for: the icon is still hidden here, and sizeHint adds its 16 +
    // 2 * 6 = 28 pixels only for a visible icon or a button that is set up.
    m_setUp = true;
    if (width() < sizeHint().width())
        resize(sizeHint().width(), qMax(height(), sizeHint().height()));
    PlaceButtonPicture(this, m_picture, AlignLeftMode);
    AlignButtonCaption(this, AlignRightMode);
}

void PictureButton::setPressOffsets(int twipsX, int twipsY)
{
    m_offsetX = twipsX;
    m_offsetY = twipsY;
}

void PictureButton::setCaptionAlignment(Qt::Alignment a)
{
    m_alignment = a;
    update();
}

QSize PictureButton::sizeHint() const
{
    QSize s = QPushButton::sizeHint();
    if (m_picture->isVisibleTo(this) || m_setUp)
        s.rwidth() += m_picture->width() + 2 * qRound(PictureMarginTwips / double(TwipsPerPixel));
    return s;
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws the face without text or icon, and the caption follows with its own
    // alignment. While the button is down the caption moves by the style's shift, as the style
    // itself is given no text to move.
    const QString caption = option.text;
    option.text.clear();
    option.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, option);

    QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (isDown())
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    p.drawItemText(area, int(m_alignment) | Qt::TextShowMnemonic, option.palette, isEnabled(), caption,
                   QPalette::ButtonText);
}

void PictureButton::mousePressEvent(QMouseEvent *event)
{
    m_picture->move(m_picture->pos() - QPoint(pixels(m_offsetX), pixels(m_offsetY)));
    m_picture->update();
    QPushButton::mousePressEvent(event);
}

void PictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    m_picture->move(m_picture->pos() + QPoint(pixels(m_offsetX), pixels(m_offsetY)));
    m_picture->update();
    QPushButton::mouseReleaseEvent(event);
}

// The icon isn't placed again while the button is down: release adds the offset back, so an icon
// already reset to 6 would end at 8 with an offset of 30 twips.
void PictureButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    // Layouts size the button after it was set up: keep the icon in its place.
    if (m_setUp && !isDown())
        PlaceButtonPicture(this, m_picture, AlignLeftMode);
}
