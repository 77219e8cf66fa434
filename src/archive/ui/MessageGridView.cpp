#include "archive/ui/MessageGridView.h"

#include "archive/MessageListModel.h"
#include "common/GridRoles.h"

#include <QBitArray>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>

MessageGridView::MessageGridView(QWidget *parent) : ListGridView(QAbstractItemView::ExtendedSelection, parent)
{
    showRowLines();
    setCornerButtonEnabled(false);
    horizontalHeader()->hide();
    horizontalHeader()->setSectionsMovable(false);
}

void MessageGridView::setMessageModel(MessageListModel *model)
{
    m_model = model;
    setModel(model);
    for (int c = 0; c < model->columnCount(); ++c) {
        setColumnHidden(c, model->isColumnHidden(c));
        if (!model->isColumnHidden(c))
            setColumnWidth(c, model->columnWidth(c));
    }
}

QList<int> MessageGridView::selectedRowNumbers() const
{
    // From the selection's ranges, once each: asking the selection model row
    // by row costs a walk of every range per row, which a list of tens of
    // thousands of selected rows cannot afford.
    QList<int> rows;
    if (!selectionModel() || !model())
        return rows;
    QBitArray seen(model()->rowCount());
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        for (int r = range.top(); r <= range.bottom(); ++r) {
            if (r < 0 || r >= seen.size() || seen.testBit(r))
                continue;
            seen.setBit(r);
            rows << r;
        }
    }
    return rows;
}

QList<qint64> MessageGridView::selectedMessageIds() const
{
    return m_model ? m_model->messageIds(selectedRowNumbers()) : QList<qint64>();
}

int MessageGridView::selectedRowCount() const { return int(selectedRowNumbers().size()); }

MessageGridView::Cell MessageGridView::currentCell() const
{
    Cell cell;
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return cell;
    cell.row = current.row() + 1;
    cell.column = current.column() + 1;
    cell.id = current.data(GridRoles::IdRole).toLongLong();
    cell.heading = current.data(GridRoles::GroupHeaderRole).toBool();
    return cell;
}

void MessageGridView::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    emit buttonPressed(event->button());
}

void MessageGridView::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    emit buttonReleased(event->button(), event->globalPosition().toPoint());
}

void MessageGridView::contextMenuEvent(QContextMenuEvent *event)
{
    // The mouse's menu opens on the right button's release, like the other
    // clicks of the list; only the keyboard's menu key comes through here.
    event->accept();
    if (event->reason() != QContextMenuEvent::Keyboard)
        return;
    const QRect cell = visualRect(currentIndex());
    emit menuKeyPressed(viewport()->mapToGlobal(cell.isValid() ? cell.center() : QPoint(0, 0)));
}
