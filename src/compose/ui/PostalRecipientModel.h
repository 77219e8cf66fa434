#pragma once

#include "compose/PostalRecipient.h"

#include <QAbstractTableModel>
#include <QList>

// Rows of the letter page's recipient grid: Nome, Cognome, Ragione Sociale,
// Indirizzo, Cap, Stato, Città, Provincia and the hidden contact id.
class PostalRecipientModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum { IdColumn = 8, ColumnCount = 9 };
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void reset();
    void append(const PostalRecipient &r);
    void removeRecipient(int row);
    const QList<PostalRecipient> &recipients() const { return m_rows; }

private:
    QList<PostalRecipient> m_rows;
};
