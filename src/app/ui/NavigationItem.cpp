/*
 * A tool button that measures and paints its own icon and wrapping caption. Measuring and painting
 * share the same margins and text flags, so a height found by captionHeight suits the area that
 * captionArea gives the painter. Heights are the largest over all captions, alternatives included,
 * in normal and bold type, so switching between them does not move the items below. Up and Down
 * leave as moveFocus signals, because the item does not know its neighbours.
 */
#include "app/ui/NavigationItem.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {
constexpr int IconSize = 16;
constexpr int Gap = 4;
constexpr int LeftMargin = 2;
constexpr int RightMargin = 2;
constexpr int VerticalMargin = 2;
// 2 + 16 + 4 = 22 pixels from the left edge, reserved even when the item has no icon.
constexpr int TextLeft = LeftMargin + IconSize + Gap;
constexpr int CaptionFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
} // namespace

NavigationItem::NavigationItem(const QString &key, const QString &caption, const QIcon &icon, QWidget *parent)
    : QToolButton(parent), m_key(key)
{
    setObjectName(QStringLiteral("NavigationItem_") + key);
    setText(caption);
    setIcon(icon);
    setIconSize(QSize(IconSize, IconSize));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Makes the layout ask heightForWidth; without it a caption that wraps in a narrow bar would
    // not get the extra height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void NavigationItem::setColors(const QColor &text, const QColor &textHot)
{
    m_text = text;
    m_textHot = textHot;
    update();
}

void NavigationItem::setAlternativeCaptions(const QStringList &captions)
{
    m_alternatives = captions;
    // The captions feed the size hints, so the layout has to be told to ask for them again.
    updateGeometry();
}

QStringList NavigationItem::captions() const
{
    QStringList all = m_alternatives;
    all << text();
    return all;
}

int NavigationItem::captionHeight(int textWidth) const
{
    QFont normal = font();
    normal.setBold(false);
    QFont bold = font();
    bold.setBold(true);
    // At least one pixel wide, even if the margins use up the whole width. The large height leaves
    // room for any number of wrapped lines.
    const QRect room(0, 0, qMax(1, textWidth), 10000);
    int h = 0;
    for (const QString &caption : captions()) {
        for (const QFont &f : {normal, bold})
            h = qMax(h, QFontMetrics(f).boundingRect(room, CaptionFlags, caption).height());
    }
    return h;
}

int NavigationItem::heightForWidth(int width) const
{
    // A width of 150 leaves 150 - 22 - 2 = 126 for the text. If the caption is 13 high there, the
    // icon decides: 16 + 2 * 2 = 20.
    return qMax(IconSize, captionHeight(width - TextLeft - RightMargin)) + 2 * VerticalMargin;
}

QSize NavigationItem::sizeHint() const
{
    const QFontMetrics fm(font());
    QFont bold = font();
    bold.setBold(true);
    // The wider of the two weights, so a caption that fits on one line still does after turning
    // bold.
    const int line = qMax(fm.horizontalAdvance(text()), QFontMetrics(bold).horizontalAdvance(text()));
    const int width = TextLeft + line + RightMargin;
    return QSize(width, heightForWidth(width));
}

QSize NavigationItem::minimumSizeHint() const
{
    // Narrower than one line is fine: the caption wraps at its blanks.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    int word = 0;
    for (const QString &caption : captions()) {
        // Wrapping breaks only between words, so the longest single word of any caption sets the
        // smallest usable width.
        for (const QString &w : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            word = qMax(word, fm.horizontalAdvance(w));
    }
    const int width = TextLeft + word + RightMargin;
    return QSize(width, heightForWidth(width));
}

QRect NavigationItem::captionArea() const { return QRect(TextLeft, 0, width() - TextLeft - RightMargin, height()); }

QRect NavigationItem::captionBounds() const
{
    // Measured with the current font and text only, so the focus frame fits the visible caption
    // and not the space reserved for the others.
    return QFontMetrics(font()).boundingRect(captionArea(), CaptionFlags, text());
}

void NavigationItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!icon().isNull()) {
        const QPixmap pm = icon().pixmap(IconSize, IconSize, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        p.drawPixmap(LeftMargin, (height() - IconSize) / 2, pm);
    }

    QFont f = font();
    // Only the copy is underlined; changing the widget's own font here would affect its size
    // hints.
    if (m_hot || isDown())
        f.setUnderline(true);
    p.setFont(f);
    p.setPen(m_hot ? m_textHot : m_text);
    p.drawText(captionArea(), CaptionFlags, text());

    if (hasFocus()) {
        QStyleOptionFocusRect o;
        o.initFrom(this);
        o.rect = captionBounds().adjusted(-2, -1, 2, 1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
    }
}

void NavigationItem::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Shows the button pressed for a moment, so clicked is emitted shortly afterwards and not
        // within this call.
        animateClick();
        return;
    case Qt::Key_Up:
        // The step is relative, -1 for the previous item and 1 for the next;
        // NavigationBar::focusNeighbour handles the wrap at both ends.
        emit moveFocus(this, -1);
        return;
    case Qt::Key_Down:
        emit moveFocus(this, 1);
        return;
    default:
        QToolButton::keyPressEvent(event);
    }
}

void NavigationItem::enterEvent(QEnterEvent *event)
{
    // paintEvent picks the colour and underline from this flag, so each change needs a repaint
    // request.
    m_hot = true;
    update();
    QToolButton::enterEvent(event);
}

void NavigationItem::leaveEvent(QEvent *event)
{
    m_hot = false;
    update();
    QToolButton::leaveEvent(event);
}
