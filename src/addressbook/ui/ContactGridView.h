#pragma once

#include <QTableView>

class ContactListModel;

// A contact list (the address-book page's and the recipient picker's): whole
// rows, several selectable with Ctrl and Shift, horizontal lines only, rows
// alternately white and light grey, Verdana 9.75, the last column stretched.
// A click on a column heading sorts by that column, ascending then descending.
class ContactGridView : public QTableView {
    Q_OBJECT
public:
    explicit ContactGridView(QWidget *parent = nullptr);

    ContactListModel *contactModel() const { return m_model; }
    // Column widths as designed; the sort marks cleared (after every load).
    void resetColumns();
    // IDs of the selected contacts, in selection order.
    QList<qint64> selectedContactIds() const;

private:
    ContactListModel *m_model;
};
