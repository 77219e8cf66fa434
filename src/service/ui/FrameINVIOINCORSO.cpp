/*
 * Lays out a page with one bar under a fixed waiting title. The code that sends the messages moves
 * the bar, which it reaches through progressBar(); prepareAndShow only puts it back to zero.
 */
#include "service/ui/FrameINVIOINCORSO.h"

#include "common/ui/Icons.h"
#include "common/ui/PageFrame.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

FrameINVIOINCORSO::FrameINVIOINCORSO(PageHost &host, QWidget *parent) : Page(Key, host, parent)
{
    auto *frame = new PageFrame(QStringLiteral("Invio in corso. Attendere prego..."), this);
    frame->setTitleIcon(Icons::pixmap(Icons::pageGlyph(key()), 32));
    frame->setBottomBandVisible(false);

    auto *layout = new QVBoxLayout(frame->body());
    layout->setContentsMargins(40, 0, 40, 0);
    // Stretch 1 above and 2 below leaves a third of the spare height over the bar.
    layout->addStretch(1);
    m_bar = new QProgressBar(frame->body());
    m_bar->setObjectName(QStringLiteral("INVIOINCORSOProgBar"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(true);
    m_bar->setAccessibleName(QStringLiteral("Invio in corso"));
    layout->addWidget(m_bar);
    layout->addStretch(2);
}

void FrameINVIOINCORSO::prepareAndShow() { m_bar->setValue(0); }
