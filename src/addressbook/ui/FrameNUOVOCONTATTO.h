#pragma once

#include "addressbook/ContactForm.h"
#include "common/ui/Page.h"

#include <QList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The contact form page (key "NUOVOCONTATTO", object name
// "FrameNUOVOCONTATTO"): enters a new contact or edits one.
class FrameNUOVOCONTATTO : public Page {
    Q_OBJECT
public:
    // The key this page is shown and asked for by.
    static constexpr QLatin1String Key{"NUOVOCONTATTO"};

    explicit FrameNUOVOCONTATTO(PageHost &host, QWidget *parent = nullptr);

    // Empties the thirteen boxes (the "Nuovo contatto" navigation item does
    // this before it shows the page).
    void clearBoxes();
    // Shows the form filled with that contact, for editing.
    void ApriContattoInModifica(qint64 id);
    // The Ok action: checks, saves, returns to the address book.
    void save();

    Contact fields() const;

    void leaving() override;
    void prepareAndShow() override;
    QWidget *firstField() const override;

private:
    void fillBoxes(const Contact &f);
    void resetLimits();
    void onNotesChanged();

    struct Box {
        QString column;
        QLineEdit *edit;
    };
    QList<Box> m_boxes; // every box but the notes
    QPlainTextEdit *m_notes;
    QLabel *m_title;
    QLabel *m_editId;
    QPushButton *m_ok;
    int m_lastNotesLength = 0; // as stored, line breaks counted as CR LF
    bool m_adjustingNotes = false;
};
