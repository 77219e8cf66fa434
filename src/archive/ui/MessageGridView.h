#pragma once

#include <QTableView>

class MessageListModel;

// The look of the two archive lists: whole-row and multi-row selection,
// horizontal lines only, no heading bar, one line per row, Verdana 9.75.
class MessageGridView : public QTableView {
    Q_OBJECT
public:
    explicit MessageGridView(QWidget *parent = nullptr);

    // Shows the model with its column widths and hidden columns.
    void setMessageModel(MessageListModel *model);
    MessageListModel *messageModel() const { return m_model; }

    // IDs of the selected message rows, in selection order (headings left out).
    QList<qint64> selectedMessageIds() const;

private:
    MessageListModel *m_model = nullptr;
};
