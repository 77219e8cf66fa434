#pragma once

#include "app/ui/Page.h"
#include "compose/NumberRecipient.h"

#include <QList>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class SmsRecipientModel;

// The SMS compose page (key "SMS"): recipients, sender, text, kind and
// delivery date; its Ok queues the message.
class FrameSMS : public Page {
    Q_OBJECT
public:
    explicit FrameSMS(Form1 *mainWindow, QWidget *parent = nullptr);

    // Contacts the address book hands over (its ElencoIDContattiXInvio); the
    // next preparation of a new message loads them and forgets the list.
    void handOverContacts(const QList<qint64> &ids);

    void leaving() override;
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

    SmsRecipientModel *recipientModel() const { return m_model; }
    QTableView *recipientGrid() const { return m_grid; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startEdit(int row);
    void commitEdit();
    void closeEdit();
    void cancelEdit();
    void showRowMenu(const QPoint &pos);
    void onTextChanged();
    void loadHandedOver();
    void clearMessageText();

    SmsRecipientModel *m_model;
    QTableView *m_grid;
    QLineEdit *m_editor;
    QPushButton *m_rubrica;
    QPushButton *m_addUser;
    QComboBox *m_kind;
    QLineEdit *m_sender;
    QPlainTextEdit *m_text;
    QLabel *m_counter;
    QDateTimeEdit *m_picker;
    QLineEdit *m_deliveryText;
    QLabel *m_queueId;
    QPushButton *m_send;
    QMenu *m_rowMenu;

    int m_editRow = -1; // SMSGridRow; the column is always the number's
    bool m_editing = false;
    bool m_adjustingText = false;
    int m_lastTextLength = 0;
};
