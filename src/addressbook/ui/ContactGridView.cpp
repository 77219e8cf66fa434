#include "addressbook/ui/ContactGridView.h"

#include "addressbook/ContactListModel.h"
#include "addressbook/ui/ContactChannelImages.h"
#include "archive/GridRoles.h"
#include "archive/ui/GridLineDelegate.h"

#include <QHeaderView>
#include <QItemSelectionModel>

ContactGridView::ContactGridView(QWidget *parent)
    : QTableView(parent), m_model(new ContactListModel(this))
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(9.75);
    setFont(font);
    m_model->setImages(contactChannelImages());
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setIconSize(QSize(20, 20));
    setAlternatingRowColors(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, QColor(0xF0, 0xF0, 0xF0));
    setPalette(pal);
    setItemDelegate(new GridLineDelegate(QColor(0xC0, 0xC0, 0xC0), this));
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(qMax(fontMetrics().height() + 6, 22));
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    resetColumns();

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const Qt::SortOrder order = m_model->sortByColumnClick(column);
        horizontalHeader()->setSortIndicatorShown(true);
        horizontalHeader()->setSortIndicator(column, order);
    });
}

void ContactGridView::resetColumns()
{
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // Room for the cell margins around a whole 20-pixel picture.
        const int width = ContactListModel::columnWidth(c);
        setColumnWidth(c, c >= ContactListModel::IcoCell ? width + 8 : width);
    }
    horizontalHeader()->setSortIndicatorShown(false);
}

QList<qint64> ContactGridView::selectedContactIds() const
{
    QList<qint64> ids;
    for (const QModelIndex &row : selectionModel()->selectedRows(0))
        ids << row.data(GridRoles::IdRole).toLongLong();
    return ids;
}
