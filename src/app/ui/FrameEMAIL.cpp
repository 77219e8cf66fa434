#include "app/ui/FrameEMAIL.h"

#include "app/PageKeys.h"
#include "common/ui/Icons.h"
#include "common/ui/Look.h"
#include "common/ui/PageFrame.h"

#include <QLabel>
#include <QVBoxLayout>

FrameEMAIL::FrameEMAIL(PageHost &host, QWidget *parent) : Page(Key, host, parent)
{
    auto *frame = new PageFrame(PageKeys::title(key()), this);
    frame->setTitleIcon(Icons::pixmap(Icons::Glyph::Email, 32));
    frame->setBodyBackground(Look::bottomBandColor());
    frame->setBottomBandVisible(false);

    auto *text = new QLabel(QStringLiteral("Seleziona dalla Rubrica i contatti ai quali vuoi inviare una E-Mail, "
                                           "clicca con il tasto destro del mouse sui contatti selezionati e scegli, "
                                           "dal menù \"Invia un messaggio\" la voce \"E-Mail\" "),
                            frame->body());
    text->setObjectName(QStringLiteral("FrameEMAIL_Istruzioni_lbl"));
    text->setWordWrap(true);
    Look::setHeadingColor(text);
    auto *layout = new QVBoxLayout(frame->body());
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(text);
    layout->addStretch(1);
}
