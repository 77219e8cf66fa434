/*
 * Holds the rows of a number recipient grid in two lists that run in step: the recipients and, at
 * the same index, whether each was refused. The methods that add or remove rows change both lists
 * between the matching begin and end calls, so attached views follow. setNumber() and
 * markRejected() change a row in place and announce it with dataChanged().
 */
#include "compose/ui/NumberRecipientModel.h"

#include <QColor>

NumberRecipientModel::NumberRecipientModel(QObject *parent) : QAbstractTableModel(parent) { }

int NumberRecipientModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int NumberRecipientModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 3; }

QVariant NumberRecipientModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const NumberRecipient &r = m_rows.at(index.row());
    // The hidden id column stays unmarked; both colour roles below test this one flag.
    const bool rejected = m_rejected.at(index.row()) && index.column() != IdColumn;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        switch (index.column()) {
        case IdColumn:
            return r.id;
        case NameColumn:
            return r.name;
        case NumberColumn:
            return r.number;
        }
        break;
    case Qt::BackgroundRole:
        if (rejected)
            return QColor(255, 0, 0);
        break;
    case Qt::ForegroundRole:
        if (rejected)
            return QColor(255, 255, 255);
        break;
    }
    return {};
}

QVariant NumberRecipientModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The grid shows no titles; these name the columns for accessibility tools.
    if (orientation == Qt::Horizontal && role == Qt::AccessibleTextRole) {
        switch (section) {
        case NameColumn:
            return QStringLiteral("Nome");
        case NumberColumn:
            return QStringLiteral("Numero");
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

void NumberRecipientModel::reset()
{
    beginResetModel();
    m_rows.clear();
    m_rejected.clear();
    endResetModel();
}

void NumberRecipientModel::append(const NumberRecipient &r)
{
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.append(r);
    m_rejected.append(false);
    endInsertRows();
}

void NumberRecipientModel::removeRecipient(int row)
{
    // A row out of range is ignored, so a caller may pass -1 for "no row".
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    m_rejected.removeAt(row);
    endRemoveRows();
}

void NumberRecipientModel::removeRowsWithoutNumber()
{
    // From the last row up, a removal shifts only rows already looked at. Going down with rows 1
    // and 2 both empty, removing 1 would move 2 into its place and skip it.
    for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
        if (m_rows.at(row).number.isEmpty())
            removeRecipient(row);
    }
}

void NumberRecipientModel::setNumber(int row, const QString &number)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // The refusal flag is left alone, so an edited row stays red until reset().
    m_rows[row].number = number;
    emit dataChanged(index(row, NumberColumn), index(row, NumberColumn));
}

void NumberRecipientModel::markRejected(const QList<int> &rows)
{
    for (int row : rows) {
        if (row >= 0 && row < m_rejected.size()) {
            m_rejected[row] = true;
            // One range over the whole row, because name and number change colour together.
            emit dataChanged(index(row, 0), index(row, NumberColumn));
        }
    }
}
