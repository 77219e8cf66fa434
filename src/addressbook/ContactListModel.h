#pragma once

#include "addressbook/ContactListEntry.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QVector>

// The contact list of the address-book page and of the recipient picker: one
// row per contact, three name columns and five channel icons. A click on a
// column heading sorts by it, ascending first, then descending, each column
// keeping its own turn until the next load.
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

    // Replaces every row; forgets the sort turns of the columns.
    void setEntries(QList<ContactListEntry> entries);
    const ContactListEntry &entry(int row) const { return m_entries.at(row); }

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
    QList<ContactListEntry> m_entries;
    QVector<bool> m_descNext; // a column's sort turn: the next click sorts descending
    QList<QIcon> m_images;
};
