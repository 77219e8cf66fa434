#pragma once

#include "common/ui/ListGridView.h"
#include "store/ContactListEntry.h"

#include <QList>

class ContactListModel;
class QLabel;
class QPushButton;

// A contact list (the address-book page's and the recipient picker's): whole
// rows, several selectable with Ctrl and Shift, horizontal lines only, rows
// alternately white and light grey, Verdana 9.75, the last column stretched.
// A click on a column heading sorts by that column, ascending then descending.
// With a group box, a column heading dragged into the box groups the rows by
// that column; the column's button dragged back out of the box (or clicked)
// lists them plain again.
class ContactGridView : public ListGridView {
    Q_OBJECT
public:
    explicit ContactGridView(QWidget *parent = nullptr);

    ContactListModel *contactModel() const { return m_model; }
    // Replaces the rows with these contacts, redrawing once at the end; the
    // columns as designed again, without sort marks and without grouping.
    void setContacts(QList<ContactListEntry> contacts);
    // Column widths as designed; the sort marks cleared (after every load).
    void resetColumns();
    // IDs of the selected contacts, in selection order (group headings left out).
    QList<qint64> selectedContactIds() const;
    // Selects the rows of these contacts (ids not listed are passed over);
    // the last one found becomes the current row.
    void selectContacts(const QList<qint64> &ids);

    // The box above the list that takes a dragged column heading, showing its
    // hint while the list is not grouped. Made once, owned by `parent`.
    QWidget *createGroupBox(QWidget *parent, const QString &hint = defaultGroupHint());
    static QString defaultGroupHint();
    QWidget *groupBox() const { return m_groupBox; }
    // Groups the rows by the column (-1: plain list), as a drop into the box does.
    void groupByColumn(int column);

    static QString columnMimeType();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showGrouping();

    ContactListModel *m_model;
    QWidget *m_groupBox = nullptr;
    QLabel *m_groupHint = nullptr;
    QPushButton *m_groupButton = nullptr;
    int m_dragSection = -1;
    QPoint m_dragStart;
};
