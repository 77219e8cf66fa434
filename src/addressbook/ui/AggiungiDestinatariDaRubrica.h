#pragma once

#include "addressbook/RecipientPicker.h"
#include "common/ui/FramedDialog.h"

class ContactGridView;
class PageHost;
class FrameRUBRICA;
class QLabel;
class QLineEdit;

// The modal picker through which the compose pages take recipients from the
// address book. The opening page sets sTipoMessaggio, runs exec() and, when it
// returns Accepted, appends picked() to its grid. The list is the address
// book's own contact list, filled by the address-book page's CaricaRubrica.
class AggiungiDestinatariDaRubrica : public FramedDialog {
    Q_OBJECT
public:
    explicit AggiungiDestinatariDaRubrica(PageHost &host, QWidget *parent = nullptr);

    QString sTipoMessaggio; // "SMS", "FAX" or "POSTA"

    // The contacts that Ok took, in the order they were read.
    const QList<Contact> &picked() const { return m_picked; }

    // Runs the search of the search box on the list.
    void CercaDestinatari();
    // Selects the listed rows of these contacts, in this order (keyboard and
    // test use; the mouse selects as usual).
    void selectContacts(const QList<qint64> &ids);
    // Ok: takes the selected contacts that carry what the kind needs.
    void addSelected();

    ContactGridView *DestinatariDaRubrica_vbalGrid() const { return m_grid; }

private:
    FrameRUBRICA *addressBook() const;

    PageHost &m_host;
    QLineEdit *m_search;
    ContactGridView *m_grid;
    QLabel *m_count;
    QList<Contact> m_picked;
};
