#pragma once

#include <QAbstractItemView>
#include <QTableView>

// The common shape of the program's lists: whole rows selected, nothing
// edited in place, no row numbers, the lists' Verdana 9.75. With row lines
// (the contact and message lists) a row is one line with an ellipsis, a
// horizontal line under it and no other grid, and every row keeps one fixed
// height, so that nothing is measured per row however long the list.
class ListGridView : public QTableView {
    Q_OBJECT
public:
    explicit ListGridView(QAbstractItemView::SelectionMode mode, QWidget *parent = nullptr);

    // The list's font; with fixed row heights the rows keep one height for it.
    void setListFont(const QFont &font);
    // One fixed height for every row, a line of the list's font.
    void fixRowHeights();

protected:
    // One line per row, the line painter, fixed row heights of at least
    // `minimumRowHeight` pixels.
    void showRowLines(int minimumRowHeight = 0);

private:
    void fitRowHeight();

    bool m_fixedRows = false;
    int m_minimumRowHeight = 0;
};
