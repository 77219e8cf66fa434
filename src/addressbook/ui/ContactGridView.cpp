#include "addressbook/ui/ContactGridView.h"

#include "addressbook/ContactListModel.h"
#include "addressbook/ui/ContactChannelImages.h"
#include "archive/GridRoles.h"
#include "archive/ui/GridLineDelegate.h"

#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>

ContactGridView::ContactGridView(QWidget *parent)
    : QTableView(parent), m_model(new ContactListModel(this))
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(9.75);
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
    // Fixed row heights: nothing is measured per row, however long the list.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setListFont(font);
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

void ContactGridView::setListFont(const QFont &font)
{
    setFont(font);
    // Room for a whole 20-pixel channel picture whatever the font.
    verticalHeader()->setDefaultSectionSize(qMax(QFontMetrics(font).height() + 6, 22));
}

void ContactGridView::setContacts(QList<ContactListEntry> contacts)
{
    setUpdatesEnabled(false);
    m_model->setEntries(std::move(contacts));
    resetColumns();
    setUpdatesEnabled(true);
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

void ContactGridView::selectContacts(const QList<qint64> &ids)
{
    QHash<qint64, int> rowOf;
    rowOf.reserve(m_model->rowCount());
    for (int row = m_model->rowCount() - 1; row >= 0; --row)
        rowOf.insert(m_model->entry(row).id, row); // the first listed row wins
    QItemSelectionModel *sel = selectionModel();
    sel->clearSelection();
    for (qint64 id : ids) {
        const auto it = rowOf.constFind(id);
        if (it != rowOf.constEnd())
            sel->setCurrentIndex(m_model->index(*it, ContactListModel::Nome),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}
