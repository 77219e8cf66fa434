/*
 * Shows the queued messages in one list and lets the user edit or delete them. The base page turns
 * mouse and key events into calls of cellReleased and execMenu, which pass message ids on to the
 * edit and delete actions. Loading goes from prepareAndShow to a freshly opened window, which
 * showWindow puts into the list. The constructor has to add the grid, because showWindow works on
 * it.
 */
#include "archive/ui/FrameUSCITA.h"

#include "archive/MessageWindow.h"
#include "archive/ui/MessageDeletionRun.h"
#include "archive/ui/ReopenMessage.h"
#include "common/AppState.h"
#include "common/GridClick.h"
#include "common/ui/PageHost.h"
#include "common/ui/PopupMenu.h"
#include "store/Database.h"

FrameUSCITA::FrameUSCITA(PageHost &host, QWidget *parent)
    : MessageListPage(
        Key, QStringLiteral("Archivio messaggi in uscita"),
        {QStringLiteral("uscitafondosfumato"), QStringLiteral("uscitafondosfumatoinfo"),
         QStringLiteral("FrameUSCITANoMsg")},
        QStringLiteral(
            "Nessun messaggio è stato preparato per l'invio. In questa sezione saranno visualizzati i messaggi che "
            "potranno essere inviati dopo aver effettuato una connessione ad Internet."),
        16, host, parent)
{
    addGrid(QStringLiteral("ArchMessaggi_Grid"), MessageGrid::Queue, 0);
}

void FrameUSCITA::cellReleased(const MessageGridView::Cell &cell)
{
    if (IsGridDoubleClick(host().state(), cell.row, cell.column, cell.heading))
        EditQueuedMessage(host(), {cell.id});
}

void FrameUSCITA::execMenu(const QPoint &globalPos)
{
    // Headings can be selected too but give no id, so the list may be empty even though showMenu
    // found a selected row.
    const QList<qint64> ids = grid()->selectedMessageIds();
    const QString key = PopupMenu::choose(this, QStringLiteral("ArchMessaggi_Grid_menu"),
                                          {{QStringLiteral("&Modifica"), 12, QStringLiteral("ModificaRiga")},
                                           {QStringLiteral("&Elimina"), 9, QStringLiteral("CancellaRiga")},
                                           {QStringLiteral("E&limina tutti"), 9, QStringLiteral("DeleteAll")}},
                                          globalPos);
    if (key == QLatin1String("ModificaRiga"))
        EditQueuedMessage(host(), ids);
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
    // The empty id list is never read here: the true flag makes run take its deleteAll branch.
    MessageDeletionRun::ofAll(MessageTable::Queue, QStringLiteral("da inviare")).run(this, {}, true);
}

void FrameUSCITA::prepareAndShow() { CaricaMessaggiInUscita(); }

void FrameUSCITA::CaricaMessaggiInUscita()
{
    auto db = database();
    // Without a database the list keeps the rows it had.
    if (!db)
        return;
    showWindow(MessageWindow::open(db, MessageGrid::Queue));
}
