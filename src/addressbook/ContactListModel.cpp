/*
 * Serves contacts to Qt views as a table, either flat, where row n is entry n, or grouped, with
 * heading rows mixed in. Loading entries returns to the flat layout; grouping and sorting reorder
 * the entries themselves, and regroup() then rebuilds the row map from that order. A row number
 * from a view is first tested for being a heading and only then turned into an entry position.
 * While grouped, the entry order and the row map have to change together inside one model reset,
 * because the map holds positions in the entry list.
 */
#include "addressbook/ContactListModel.h"

#include "common/GridRoles.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>
#include <QPersistentModelIndex>
#include <algorithm>
#include <numeric>

ContactListModel::ContactListModel(QObject *parent) : QAbstractTableModel(parent), m_descNext(ColumnCount, false) { }

int ContactListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_groupColumn < 0 ? int(m_entries.size()) : int(m_rows.size());
}

int ContactListModel::entryIndex(int row) const
{
    if (m_groupColumn < 0)
        return row;
    const int at = m_rows.at(row);
    // A heading row holds a negative number, which is no position in m_entries, so
    // isGroupHeading() has to be asked first.
    Q_ASSERT(at >= 0);
    return at;
}

bool ContactListModel::isGroupHeading(int row) const
{
    // The bounds are tested before the look-up, so row -1 or a row past the end is simply not a
    // heading. In the flat layout m_rows is empty and the first test settles it.
    return m_groupColumn >= 0 && row >= 0 && row < m_rows.size() && m_rows.at(row) < 0;
}

int ContactListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

// The picture pairs have their own order, not that of the columns: e-mail is 2 and 3 although its
// column comes after fax and post. compareBy() relies on the lower number of a pair meaning a
// present channel.
int ContactListModel::imageIndex(const ContactListEntry &e, int column)
{
    switch (column) {
    case IcoCell:
        return e.hasMobile ? 0 : 1;
    case IcoEmail:
        return e.hasEmail ? 2 : 3;
    case IcoFax:
        return e.hasFax ? 4 : 5;
    case IcoPosta:
        return e.hasPostalAddress ? 6 : 7;
    case IcoTelFisso:
        return e.hasLandline ? 8 : 9;
    default:
        return -1;
    }
}

QString ContactListModel::columnKey(int column)
{
    // Indexed by the Column enum, as are the widths and the titles below; a new column needs an
    // entry in each at the same place.
    static const char *keys[]
        = {"nome", "cognome", "ragsociale", "icocell", "icofax", "icoposta", "icoemail", "icotelfisso"};
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(keys[column]) : QString();
}

int ContactListModel::columnWidth(int column)
{
    static const int widths[] = {110, 110, 150, 20, 20, 20, 20, 20};
    return column >= 0 && column < ColumnCount ? widths[column] : 0;
}

QVariant ContactListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int column = index.column();
    // This test must come before entryIndex(). The heading's number decodes to its group's first
    // contact: -4 gives -1 - (-4) = 3, so entry 3 supplies the value shown.
    if (isGroupHeading(index.row()))
        return headingData(m_entries.at(-1 - m_rows.at(index.row())), column, role);
    const ContactListEntry &e = m_entries.at(entryIndex(index.row()));
    const int image = imageIndex(e, column);
    switch (role) {
    case Qt::DisplayRole:
    case GridRoles::StoredTextRole:
        switch (column) {
        case Nome:
            return e.nome;
        case Cognome:
            return e.cognome;
        case RagSociale:
            return e.ragionesociale;
        default:
            return {};
        }
    case Qt::DecorationRole:
        // Until setImages() has supplied enough pictures the cell has no decoration, while
        // ImageIndexRole still gives the number.
        if (image >= 0 && image < m_images.size())
            return m_images.at(image);
        return {};
    case GridRoles::ImageIndexRole:
        return image >= 0 ? QVariant(image) : QVariant();
    case GridRoles::IdRole:
        // A missing channel's icon carries no contact, so clicks on it do nothing.
        if (column == Nome || (image >= 0 && image % 2 == 0))
            return e.id;
        return qint64(0);
    case Qt::ToolTipRole:
        return {};
    default:
        return {};
    }
}

QVariant ContactListModel::headingData(const ContactListEntry &first, int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case GridRoles::StoredTextRole:
        // The group's value; a channel group shows its picture instead.
        if (column != 0 || m_groupColumn > RagSociale)
            return QString();
        return m_groupColumn == Nome ? first.nome : m_groupColumn == Cognome ? first.cognome : first.ragionesociale;
    case Qt::DecorationRole: {
        // The picture follows the group column, not the column being painted; a name group gives
        // -1 and so no picture.
        const int image = imageIndex(first, m_groupColumn);
        if (column == 0 && image >= 0 && image < m_images.size())
            return m_images.at(image);
        return {};
    }
    case Qt::BackgroundRole:
        return QBrush(QGuiApplication::palette().color(QPalette::Active, QPalette::Button));
    case GridRoles::GroupHeaderRole:
        return true;
    case GridRoles::IdRole:
        return qint64(0);
    default:
        return {};
    }
}

QVariant ContactListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char *titles[] = {"Nome", "Cognome", "Ragione Sociale", "SMS", "Fax", "Posta", "E-mail", "Telefono"};
    return section >= 0 && section < ColumnCount ? QVariant(QString::fromLatin1(titles[section])) : QVariant();
}

void ContactListModel::setEntries(QList<ContactListEntry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    m_descNext.fill(false);
    m_groupColumn = -1;
    m_groupDescending = false;
    m_rows.clear();
    endResetModel();
}

Qt::SortOrder ContactListModel::sortByColumnClick(int column)
{
    if (column < 0 || column >= ColumnCount)
        return Qt::AscendingOrder;
    // The turn is read before it is flipped: the first click after a load sorts ascending, the
    // second descending, the third ascending again.
    const Qt::SortOrder order = m_descNext[column] ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_descNext[column] = !m_descNext[column];
    sort(column, order);
    return order;
}

int ContactListModel::compareBy(int column, const ContactListEntry &a, const ContactListEntry &b) const
{
    switch (column) {
    case Nome:
        return QString::compare(a.nome, b.nome, Qt::CaseInsensitive);
    case Cognome:
        return QString::compare(a.cognome, b.cognome, Qt::CaseInsensitive);
    case RagSociale:
        return QString::compare(a.ragionesociale, b.ragionesociale, Qt::CaseInsensitive);
    default:
        // Both numbers come from the same pair, so the result is -1, 0 or 1. With 0 - 1 = -1 a
        // contact with a mobile number sorts ahead of one without.
        return imageIndex(a, column) - imageIndex(b, column);
    }
}

void ContactListModel::regroup()
{
    m_rows.clear();
    if (m_groupColumn < 0)
        return;
    const int by = m_groupColumn;
    const bool desc = m_groupDescending;
    // Stable: inside a group the contacts keep the order of the last sort.
    std::stable_sort(m_entries.begin(), m_entries.end(), [&](const ContactListEntry &a, const ContactListEntry &b) {
        const int c = compareBy(by, a, b);
        return desc ? c > 0 : c < 0;
    });
    m_rows.reserve(m_entries.size() + 16);
    for (int i = 0; i < m_entries.size(); ++i) {
        // A heading goes before the first entry and wherever the value differs from the one
        // before. Names Anna, anna, Bruno give the rows -1, 0, 1, -3, 2: the comparison ignores
        // case, so the first two share a group.
        if (i == 0 || compareBy(by, m_entries.at(i - 1), m_entries.at(i)) != 0)
            m_rows << -1 - i;
        m_rows << i;
    }
}

void ContactListModel::setGroupColumn(int column)
{
    if (column < -1 || column >= ColumnCount)
        return;
    // A reset rather than a layout change, since headings alter the number of rows.
    beginResetModel();
    m_groupColumn = column;
    m_groupDescending = false;
    regroup();
    endResetModel();
}

void ContactListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    const bool asc = order == Qt::AscendingOrder;
    if (m_groupColumn >= 0) {
        // Headings move with their groups: the rows are laid out anew.
        beginResetModel();
        // This sort sets the order inside the groups; the stable sort in regroup() then gathers
        // the groups without disturbing it.
        std::stable_sort(m_entries.begin(), m_entries.end(), [&](const ContactListEntry &a, const ContactListEntry &b) {
            const int c = compareBy(column, a, b);
            return asc ? c < 0 : c > 0;
        });
        // Only a sort on the group column turns the order of the groups; another column leaves it
        // as it was.
        if (column == m_groupColumn)
            m_groupDescending = !asc;
        regroup();
        endResetModel();
        return;
    }

    const qsizetype n = m_entries.size();
    std::vector<int> perm(static_cast<size_t>(n));
    std::iota(perm.begin(), perm.end(), 0);
    // Positions are sorted instead of entries, so the old row behind each new row stays known. For
    // C, A, B perm becomes 1, 2, 0, and its inverse newRowOf becomes 2, 0, 1: old row 0 moves to
    // row 2.
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
        const int c = compareBy(column, m_entries.at(a), m_entries.at(b));
        return asc ? c < 0 : c > 0;
    });

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(static_cast<size_t>(n));
    for (qsizetype newRow = 0; newRow < n; ++newRow)
        newRowOf[size_t(perm[size_t(newRow)])] = int(newRow);
    // Read only after layoutAboutToBeChanged, because views may create persistent indexes in
    // answer to that signal. Mapping them to the new rows keeps a selection on the same contact.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &idx : before)
        after << index(newRowOf[size_t(idx.row())], idx.column());
    QList<ContactListEntry> sorted;
    sorted.reserve(n);
    // Moving empties the old slots, so this has to wait until the comparisons, which read
    // m_entries, are done.
    for (int old : perm)
        sorted.append(std::move(m_entries[old]));
    m_entries = std::move(sorted);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
