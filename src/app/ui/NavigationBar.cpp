/*
 * Stacks titled groups of items in one column, reports item clicks by key and moves the focus
 * between items. Building depends on order: addBar makes its group the current one and addItem
 * appends to it, while m_order lists the items across groups for the arrow keys. Each group is a
 * plain QWidget whose title and body are painted from the event filter here, with the colours kept
 * for it in m_looks. Colours can be set at any time after the group or item exists; unknown keys
 * are ignored.
 */
#include "app/ui/NavigationBar.h"

#include "app/ui/NavigationItem.h"
#include "common/ui/Look.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
// Used for both the header label and the painted title strip, so the text stays on its gradient.
constexpr int TitleHeight = 22;
} // namespace

NavigationBar::NavigationBar(QWidget *parent) : QWidget(parent), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("vbalExplorerBarCtl1"));
    setAccessibleName(QStringLiteral("Barra di navigazione"));
    m_column->setContentsMargins(6, 8, 6, 8);
    m_column->setSpacing(8);
    // This stretch must stay last: it pushes the groups to the top, and addBar counts on it when
    // inserting.
    m_column->addStretch(1);
}

void NavigationBar::addBar(const QString &key, const QString &title)
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("NavigationBar_") + key);
    bar->setAccessibleName(title.trimmed());
    // A plain QWidget draws no title or body, so its paint event is handled in eventFilter. That
    // needs the entry in m_looks made below; its invalid colours are painted as white until
    // setBarColors is called.
    bar->installEventFilter(this);
    auto *layout = new QVBoxLayout(bar);
    layout->setContentsMargins(1, 0, 1, 5);
    layout->setSpacing(1);

    auto *header = new QLabel(title, bar);
    header->setObjectName(QStringLiteral("NavigationBar_") + key + QStringLiteral("_title"));
    header->setFixedHeight(TitleHeight);
    header->setFont(Look::navigationFont(true));
    layout->addWidget(header);
    layout->addSpacing(3);

    // count() - 1 is the index of the closing stretch. With two groups present the count is 3, so
    // the new group goes in at 2 and the stretch moves to 3.
    m_column->insertWidget(m_column->count() - 1, bar);
    m_bars.insert(key, bar);
    m_looks.insert(bar, BarLook{});
    m_lastBar = bar;
}

NavigationItem *NavigationBar::addItem(const QString &key, const QString &caption, const QIcon &icon, const QFont &font)
{
    // There is no group to hold the item before the first addBar, so the caller gets null.
    if (!m_lastBar)
        return nullptr;
    auto *item = new NavigationItem(key, caption, icon, m_lastBar);
    item->setFont(font);
    // The cast holds because m_lastBar is set only in addBar, which gives each group a
    // QVBoxLayout.
    auto *layout = static_cast<QVBoxLayout *>(m_lastBar->layout());
    layout->addWidget(item);
    connect(item, &QAbstractButton::clicked, this, [this, key] { emit itemClicked(key); });
    connect(item, &NavigationItem::moveFocus, this, &NavigationBar::focusNeighbour);
    // A repeated key replaces the earlier entry here, while m_order keeps both items.
    m_items.insert(key, item);
    m_order.append(item);
    return item;
}

void NavigationBar::setBackgroundColors(const QColor &start, const QColor &end)
{
    m_start = start;
    m_end = end;
    update();
}

void NavigationBar::setBarColors(const QString &barKey, const QColor &titleStart, const QColor &titleEnd,
                                 const QColor &titleText, const QColor &titleTextHot, const QColor &body)
{
    QWidget *bar = m_bars.value(barKey);
    if (!bar)
        return;
    m_looks[bar] = BarLook{titleStart, titleEnd, titleText, titleTextHot, body};
    // The header is the only QLabel directly under the group, since the items are tool buttons, so
    // no name is needed to find it.
    if (auto *header = bar->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        QPalette pal = header->palette();
        pal.setColor(QPalette::WindowText, titleText);
        header->setPalette(pal);
    }
    bar->update();
}

void NavigationBar::setItemColors(const QString &itemKey, const QColor &text, const QColor &textHot)
{
    if (NavigationItem *i = m_items.value(itemKey))
        i->setColors(text, textHot);
}

void NavigationBar::focusNeighbour(NavigationItem *from, int step)
{
    const int at = m_order.indexOf(from);
    if (at < 0 || m_order.isEmpty())
        return;
    const int n = int(m_order.size());
    // The remainder of a negative number is negative in C++, hence the second step. With n = 5, at
    // = 0 and step = -1, -1 % 5 is -1, plus 5 is 4, so Up on the first item leads to the last.
    m_order.at(((at + step) % n + n) % n)->setFocus(Qt::OtherFocusReason);
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(rect().topLeft(), rect().bottomLeft());
    g.setColorAt(0, m_start.isValid() ? m_start : palette().color(QPalette::Window));
    g.setColorAt(1, m_end.isValid() ? m_end : palette().color(QPalette::Window));
    p.fillRect(rect(), g);
}

bool NavigationBar::eventFilter(QObject *watched, QEvent *event)
{
    auto *bar = qobject_cast<QWidget *>(watched);
    if (event->type() == QEvent::Paint && bar && m_looks.contains(bar)) {
        const BarLook look = m_looks.value(bar);
        QPainter p(bar);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the one-pixel outline on pixel centres, so antialiasing does
        // not spread it over two pixels.
        const QRectF whole = QRectF(bar->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QRectF title(whole.left(), whole.top(), whole.width(), TitleHeight);

        QPainterPath titleShape;
        titleShape.addRoundedRect(title, 5, 5);
        // Squares off the lower corners: the rectangle covers the lower 11 of the 22 pixels,
        // leaving only the top rounded. The two shapes overlap, and without the winding fill the
        // overlap would be left empty.
        titleShape.addRect(QRectF(title.left(), title.center().y(), title.width(), title.height() / 2));
        titleShape.setFillRule(Qt::WindingFill);
        QLinearGradient g(title.topLeft(), title.topRight());
        g.setColorAt(0, look.titleStart.isValid() ? look.titleStart : Qt::white);
        g.setColorAt(1, look.titleEnd.isValid() ? look.titleEnd : Qt::white);
        p.fillPath(titleShape.simplified(), g);

        const QRectF body(whole.left(), title.bottom(), whole.width(), whole.bottom() - title.bottom());
        p.fillRect(body, look.body.isValid() ? look.body : Qt::white);
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(body);
    }
    // The paint event is not consumed, so normal handling continues and the header and items are
    // drawn on top.
    return QWidget::eventFilter(watched, event);
}
