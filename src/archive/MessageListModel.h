#pragma once

#include "archive/MessageRow.h"

#include <QAbstractTableModel>
#include <QList>

// The rows of an archive list (queue or sent archive) for a table view.
// Sent list columns: id (hidden), tipomessaggio, data, destinatari, testo,
// risultato (hidden). Queue list: id (hidden), tipomessaggio, destinatari,
// testo, operazione (always empty).
class MessageListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MessageListModel(MessageGrid grid, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setRows(QList<MessageRow> rows);
    const QList<MessageRow> &rows() const { return m_rows; }
    MessageGrid grid() const { return m_grid; }

    // Keys, widths and hidden columns of the list.
    QString columnKey(int column) const;
    int columnWidth(int column) const;
    bool isColumnHidden(int column) const;

    // The colours of a failed message and of the group headings.
    static QColor failedBackground();
    static QColor failedText();
    static QColor headingBackground();

private:
    QString cellText(const MessageRow &row, int column) const;

    MessageGrid m_grid;
    QList<MessageRow> m_rows;
};
