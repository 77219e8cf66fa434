#pragma once

#include "common/ui/FramedDialog.h"
#include "compose/PostalRecipient.h"

class PageHost;
class QCheckBox;
class QLineEdit;

// The postal-recipient dialog: one letter recipient typed by hand, checked,
// and on request stored as a new contact. Its Ok (or Enter in any box)
// accepts; recipient() is then the row for the letter's grid.
class InviaPOSTA_AddDestinatari_Dialog : public FramedDialog {
    Q_OBJECT
public:
    explicit InviaPOSTA_AddDestinatari_Dialog(PageHost &host, QWidget *parent = nullptr);

    const PostalRecipient &recipient() const { return m_recipient; }
    // The Ok action.
    void accept() override;

protected:
    // Centred on the screen each time it opens.
    void showEvent(QShowEvent *event) override;

private:
    PageHost &m_host;
    QLineEdit *m_nome;
    QLineEdit *m_cognome;
    QLineEdit *m_ragioneSociale;
    QLineEdit *m_indirizzo;
    QLineEdit *m_cap;
    QLineEdit *m_citta;
    QLineEdit *m_provincia;
    QLineEdit *m_stato;
    QCheckBox *m_store;
    PostalRecipient m_recipient;
};
