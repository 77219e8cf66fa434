#pragma once

#include "common/ui/ListGridView.h"
#include "compose/ui/NumberRecipientModel.h"

class QLineEdit;
class QMenu;

// The recipient grid of the SMS and fax pages: hidden contact id, name and
// number. A click on a row opens the inline number editor over its number
// (digits, "+" and ";" only); Enter or leaving the editor keeps what was
// typed, and a typed row left without a number goes away. The right-click
// menu "&Elimina" removes the selected row.
class NumberRecipientGrid : public ListGridView {
    Q_OBJECT
public:
    struct Names {
        QString grid; // the grid's object name
        QString editor; // the inline editor's object name
        QString editorLabel; // its accessible name
        QString menu; // the row menu's object name
    };
    NumberRecipientGrid(const Names &names, QWidget *parent = nullptr);

    NumberRecipientModel *recipientModel() const { return m_model; }
    QLineEdit *editor() const { return m_editor; }

    // Hides the editor, dropping what it holds, and empties the grid.
    void clearRecipients();
    // An empty row whose number is being typed ("Aggiungi Contatto").
    void addTypedRecipient();
    // Shows the last row, as after adding rows from the picker.
    void scrollToLastRow();
    // Ends an open edit with its value (the send action reads the grid).
    void finishEdit();
    void removeRecipient(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startEdit(int row);
    void commitEdit();
    void closeEdit();
    void showRowMenu(const QPoint &pos);

    NumberRecipientModel *m_model;
    QLineEdit *m_editor;
    QMenu *m_rowMenu;
    int m_editRow = -1; // the column is always the number's
    bool m_editing = false;
};
