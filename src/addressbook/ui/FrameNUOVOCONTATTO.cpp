/*
 * Shows the form that inserts a new contact or edits an existing one. A table of boxes ties each
 * line edit to a contact column, and that column name drives the typing limits, the filling and
 * the reading back. The hidden label m_editId decides the mode: empty means a new contact, a
 * number the contact being edited. ApriContattoInModifica sets it and loads the boxes, save passes
 * it to ContactForm, and prepareAndShow empties it. The note has its own length check, because its
 * line breaks count double when stored.
 */
#include "addressbook/ui/FrameNUOVOCONTATTO.h"

#include "common/ui/ContactsNotifier.h"
#include "common/ui/Icons.h"
#include "common/ui/Look.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PageFrame.h"
#include "common/ui/PageHost.h"
#include "common/ui/ShowErrorList.h"
#include "common/ui/TypingLimit.h"
#include "store/Database.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// One labelled line edit of the form; the labels and hints are UTF-8.
struct BoxSpec {
    const char *objectName;
    const char *label;
    // Example text beside the box, also given to screen readers; null when there is none.
    const char *hint;
    // Must be a name that both Contact::member and ContactForm::limitFor know, as it is passed to
    // both.
    const char *column;
};

// The order here is the order of the rows on the page. A column may differ from its label:
// "Nazione" is kept in "stato".
const BoxSpec Boxes[] = {
    {"NuovoContatto_Nome_tbx", "Nome", nullptr, "nome"},
    {"NuovoContatto_Cognome_tbx", "Cognome", nullptr, "cognome"},
    {"NuovoContatto_RagSociale_tbx", "Ragione Sociale", nullptr, "ragionesociale"},
    {"NuovoContatto_Indirizzo_tbx", "Indirizzo", nullptr, "indirizzo"},
    {"NuovoContatto_Cap_tbx", "Cap", nullptr, "cap"},
    {"NuovoContatto_Citta_tbx", "Città", nullptr, "citta"},
    {"NuovoContatto_Provincia_tbx", "Provincia", nullptr, "provincia"},
    {"NuovoContatto_Nazione_tbx", "Nazione", nullptr, "stato"},
    {"Nuovo_contatto_telefonofisso_txt", "Telefono fisso", "(es.: +3902366544)", "numerotelefonofisso"},
    {"NuovoContatto_Cellulare_tbx", "Numero di cellulare", "(es.: +393291234567)", "numerocellulare"},
    {"NuovoContatto_Fax_tbx", "Numero di Fax", "(es.: +39021234567)", "numerofax"},
    {"NuovoContatto_Email_tbx", "E-Mail", nullptr, "indirizzoemail"},
};

// Dark blue reads on the light background picture of the body.
QLabel *caption(const QString &text, QWidget *parent) { return Look::headingLabel(text, parent); }

// What a note takes in the database, where each line break is CR LF.
int storedNoteLength(const QString &editorText) { return int(editorText.size() + editorText.count(QLatin1Char('\n'))); }

const QString NewTitle = QStringLiteral("Inserimento di un nuovo Contatto");

} // namespace

FrameNUOVOCONTATTO::FrameNUOVOCONTATTO(PageHost &host, QWidget *parent) : Page(Key, host, parent)
{
    auto *frame = new PageFrame(NewTitle, this);
    frame->setTitleIcon(Icons::pixmap(Icons::Glyph::Contact, 32));
    m_title = frame->titleLabel();
    m_title->setObjectName(QStringLiteral("NuovoContatto_Titolo"));
    QWidget *body = frame->body();

    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(16, 10, 16, 10);
    int row = 0;
    for (const BoxSpec &spec : Boxes) {
        auto *edit = new QLineEdit(body);
        edit->setObjectName(QLatin1String(spec.objectName));
        const QString label = QString::fromUtf8(spec.label);
        QLabel *title = caption(label, body);
        title->setBuddy(edit);
        edit->setAccessibleName(label);
        grid->addWidget(title, row, 0);
        grid->addWidget(edit, row, 1);
        if (spec.hint) {
            grid->addWidget(caption(QString::fromUtf8(spec.hint), body), row, 2);
            edit->setAccessibleDescription(QString::fromUtf8(spec.hint));
        }
        connect(edit, &QLineEdit::returnPressed, this, &FrameNUOVOCONTATTO::save);
        setTypingLimit(edit, ContactForm::limitFor(QLatin1String(spec.column)));
        m_boxes.append({QLatin1String(spec.column), edit});
        ++row;
    }
    // The twelve boxes took rows 0 to 11, so the note stands in row 12, across the box and hint
    // columns, and takes the spare height.
    m_notes = new QPlainTextEdit(body);
    m_notes->setObjectName(QStringLiteral("NuovoContatto_Note_tbx"));
    m_notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next widget, as in the line edits, instead of entering a tab character.
    m_notes->setTabChangesFocus(true);
    QLabel *notesCaption = caption(QStringLiteral("Note / Parole Chiave"), body);
    notesCaption->setBuddy(m_notes);
    m_notes->setAccessibleName(QStringLiteral("Note / Parole Chiave"));
    grid->addWidget(notesCaption, row, 0, Qt::AlignTop);
    grid->addWidget(m_notes, row, 1, 1, 2);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    connect(m_notes, &QPlainTextEdit::textChanged, this, &FrameNUOVOCONTATTO::onNotesChanged);

    // Never shown: it keeps the id of the contact being edited as text.
    m_editId = new QLabel(body);
    m_editId->setObjectName(QStringLiteral("IDContattoXModifica"));
    m_editId->hide();

    m_ok = frame->addBottomButton(QStringLiteral("NuovoContatto_Inserisci_btn"), QStringLiteral("Ok"));
    connect(m_ok, &QPushButton::clicked, this, &FrameNUOVOCONTATTO::save);
    resetLimits();
}

void FrameNUOVOCONTATTO::resetLimits()
{
    for (const Box &b : m_boxes)
        b.edit->setMaxLength(ContactForm::limitFor(b.column));
}

// Emptying the note also runs onNotesChanged, which brings m_lastNotesLength back to 0, so an
// earlier long note doesn't raise the limit for the next one. The edit id isn't touched.
void FrameNUOVOCONTATTO::clearBoxes()
{
    for (const Box &b : m_boxes)
        b.edit->clear();
    m_notes->clear();
    resetLimits();
}

// Contact::member gives a pointer to the field of the column, so a new line in Boxes is read and
// filled without further code.
Contact FrameNUOVOCONTATTO::fields() const
{
    Contact f;
    for (const Box &b : m_boxes)
        f.*Contact::member(b.column) = b.edit->text();
    f.altreinformazioni = m_notes->toPlainText();
    return f;
}

void FrameNUOVOCONTATTO::fillBoxes(const Contact &f)
{
    for (const Box &b : m_boxes)
        setStoredText(b.edit, f.*Contact::member(b.column));
    const QString notes = ContactForm::notesForEditor(f.altreinformazioni);
    // Set before the text, because setPlainText runs onNotesChanged at once: a stored note above
    // the limit then counts as not grown and isn't cut.
    m_lastNotesLength = storedNoteLength(notes);
    m_notes->setPlainText(notes);
}

void FrameNUOVOCONTATTO::onNotesChanged()
{
    // The setPlainText below emits textChanged again; the flag stops that nested call.
    if (m_adjustingNotes)
        return;
    // The limit counts the note as it is stored (a line break is CR LF). It
    // applies to typing: a longer stored note stays whole, but may not grow.
    const int limit = ContactForm::limitFor(QStringLiteral("altreinformazioni"));
    // With a limit of 100 and a stored note of 130, typing up to 131 is cut back to 130, while
    // deleting down to 129 is accepted and makes 129 the new ceiling, until the limit itself
    // applies.
    const int allowed = qMax(limit, m_lastNotesLength);
    QString text = m_notes->toPlainText();
    int length = storedNoteLength(text);
    if (length > allowed && length > m_lastNotesLength) {
        int cursor = m_notes->textCursor().position();
        // Take back what was just typed or pasted before the caret until
        // the note fits.
        while (length > allowed && cursor > 0) {
            // A line break frees two. With 5 allowed, "ab", a break and "cd" count 6; with the
            // caret at the end, removing "d" gives 5 and the loop stops.
            length -= text.at(cursor - 1) == QLatin1Char('\n') ? 2 : 1;
            text.remove(--cursor, 1);
        }
        m_adjustingNotes = true;
        m_notes->setPlainText(text);
        QTextCursor c = m_notes->textCursor();
        // Setting the plain text moved the caret to the start; it goes back to where the cut
        // ended.
        c.setPosition(qMin(cursor, int(text.size())));
        m_notes->setTextCursor(c);
        m_adjustingNotes = false;
    }
    m_lastNotesLength = length;
}

void FrameNUOVOCONTATTO::leaving() { m_title->setText(NewTitle); }

// With the id emptied, the next save passes none and so isn't tied to a contact edited earlier.
// The boxes keep their text.
void FrameNUOVOCONTATTO::prepareAndShow()
{
    m_title->setText(NewTitle);
    m_editId->clear();
}

// Found by column name, so reordering Boxes doesn't change which box is returned.
QWidget *FrameNUOVOCONTATTO::firstField() const
{
    for (const Box &b : m_boxes) {
        if (b.column == QLatin1String("nome"))
            return b.edit;
    }
    return nullptr;
}

void FrameNUOVOCONTATTO::ApriContattoInModifica(qint64 id)
{
    // The page is brought up first and the title and id are set afterwards, since prepareAndShow
    // would reset both.
    host().MostraFrame(Key);
    m_title->setText(QStringLiteral("Modifica di un Contatto"));
    m_editId->setText(QString::number(id));
    // Nothing of a contact shown before may remain in the boxes if the load below fails.
    clearBoxes();

    auto db = host().database();
    if (!db)
        return;
    // Two levels: the result fails when the contact can't be read, and its value is empty when no
    // such contact exists.
    auto loaded = ContactForm::load(*db, id);
    if (!loaded || !loaded.value()) {
        // Unreadable, or deleted meanwhile by another user of a shared
        // database: the form must not save over it with empty boxes.
        m_title->setText(NewTitle);
        // Without the id, a later save can't write to the contact that failed to load.
        m_editId->clear();
        ShowErrorList(this, {loaded ? QStringLiteral("Il contatto non esiste più.") : loaded.error()});
        return;
    }
    fillBoxes(*loaded.value());
}

void FrameNUOVOCONTATTO::save()
{
    auto db = host().database();
    if (!db)
        return;
    // No value when the hidden label is empty, which is the case of a new contact.
    std::optional<qint64> editId;
    if (!m_editId->text().isEmpty())
        editId = m_editId->text().toLongLong();

    const ContactSaveOutcome out = ContactForm::save(*db, fields(), editId);
    // Rejected input and a failed write both return before anything is cleared, so the user can
    // correct the boxes and press Ok again.
    if (!out.errors.isEmpty()) {
        ShowErrorList(this, out.errors);
        return;
    }
    if (!out.failure.isEmpty()) {
        ShowErrorList(this, {out.failure});
        return;
    }
    MessageBox::show(this, QStringLiteral("Operazione eseguita"), MessageBox::Information,
                     out.updated ? QStringLiteral("Contatto modificato correttamente")
                                 : QStringLiteral("Contatto inserito correttamente"));
    clearBoxes();
    host().MostraFrame(QStringLiteral("RUBRICA"));
    // Emitted only after a successful save, once the form is empty and the address-book page has
    // been called up.
    emit host().contactsNotifier().contactsChanged();
}
