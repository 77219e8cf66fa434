/*
 * Sets up a table view for read-only lists and ties the row height to the font. The constructor
 * gives the common look; showRowLines and fixRowHeights turn on fixed rows, and from then on
 * setListFont recomputes the height.
 */
#include "common/ui/ListGridView.h"

#include "common/ui/GridLineDelegate.h"
#include "common/ui/Look.h"

#include <QHeaderView>

ListGridView::ListGridView(QAbstractItemView::SelectionMode mode, QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(mode);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    setFont(Look::gridFont());
}

void ListGridView::showRowLines(int minimumRowHeight)
{
    // Stored first, because fixRowHeights at the end reads it through fitRowHeight.
    m_minimumRowHeight = minimumRowHeight;
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new GridLineDelegate(Look::gridLineColor(), this));
    horizontalHeader()->setHighlightSections(false);
    fixRowHeights();
}

void ListGridView::fixRowHeights()
{
    m_fixedRows = true;
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fitRowHeight();
}

void ListGridView::setListFont(const QFont &font)
{
    setFont(font);
    if (m_fixedRows)
        fitRowHeight();
}

void ListGridView::fitRowHeight()
{
    // A font 15 pixels high gives rows of 21, or of 24 when the minimum is 24.
    verticalHeader()->setDefaultSectionSize(qMax(fontMetrics().height() + 6, m_minimumRowHeight));
}
