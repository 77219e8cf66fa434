/*
 * Serves postal recipients to a table view, one list entry per row and one field per column.
 * append(), removeRecipient() and reset() change the list between the model's begin and end calls,
 * so views stay in step with it. The order of the fields is fixed in data() and again in the
 * titles of headerData(); both must change together with IdColumn and ColumnCount.
 */
#include "compose/ui/PostalRecipientModel.h"

#include <QColor>

int PostalRecipientModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PostalRecipientModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant PostalRecipientModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const PostalRecipient &r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        switch (index.column()) {
        case 0:
            return r.nome;
        case 1:
            return r.cognome;
        case 2:
            return r.ragionesociale;
        case 3:
            return r.indirizzo;
        case 4:
            return r.cap;
        case 5:
            return r.stato;
        case 6:
            return r.citta;
        case 7:
            return r.provincia;
        case 8:
            return r.id;
        }
        break;
    case Qt::BackgroundRole:
        // The colours do not depend on the row or column.
        return QColor(240, 240, 255);
    case Qt::ForegroundRole:
        return QColor(0, 0, 0);
    }
    return {};
}

QVariant PostalRecipientModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The last title is empty because column 8 is the hidden id. "Città" is why the titles are
    // decoded as UTF-8.
    static const char *const titles[]
        = {"Nome", "Cognome", "Ragione Sociale", "Indirizzo", "Cap", "Stato", "Città", "Provincia", ""};
    if (orientation == Qt::Horizontal && section >= 0 && section < ColumnCount
        && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
        return QString::fromUtf8(titles[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void PostalRecipientModel::reset()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void PostalRecipientModel::append(const PostalRecipient &r)
{
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.append(r);
    endInsertRows();
}

void PostalRecipientModel::removeRecipient(int row)
{
    // With 3 rows only 0 to 2 remove anything; other values are ignored.
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}
