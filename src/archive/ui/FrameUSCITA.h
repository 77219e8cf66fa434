#pragma once

#include "common/ui/Page.h"

class MessageGridView;
class MessageListModel;
class PageFrame;
class QLabel;
class QWidget;

// The outgoing-queue page (key "USCITA"): the queued messages grouped by
// kind, or a note when the queue is empty.
class FrameUSCITA : public Page {
    Q_OBJECT
public:
    explicit FrameUSCITA(PageHost *form1, QWidget *parent = nullptr);

    // Rebuilds the list from the queue. A failure to read it shows "Errore"
    // with the engine's text and leaves the list as it was.
    void CaricaMessaggiInUscita();

    void prepareAndShow() override;

    // Ask, delete, refill the page.
    void DeleteQueuedMessages(const QList<qint64> &ids);
    void CancellaTuttiDaInviare();

    MessageGridView *ArchMessaggi_Grid() const { return m_grid; }
    MessageListModel *model() const { return m_model; }
    PageFrame *frame() const { return m_frame; }

private:
    void gridReleased(Qt::MouseButton button, const QPoint &globalPos);
    void showMenu(const QPoint &globalPos);

    PageFrame *m_frame;
    MessageGridView *m_grid;
    MessageListModel *m_model;
    QWidget *m_listBody; // uscitafondosfumato
    QWidget *m_infoBody; // uscitafondosfumatoinfo
    QLabel *m_noMessages; // FrameUSCITANoMsg
};
