/*
 * Keeps two parallel lists, the file's first-line values and the entry chosen for each, and shows
 * them as a table of two columns. setFileFields replaces both lists within one model reset, so
 * they keep the same length and one row number serves both. Later edits come in through setData,
 * which checks the new entry against the choices of the other rows before storing it.
 */
#include "addressbook/CsvMappingModel.h"

#include "addressbook/CsvImport.h"

#include <QColor>

CsvMappingModel::CsvMappingModel(QObject *parent) : QAbstractTableModel(parent) { }

void CsvMappingModel::setFileFields(const QStringList &values)
{
    beginResetModel();
    m_values = values;
    m_chosen = QStringList(values.size(), CsvImport::NotImported);
    endResetModel();
}

void CsvMappingModel::clear() { setFileFields({}); }

QStringList CsvMappingModel::offeredFields(int row) const { return CsvImport::offeredFields(m_chosen, row); }

// A valid parent is a cell, and the cells of a flat table have no children.
int CsvMappingModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_values.size()); }

int CsvMappingModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 2; }

QVariant CsvMappingModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_values.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole)
        return index.column() == ctxt ? m_values[index.row()] : m_chosen[index.row()];
    if (role == Qt::BackgroundRole && index.column() == ctxt)
        return QColor(245, 245, 220);
    return {};
}

QVariant CsvMappingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == ctxt ? QStringLiteral("Campo del file csv da importare")
                           : QStringLiteral("Campo associato a Calvento Revo");
}

Qt::ItemFlags CsvMappingModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == ccsv)
        f |= Qt::ItemIsEditable;
    return f;
}

bool CsvMappingModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != ccsv)
        return false;
    const QString text = value.toString();
    // The test uses the choices as they stand now, so a field that row 0 shows is refused for row
    // 2; a refusal changes nothing and emits nothing.
    if (!offeredFields(index.row()).contains(text))
        return false;
    m_chosen[index.row()] = text;
    // Only the edited cell is announced: what other rows may choose is worked out at each call,
    // not stored.
    emit dataChanged(index, index);
    return true;
}
