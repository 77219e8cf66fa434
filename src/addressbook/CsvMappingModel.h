#pragma once

#include <QAbstractTableModel>
#include <QStringList>

// The CSV wizard's mapping rows: column "Campo del file csv da importare"
// shows a first-line value of the file, column "Campo associato a Calvento
// Revo" the field chosen for it. Only the second column is edited, and only
// to an entry the field list offers that row.
class CsvMappingModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ctxt, ccsv };

    explicit CsvMappingModel(QObject *parent = nullptr);

    void setFileFields(const QStringList &values); // every row "< Non Importare >"
    void clear();

    const QStringList &fileFields() const { return m_values; }
    const QStringList &chosenFields() const { return m_chosen; }
    // What an edit of `row` may choose (CsvImport::offeredFields).
    QStringList offeredFields(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Refuses an entry the row is not offered.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QStringList m_values;
    QStringList m_chosen;
};
