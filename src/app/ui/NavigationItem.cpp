#include "app/ui/NavigationItem.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {
constexpr int IconSize = 16;
constexpr int Gap = 4;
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
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void NavigationItem::setColors(const QColor &text, const QColor &textHot)
{
    m_text = text;
    m_textHot = textHot;
    update();
}

QSize NavigationItem::sizeHint() const
{
    const QFontMetrics fm(font());
    QFont bold = font();
    bold.setBold(true);
    // Room for the bold caption so the queue indicator never clips.
    const int textWidth = qMax(fm.horizontalAdvance(text()), QFontMetrics(bold).horizontalAdvance(text()));
    return QSize(IconSize + Gap + textWidth + 6, qMax(IconSize, fm.height()) + 4);
}

void NavigationItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    int x = 2;
    if (!icon().isNull()) {
        const QPixmap pm = icon().pixmap(IconSize, IconSize, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        p.drawPixmap(x, (height() - IconSize) / 2, pm);
    }
    x += IconSize + Gap;

    QFont f = font();
    if (m_hot || isDown())
        f.setUnderline(true);
    p.setFont(f);
    p.setPen(m_hot ? m_textHot : m_text);
    const QRect textRect(x, 0, width() - x - 2, height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());

    if (hasFocus()) {
        QStyleOptionFocusRect o;
        o.initFrom(this);
        o.rect = p.boundingRect(textRect, Qt::AlignLeft | Qt::AlignVCenter, text()).adjusted(-2, -1, 2, 1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
    }
}

void NavigationItem::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        animateClick();
        return;
    case Qt::Key_Up:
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
