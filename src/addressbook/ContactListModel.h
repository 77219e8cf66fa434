#pragma once

#include "store/ContactListEntry.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QVector>

// The contact list of the address-book page and of the recipient picker: one
// row per contact, three name columns and five channel icons. A click on a
// column heading sorts by it, ascending first, then descending, each column
// keeping its own turn until the next load. The list can be grouped by one
// column: a heading row before each run of contacts with the same value, the
// contacts sorted inside their group.
class ContactListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Nome, Cognome, RagSociale, IcoCell, IcoFax, IcoPosta, IcoEmail, IcoTelFisso, ColumnCount };

    explicit ContactListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Replaces every row; forgets the sort turns of the columns and the grouping.
    void setEntries(QList<ContactListEntry> entries);
    // The contact of a row that is not a group heading.
    const ContactListEntry &entry(int row) const { return m_entries.at(entryIndex(row)); }
    // Number of contacts listed (group headings not counted).
    int contactCount() const { return int(m_entries.size()); }

    // Groups the rows by the column's value (text, or the channel picture);
    // -1 lists them plain again.
    void setGroupColumn(int column);
    int groupColumn() const { return m_groupColumn; }
    bool isGroupHeading(int row) const;

    // A click on the heading of column: sorts it and returns the order used.
    Qt::SortOrder sortByColumnClick(int column);

    // Picture index of a channel cell: even for a present channel, the next
    // odd one for a missing channel. -1 for the name columns.
    static int imageIndex(const ContactListEntry &e, int column);
    // The ten pictures, by image index; shown as the icon cells' decoration.
    void setImages(const QList<QIcon> &images) { m_images = images; }

    static QString columnKey(int column);
    static int columnWidth(int column);

private:
    int entryIndex(int row) const;
    int compareBy(int column, const ContactListEntry &a, const ContactListEntry &b) const;
    // Orders the contacts by the group column and lays out the heading rows.
    void regroup();
    QVariant headingData(const ContactListEntry &first, int column, int role) const;

    QList<ContactListEntry> m_entries;
    // While grouped: per row, the contact's index, or for a heading -1 - the
    // index of the group's first contact.
    QVector<int> m_rows;
    int m_groupColumn = -1;
    bool m_groupDescending = false;
    QVector<bool> m_descNext; // a column's sort turn: the next click sorts descending
    QList<QIcon> m_images;
};
