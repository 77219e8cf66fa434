#include "addressbook/ContactListModel.h"

#include "archive/GridRoles.h"

#include <QPersistentModelIndex>
#include <algorithm>
#include <numeric>

ContactListModel::ContactListModel(QObject *parent)
    : QAbstractTableModel(parent), m_descNext(ColumnCount, false)
{
}

int ContactListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int ContactListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

int ContactListModel::imageIndex(const ContactListEntry &e, int column)
{
    switch (column) {
    case IcoCell: return e.hasMobile ? 0 : 1;
    case IcoEmail: return e.hasEmail ? 2 : 3;
    case IcoFax: return e.hasFax ? 4 : 5;
    case IcoPosta: return e.hasPostalAddress ? 6 : 7;
    case IcoTelFisso: return e.hasLandline ? 8 : 9;
    default: return -1;
    }
}

QString ContactListModel::columnKey(int column)
{
    static const char *keys[] = {"nome", "cognome", "ragsociale", "icocell", "icofax", "icoposta", "icoemail", "icotelfisso"};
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
    const ContactListEntry &e = m_entries.at(index.row());
    const int column = index.column();
    const int image = imageIndex(e, column);
    switch (role) {
    case Qt::DisplayRole:
    case GridRoles::StoredTextRole:
        switch (column) {
        case Nome: return e.nome;
        case Cognome: return e.cognome;
        case RagSociale: return e.ragionesociale;
        default: return {};
        }
    case Qt::DecorationRole:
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
    endResetModel();
}

Qt::SortOrder ContactListModel::sortByColumnClick(int column)
{
    if (column < 0 || column >= ColumnCount)
        return Qt::AscendingOrder;
    const Qt::SortOrder order = m_descNext[column] ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_descNext[column] = !m_descNext[column];
    sort(column, order);
    return order;
}

void ContactListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    const qsizetype n = m_entries.size();
    std::vector<int> perm(static_cast<size_t>(n));
    std::iota(perm.begin(), perm.end(), 0);

    auto textOf = [column](const ContactListEntry &e) -> const QString & {
        return column == Nome ? e.nome : column == Cognome ? e.cognome : e.ragionesociale;
    };
    const bool asc = order == Qt::AscendingOrder;
    if (column <= RagSociale) {
        std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
            const int c = QString::compare(textOf(m_entries.at(a)), textOf(m_entries.at(b)), Qt::CaseInsensitive);
            return asc ? c < 0 : c > 0;
        });
    } else {
        std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
            const int ia = imageIndex(m_entries.at(a), column);
            const int ib = imageIndex(m_entries.at(b), column);
            return asc ? ia < ib : ia > ib;
        });
    }

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(static_cast<size_t>(n));
    for (qsizetype newRow = 0; newRow < n; ++newRow)
        newRowOf[size_t(perm[size_t(newRow)])] = int(newRow);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &idx : before)
        after << index(newRowOf[size_t(idx.row())], idx.column());
    QList<ContactListEntry> sorted;
    sorted.reserve(n);
    for (int old : perm)
        sorted.append(std::move(m_entries[old]));
    m_entries = std::move(sorted);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
