#include "archive/ui/FrameUSCITA.h"

#include "app/AppState.h"
#include "app/GridClick.h"
#include "archive/MessageListModel.h"
#include "archive/MessageListing.h"
#include "archive/ui/MessageDeletionRun.h"
#include "archive/ui/MessageGridView.h"
#include "archive/ui/ReopenMessage.h"
#include "common/ui/Icons.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PageFrame.h"
#include "common/ui/PageHost.h"
#include "common/ui/PopupMenu.h"
#include "store/Database.h"

#include <QLabel>
#include <QVBoxLayout>

FrameUSCITA::FrameUSCITA(PageHost *form1, QWidget *parent) : Page(QStringLiteral("USCITA"), form1, parent)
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
    m_noMessages = new QLabel(
        QStringLiteral(
            "Nessun messaggio è stato preparato per l'invio. In questa sezione saranno visualizzati i messaggi che "
            "potranno essere inviati dopo aver effettuato una connessione ad Internet."),
        m_infoBody);
    m_noMessages->setObjectName(QStringLiteral("FrameUSCITANoMsg"));
    m_noMessages->setWordWrap(true);
    m_noMessages->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    info->addWidget(m_noMessages);
    info->addStretch(1);
    m_infoBody->hide();
    m_noMessages->hide();

    body->addWidget(m_listBody, 1);
    body->addWidget(m_infoBody, 1);

    connect(m_grid, &MessageGridView::buttonReleased, this, &FrameUSCITA::gridReleased);
    connect(m_grid, &MessageGridView::menuKeyPressed, this, [this](const QPoint &at) {
        if (m_grid->currentCell().valid())
            showMenu(at);
    });
}

void FrameUSCITA::gridReleased(Qt::MouseButton button, const QPoint &globalPos)
{
    const MessageGridView::Cell cell = m_grid->currentCell();
    if (!cell.valid())
        return;
    if (button == Qt::RightButton) {
        showMenu(globalPos);
        return;
    }
    if (IsGridDoubleClick(mainWindow()->state(), cell.row, cell.column, cell.heading))
        EditQueuedMessage(*mainWindow(), {cell.id});
}

void FrameUSCITA::showMenu(const QPoint &globalPos)
{
    if (m_grid->selectedRowCount() == 0)
        return;
    const QList<qint64> ids = m_grid->selectedMessageIds();
    const QString key = PopupMenu::choose(this, QStringLiteral("ArchMessaggi_Grid_menu"),
                                          {{QStringLiteral("&Modifica"), 12, QStringLiteral("ModificaRiga")},
                                           {QStringLiteral("&Elimina"), 9, QStringLiteral("CancellaRiga")},
                                           {QStringLiteral("E&limina tutti"), 9, QStringLiteral("DeleteAll")}},
                                          globalPos);
    if (key == QLatin1String("ModificaRiga"))
        EditQueuedMessage(*mainWindow(), ids);
    else if (key == QLatin1String("CancellaRiga"))
        DeleteQueuedMessages(ids);
    else if (key == QLatin1String("DeleteAll"))
        CancellaTuttiDaInviare();
}

void FrameUSCITA::DeleteQueuedMessages(const QList<qint64> &ids)
{
    MessageDeletionRun::ofSelected(MessageTable::Queue, QStringLiteral("Richiesta Conferma")).run(this, ids);
}

void FrameUSCITA::CancellaTuttiDaInviare()
{
    MessageDeletionRun::ofAll(MessageTable::Queue, QStringLiteral("da inviare")).run(this, {}, true);
}

void FrameUSCITA::prepareAndShow() { CaricaMessaggiInUscita(); }

void FrameUSCITA::CaricaMessaggiInUscita()
{
    auto db = database();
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
