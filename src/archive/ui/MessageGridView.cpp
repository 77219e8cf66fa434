#include "archive/ui/MessageGridView.h"

#include "archive/GridRoles.h"
#include "archive/MessageListModel.h"
#include "archive/ui/GridLineDelegate.h"

#include <QHeaderView>
#include <QItemSelectionModel>

MessageGridView::MessageGridView(QWidget *parent)
    : QTableView(parent)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(9.75);
    setFont(font);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new GridLineDelegate(QColor(0xC0, 0xC0, 0xC0), this));
    horizontalHeader()->hide();
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->hide();
    // Fixed row heights: nothing is measured per row, however long the list.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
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

QList<qint64> MessageGridView::selectedMessageIds() const
{
    QList<qint64> ids;
    if (!selectionModel())
        return ids;
    for (const QModelIndex &row : selectionModel()->selectedRows(0)) {
        const qint64 id = row.data(GridRoles::IdRole).toLongLong();
        if (id != 0)
            ids << id;
    }
    return ids;
}
