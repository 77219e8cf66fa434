#pragma once

#include "archive/MessageRow.h"

#include <QAbstractTableModel>
#include <QList>
#include <memory>

class MessageWindow;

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

    // The rows given whole, or read a block at a time from the window.
    void setRows(QList<MessageRow> rows);
    void setWindow(std::shared_ptr<MessageWindow> window);
    const QList<MessageRow> &rows() const { return m_rows; }
    // The message's ID of a row (0 for headings and blank rows), without
    // reading the rest of the row.
    qint64 idAt(int row) const;
    // The IDs of the message rows among `rows`, in their order.
    QList<qint64> messageIds(const QList<int> &rows) const;
    MessageGrid grid() const { return m_grid; }

    // Keys, widths and hidden columns of the list.
    QString columnKey(int column) const;
    int columnWidth(int column) const;
    bool isColumnHidden(int column) const;

    // The colours of a failed message and of the group headings.
    static QColor failedBackground();
    static QColor failedText();
    static QColor headingBackground();

signals:
    // A block of rows could not be read (its rows show empty); comes after
    // the view's paint, once per failed read.
    void readFailed(const QString &error);

private:
    const MessageRow &rowAt(int row) const;
    MessageRow::Kind kindAt(int row) const;
    void passOnReadError() const;
    QString cellText(const MessageRow &row, int column) const;

    MessageGrid m_grid;
    QList<MessageRow> m_rows;
    std::shared_ptr<MessageWindow> m_window;
};
