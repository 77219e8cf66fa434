#pragma once

#include "compose/NumberRecipient.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QList>

// Rows of a number recipient grid: hidden contact id, display name, number.
// Rows refused by a send action show name and number white on red until the
// grid is reset.
class NumberRecipientModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { IdColumn = 0, NameColumn = 1, NumberColumn = 2 };

    explicit NumberRecipientModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void reset();
    void append(const NumberRecipient &r);
    void removeRecipient(int row);
    // Drops every row without a number, keeping the others in order.
    void removeRowsWithoutNumber();
    void setNumber(int row, const QString &number);
    void markRejected(const QList<int> &rows);

    const NumberRecipient &recipient(int row) const { return m_rows.at(row); }
    QList<NumberRecipient> recipients() const { return m_rows; }
    bool isRejected(int row) const { return m_rejected.value(row); }

private:
    QList<NumberRecipient> m_rows;
    QList<bool> m_rejected;
};
