#pragma once

#include "common/ui/ListGridView.h"

class MessageListModel;

// The look of the two archive lists: whole-row and multi-row selection,
// horizontal lines only, no heading bar, one line per row, Verdana 9.75.
class MessageGridView : public ListGridView {
    Q_OBJECT
public:
    explicit MessageGridView(QWidget *parent = nullptr);

    // Shows the model with its column widths and hidden columns.
    void setMessageModel(MessageListModel *model);
    MessageListModel *messageModel() const { return m_model; }

    // IDs of the selected message rows, in selection order (headings left out).
    QList<qint64> selectedMessageIds() const;
    // Selected rows, headings counted.
    int selectedRowCount() const;

    // The current cell as the archive rules number it: row and column from
    // 1, both 0 when there is no current cell.
    struct Cell {
        int row = 0;
        int column = 0;
        qint64 id = 0; // the message's ID; 0 on a heading
        bool heading = false;
        bool valid() const { return row >= 1 && column >= 1; }
    };
    Cell currentCell() const;

signals:
    // A mouse button went down on the list (after the view moved its
    // current cell).
    void buttonPressed(Qt::MouseButton button);
    // A mouse button came up on the list: the click the archive rules count.
    void buttonReleased(Qt::MouseButton button, const QPoint &globalPos);
    // The keyboard's menu key: the menu opens over the current cell.
    void menuKeyPressed(const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Rows of the selection, each once, in selection order.
    QList<int> selectedRowNumbers() const;

    MessageListModel *m_model = nullptr;
};
