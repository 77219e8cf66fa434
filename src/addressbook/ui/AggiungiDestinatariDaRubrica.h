#pragma once

#include "addressbook/RecipientPicker.h"

#include <QDialog>
#include <functional>
#include <memory>

class Database;
class QLabel;
class QLineEdit;
class QTableWidget;

// The modal picker through which the compose pages take recipients from the
// address book. The opening page sets sTipoMessaggio, runs exec() and, when it
// returns Accepted, appends picked() to its grid.
class AggiungiDestinatariDaRubrica : public QDialog {
    Q_OBJECT
public:
    explicit AggiungiDestinatariDaRubrica(std::shared_ptr<Database> db, QWidget *parent = nullptr);

    QString sTipoMessaggio; // "SMS", "FAX" or "POSTA"

    // The contacts that Ok took, in the order they were read.
    const QList<PickedContact> &picked() const { return m_picked; }

    // Runs the search of the search box on the list.
    void CercaDestinatari();
    // Selects the listed rows of these contacts, in this order (keyboard and
    // test use; the mouse selects as usual).
    void selectContacts(const QList<qint64> &ids);
    // Ok: takes the selected contacts that carry what the kind needs.
    void addSelected();

    // Test seam: called with the dialog each time one is shown.
    static void setShownHook(std::function<void(AggiungiDestinatariDaRubrica *)> hook);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill(const QList<PickerListRow> &rows);
    void sortBy(int column);
    QList<qint64> selectedIds() const;

    std::shared_ptr<Database> m_db;
    QLineEdit *m_search;
    QTableWidget *m_grid;
    QLabel *m_count;
    QList<PickerListRow> m_rows;
    QList<bool> m_descendingNext; // the sort tag of each column
    QList<PickedContact> m_picked;
};
