#pragma once

#include "addressbook/ContactListEntry.h"

#include <QList>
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
    // Replaces the rows with these contacts, redrawing once at the end; the
    // columns as designed again, without sort marks.
    void setContacts(QList<ContactListEntry> contacts);
    // The list's font; rows keep one fixed height for it.
    void setListFont(const QFont &font);
    // Column widths as designed; the sort marks cleared (after every load).
    void resetColumns();
    // IDs of the selected contacts, in selection order.
    QList<qint64> selectedContactIds() const;
    // Selects the rows of these contacts (ids not listed are passed over);
    // the last one found becomes the current row.
    void selectContacts(const QList<qint64> &ids);

private:
    ContactListModel *m_model;
};
