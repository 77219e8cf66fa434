#pragma once

#include "archive/MessageListModel.h"
#include "archive/MessageRow.h"
#include "archive/MessageWindow.h"
#include "archive/ui/MessageGridView.h"
#include "common/Result.h"
#include "common/ui/Page.h"

class PageFrame;
class QLabel;
class QVBoxLayout;

// The common part of the two archive pages (the outgoing queue and the sent
// messages): the frame, the body that holds the list, the note that stands in
// its place when there is nothing to list, and the list itself with its
// clicks and its row menu.
class MessageListPage : public Page {
    Q_OBJECT
public:
    MessageGridView *grid() const { return m_grid; }
    MessageListModel *model() const { return m_model; }
    PageFrame *frame() const { return m_frame; }

protected:
    struct Names {
        QString listBody;
        QString infoBody;
        QString noMessages; // the note's label
    };
    // `margin`: the body's margin above and below the list.
    MessageListPage(const QString &key, const QString &title, const Names &names, const QString &noMessagesText,
                    int margin, PageHost &host, QWidget *parent);

    QWidget *listBody() const { return m_listBody; }
    QVBoxLayout *listLayout() const { return m_listLayout; }
    // The list, named `objectName`, of the rows of `kind`, placed next in the
    // list body. Made once, where it stands in the tab order.
    MessageGridView *addGrid(const QString &objectName, MessageGrid kind, int stretch);

    // The list opened, or the note when it has no rows. A failed read shows
    // "Errore" with the engine's text and leaves the list as it was.
    void showWindow(Result<std::shared_ptr<MessageWindow>> window);
    // Shows or hides what belongs to the list (the list body and the list).
    virtual void setListShown(bool shown);

    // Every mouse or menu-key event of the list comes here first.
    virtual void gridTouched() { }
    // A left or middle button came up on a valid cell.
    virtual void cellReleased(const MessageGridView::Cell &cell) = 0;
    // The row menu over the selection, at `globalPos`; nothing when no row
    // is selected.
    void showMenu(const QPoint &globalPos);
    virtual void execMenu(const QPoint &globalPos) = 0;

private:
    void gridReleased(Qt::MouseButton button, const QPoint &globalPos);

    PageFrame *m_frame;
    QWidget *m_listBody;
    QVBoxLayout *m_listLayout;
    QWidget *m_infoBody;
    QLabel *m_noMessages;
    MessageGridView *m_grid = nullptr;
    MessageListModel *m_model = nullptr;
};
