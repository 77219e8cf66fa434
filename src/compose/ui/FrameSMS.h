#pragma once

#include "compose/NumberRecipient.h"
#include "compose/StoredMessage.h"
#include "compose/ui/ComposePage.h"

#include <QList>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class NumberRecipientGrid;
class NumberRecipientModel;

// The SMS compose page (key "SMS"): recipients, sender, text, kind and
// delivery date; its Ok queues the message.
class FrameSMS : public ComposePage {
    Q_OBJECT
public:
    // The key this page is shown and asked for by.
    static constexpr QLatin1String Key{"SMS"};

    explicit FrameSMS(PageHost &host, QWidget *parent = nullptr);

    void prepareAndShow() override;
    QWidget *firstField() const override;
    void chooseKind(const QString &caption) override;

    // Empties sender and text, hides the number editor, empties the grid.
    void InizializzaGrigliaSMS();
    // Removes one grid row (from 0).
    void CancellaRigaSMS(int row);
    // Opens the address-book picker; chosen contacts are appended.
    void ApriRubricaSMS();
    // "Aggiungi Contatto": an empty row whose number is being typed.
    void addTypedRecipient();
    // The send action of the Ok button.
    void InviaSMS();

    // Fills the text box from a stored message: the 160-character limit is
    // for typing and does not cut a longer stored text.
    void setMessageText(const QString &text);

    // Fills the page from a stored SMS (queued or sent) and marks it as
    // reopened; the caller then shows the page with MostraFrame("SMS"),
    // which leaves it as filled.
    void loadStored(const StoredSms &message);

    NumberRecipientModel *recipientModel() const;
    QTableView *InviaSMS_Destinatari_vbalGrid() const;

private:
    void onTextChanged();
    void loadHandedOver();
    void clearMessageText();

    NumberRecipientGrid *m_grid;
    QPushButton *m_rubrica;
    QPushButton *m_addUser;
    QComboBox *m_kind;
    QLineEdit *m_sender;
    QPlainTextEdit *m_text;
    QLabel *m_counter;
    QPushButton *m_send;

    bool m_adjustingText = false;
    int m_lastTextLength = 0;
};
