#pragma once

#include "archive/ui/MessageListPage.h"

// The outgoing-queue page (key "USCITA"): the queued messages grouped by
// kind, or a note when the queue is empty.
class FrameUSCITA : public MessageListPage {
    Q_OBJECT
public:
    // The key this page is shown and asked for by.
    static constexpr QLatin1String Key{"USCITA"};

    explicit FrameUSCITA(PageHost &host, QWidget *parent = nullptr);

    // Rebuilds the list from the queue. A failure to read it shows "Errore"
    // with the engine's text and leaves the list as it was.
    void CaricaMessaggiInUscita();

    void prepareAndShow() override;

    // Ask, delete, refill the page.
    void DeleteQueuedMessages(const QList<qint64> &ids);
    void CancellaTuttiDaInviare();

    MessageGridView *ArchMessaggi_Grid() const { return grid(); }

private:
    void cellReleased(const MessageGridView::Cell &cell) override;
    void execMenu(const QPoint &globalPos) override;
};
