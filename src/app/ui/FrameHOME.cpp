#include "app/ui/FrameHOME.h"

#include "app/PageKeys.h"
#include "common/ui/Icons.h"
#include "common/ui/Look.h"
#include "common/ui/PageFrame.h"

#include <QHBoxLayout>
#include <QLabel>

FrameHOME::FrameHOME(PageHost &host, QWidget *parent) : Page(Key, host, parent)
{
    auto *frame = new PageFrame(PageKeys::title(key()), this);
    frame->setTitleIcon(Icons::pixmap(Icons::Glyph::Home, 32));
    QFont titleFont = Look::verdana(18);
    titleFont.setBold(true);
    frame->setTitleFont(titleFont);

    auto *welcome
        = new QLabel(QStringLiteral(
                         "Benvenuti nel sistema Calvento Revo, l'unico sistema di comunicazione interattiva vera ed "
                         "efficace fra privati, colleghi, clienti, fornitori, agenti, ecc..."),
                     frame->bottomBand());
    welcome->setObjectName(QStringLiteral("FrameHOME_Benvenuti_lbl"));
    welcome->setWordWrap(true);
    QFont small = welcome->font();
    small.setPointSizeF(8.25);
    welcome->setFont(small);
    Look::setHeadingColor(welcome);
    // The band's own layout is for buttons; the text takes the whole band.
    auto *band = qobject_cast<QHBoxLayout *>(frame->bottomBand()->layout());
    band->insertWidget(1, welcome, 100);
}
