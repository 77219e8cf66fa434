/*
 * Builds a page's bands from child widgets and paints their backgrounds itself. The constructor
 * stacks top band, body and bottom band, leaving LineWidth gaps between them. paintEvent then
 * reads the children's current geometry, fills the areas behind them and draws the white lines in
 * the gaps, so layout and painting must agree on the sizes. The setters change a child or store a
 * colour, and the bottom buttons go into two groups kept apart by a stretch.
 */
#include "common/ui/PageFrame.h"

#include "common/ui/Icons.h"
#include "common/ui/Look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int BandButtonHeight = 40; // 600 twips; the width is the picture's
} // namespace

PageFrame::PageFrame(const QString &title, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PageFrame"));

    m_top = new QWidget(this);
    m_top->setObjectName(QStringLiteral("PageFrame_titleBand"));
    m_top->setFixedHeight(BandHeight);
    m_icon = new QLabel(m_top);
    m_icon->setObjectName(QStringLiteral("PageFrame_titleIcon"));
    m_icon->setFixedSize(32, 32);
    m_title = new QLabel(title, m_top);
    m_title->setObjectName(QStringLiteral("PageFrame_title"));
    QFont titleFont = Look::verdana(15.75);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    QPalette white = m_title->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(white);
    auto *top = new QHBoxLayout(m_top);
    top->setContentsMargins(10, 0, 10, 0);
    top->setSpacing(10);
    top->addWidget(m_icon);
    top->addWidget(m_title, 1);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("PageFrame_body"));

    m_bottom = new QWidget(this);
    m_bottom->setObjectName(QStringLiteral("PageFrame_bottomBand"));
    m_bottom->setFixedHeight(BottomBandHeight);
    auto *bottom = new QHBoxLayout(m_bottom);
    bottom->setContentsMargins(6, 4, 0, 8);
    bottom->setSpacing(0);
    m_leftButtons = new QHBoxLayout;
    m_leftButtons->setSpacing(8);
    m_rightButtons = new QHBoxLayout;
    m_rightButtons->setSpacing(8);
    bottom->addLayout(m_leftButtons);
    // The stretch takes all spare width, which holds one group at the left edge and the other at
    // the right.
    bottom->addStretch(1);
    bottom->addLayout(m_rightButtons);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_top);
    // The gap belongs to no child widget, so the line painted by the frame shows there.
    column->addSpacing(LineWidth);
    // Only the body stretches. In a frame 600 pixels high it gets 600 - 56 - 2 - 2 - 52 = 488.
    column->addWidget(m_body, 1);
    column->addSpacing(LineWidth);
    column->addWidget(m_bottom);

    // A parent that already has a layout is left alone; its owner must then add the frame to it.
    if (parent && !parent->layout()) {
        auto *fill = new QVBoxLayout(parent);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(this);
    }
}

void PageFrame::setTitleIcon(const QPixmap &icon) { m_icon->setPixmap(icon); }

void PageFrame::setTitleFont(const QFont &font) { m_title->setFont(font); }

// Hiding the band gives its height to the body, but the 2 pixel gap above it stays in the layout;
// paintEvent covers that strip.
void PageFrame::setBottomBandVisible(bool visible) { m_bottom->setVisible(visible); }

QPushButton *PageFrame::addBottomButton(const QString &objectName, const QString &caption, Side side)
{
    auto *button = new QPushButton(m_bottom);
    button->setObjectName(objectName);
    button->setFlat(true);
    const QPixmap picture = Icons::bandButton(caption);
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
    button->setFixedSize(picture.width(), BandButtonHeight);
    button->setToolTip(caption);
    button->setAccessibleName(caption);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    // Flat, but the focus shows: Tab reaches these buttons too.
    button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid transparent; border-radius: 6px; padding: 0; "
                                         "background: transparent; }"
                                         "QPushButton:focus { border: 1px dotted rgb(20, 30, 80); }"));
    // Inserting at 0 puts the newest button leftmost in its group: "Ok" added first and "Annulla"
    // second gives "Annulla", "Ok". Left buttons keep the order in which they are added.
    if (side == Right)
        m_rightButtons->insertWidget(0, button);
    else
        m_leftButtons->addWidget(button);
    return button;
}

// An invalid colour brings the background picture back.
void PageFrame::setBodyBackground(const QColor &color)
{
    m_bodyColor = color;
    update();
}

void PageFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The whole frame is filled first; the later fills paint over it, so their order matters.
    p.fillRect(rect(), Look::pageColor());
    p.fillRect(m_top->geometry(), Look::titleBandColor());

    QRect body = m_body->geometry();
    if (!m_bottom->isVisible())
        body.setBottom(height() - 1); // no band: the body reaches the foot of the page
    if (m_bodyColor.isValid()) {
        p.fillRect(body, m_bodyColor);
    } else {
        // The background picture: a soft light wash with a faint wave at its foot.
        QLinearGradient wash(body.topLeft(), body.bottomLeft());
        wash.setColorAt(0, QColor(246, 248, 254));
        wash.setColorAt(1, QColor(214, 221, 249));
        p.fillRect(body, wash);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath wave;
        // The wave scales with the body. At a height of 600 it starts 100 pixels above the body's
        // bottom and ends 120 above it, with control points 200 above and at the bottom itself.
        // The + 1 is needed because QRect's right() and bottom() name the last pixel inside, not
        // the edge after it.
        wave.moveTo(body.left(), body.bottom() - body.height() / 6);
        wave.cubicTo(body.left() + body.width() / 3, body.bottom() - body.height() / 3,
                     body.left() + 2 * body.width() / 3, body.bottom(), body.right() + 1,
                     body.bottom() - body.height() / 5);
        wave.lineTo(body.right() + 1, body.bottom() + 1);
        wave.lineTo(body.left(), body.bottom() + 1);
        wave.closeSubpath();
        p.fillPath(wave, QColor(197, 206, 230, 110));
        p.setRenderHint(QPainter::Antialiasing, false);
    }

    // The thin white lines that mark the bands.
    p.fillRect(QRect(0, m_top->geometry().bottom() + 1, width(), LineWidth), Qt::white);
    // The line sits just above the band: with the band's top at 548 it covers rows 546 and 547. A
    // hidden band gets neither fill nor line.
    if (m_bottom->isVisible()) {
        p.fillRect(m_bottom->geometry(), Look::bottomBandColor());
        p.fillRect(QRect(0, m_bottom->geometry().top() - LineWidth, width(), LineWidth), Qt::white);
    }
}
