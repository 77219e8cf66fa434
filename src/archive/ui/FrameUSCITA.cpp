#include "archive/ui/FrameUSCITA.h"

#include "app/ui/PageFrame.h"
#include "archive/MessageListModel.h"
#include "archive/MessageListing.h"
#include "archive/ui/MessageGridView.h"
#include "archive/ui/PageDatabase.h"
#include "common/ui/Icons.h"
#include "common/ui/MessageBox.h"
#include "store/Database.h"

#include <QLabel>
#include <QVBoxLayout>

FrameUSCITA::FrameUSCITA(Form1 *form1, QWidget *parent)
    : Page(QStringLiteral("USCITA"), form1, parent)
{
    m_frame = new PageFrame(QStringLiteral("Archivio messaggi in uscita"), this);
    m_frame->setTitleIcon(Icons::pixmap(Icons::pageGlyph(key()), 32));

    auto *body = new QVBoxLayout(m_frame->body());
    body->setContentsMargins(16, 16, 16, 16);

    m_listBody = new QWidget(m_frame->body());
    m_listBody->setObjectName(QStringLiteral("uscitafondosfumato"));
    auto *list = new QVBoxLayout(m_listBody);
    list->setContentsMargins(0, 0, 0, 0);
    m_grid = new MessageGridView(m_listBody);
    m_grid->setObjectName(QStringLiteral("ArchMessaggi_Grid"));
    m_model = new MessageListModel(MessageGrid::Queue, this);
    m_grid->setMessageModel(m_model);
    list->addWidget(m_grid);

    m_infoBody = new QWidget(m_frame->body());
    m_infoBody->setObjectName(QStringLiteral("uscitafondosfumatoinfo"));
    auto *info = new QVBoxLayout(m_infoBody);
    m_noMessages = new QLabel(QStringLiteral(
        "Nessun messaggio è stato preparato per l'invio. In questa sezione saranno visualizzati i messaggi che "
        "potranno essere inviati dopo aver effettuato una connessione ad Internet."), m_infoBody);
    m_noMessages->setObjectName(QStringLiteral("FrameUSCITANoMsg"));
    m_noMessages->setWordWrap(true);
    m_noMessages->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    info->addWidget(m_noMessages);
    info->addStretch(1);
    m_infoBody->hide();
    m_noMessages->hide();

    body->addWidget(m_listBody, 1);
    body->addWidget(m_infoBody, 1);
}

void FrameUSCITA::prepareAndShow()
{
    CaricaMessaggiInUscita();
}

void FrameUSCITA::CaricaMessaggiInUscita()
{
    auto db = pageDatabase(this);
    if (!db)
        return;
    auto rows = MessageListing::queue(*db);
    if (!rows) {
        MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Critical, rows.error());
        return;
    }
    const bool empty = rows.value().isEmpty();
    m_noMessages->setVisible(empty);
    m_infoBody->setVisible(empty);
    m_listBody->setVisible(!empty);
    m_grid->setVisible(!empty);
    m_model->setRows(rows.take());
}
