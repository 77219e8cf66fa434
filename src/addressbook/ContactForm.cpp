/*
 * Checks, saves and loads the contact of the edit form. save runs check first and opens a
 * transaction only when no field is wrong; it then updates the contact with the given id or
 * inserts a new one. Wrong fields come back as a list in `errors`, while a database error or a
 * vanished contact comes back in `failure`. The two note functions convert line breaks between the
 * editor and the table.
 */
#include "addressbook/ContactForm.h"

#include "common/RegexTest.h"
#include "store/ContactRepository.h"
#include "store/Database.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");

QString numberHint()
{
    return CrLf + QStringLiteral("Inserire il prefisso internazionale (+39 per l'italia)") + CrLf
           + QStringLiteral("e solo numeri senza spazi o altri caratteri");
}

} // namespace

int ContactForm::limitFor(const QString &column)
{
    // Column names match in any case, so "CAP" gives 5; a name not listed here gets 200.
    const QString c = column.toLower();
    if (c == QLatin1String("cap"))
        return 5;
    if (c == QLatin1String("provincia"))
        return 2;
    if (c == QLatin1String("citta") || c == QLatin1String("stato") || c == QLatin1String("numerocellulare")
        || c == QLatin1String("numerotelefonofisso") || c == QLatin1String("numerofax"))
        return 50;
    if (c == QLatin1String("indirizzoemail"))
        return 100;
    if (c == QLatin1String("altreinformazioni"))
        return 500;
    return 200;
}

QStringList ContactForm::check(const Contact &f)
{
    QStringList errors;
    // Empty fields pass, and every wrong field adds its own message. This pattern needs a plus and
    // at least 7 digits, so "+3906123" passes and "+390612" fails. Mobile and fax below need at
    // least 9.
    if (!f.numerotelefonofisso.isEmpty() && !RegexTest(f.numerotelefonofisso, QStringLiteral("^[+][0-9]\\d{5}\\d+$")))
        errors << QStringLiteral("Il Telefono fisso non è valido.") + numberHint();
    if (!f.cap.isEmpty() && !RegexTest(f.cap, QStringLiteral("^[0-9]{5}")))
        errors << QStringLiteral("Il CAP non è valido.");
    if (!f.numerocellulare.isEmpty() && !RegexTest(f.numerocellulare, QStringLiteral("^[+][0-9]\\d{7}\\d+$")))
        errors << QStringLiteral("Il numero di cellulare non è valido.") + numberHint();
    if (!f.numerofax.isEmpty() && !RegexTest(f.numerofax, QStringLiteral("^[+][0-9]\\d{7}\\d+$")))
        errors << QStringLiteral("Il numero di fax non è valido.") + numberHint();
    if (!f.indirizzoemail.isEmpty()
        && !RegexTest(
            f.indirizzoemail,
            QStringLiteral(
                "^[a-zA-Z][\\w\\.-]*[a-zA-Z0-9]@[a-zA-Z0-9][\\w\\.-]*[a-zA-Z0-9]\\.[a-zA-Z][a-zA-Z\\.]*[a-zA-Z]$")))
        errors << QStringLiteral("L'indirizzo E-Mail non è valido.");
    if (f.allEmpty())
        errors << QStringLiteral("Non è stato compilato nessun campo.");
    return errors;
}

QString ContactForm::missingContactText()
{
    return QStringLiteral("Il contatto non esiste più: nessuna modifica è stata salvata.");
}

ContactSaveOutcome ContactForm::save(Database &db, const Contact &fields, std::optional<qint64> editId)
{
    ContactSaveOutcome out;
    out.errors = check(fields);
    if (!out.errors.isEmpty())
        return out;

    Contact stored = fields;
    stored.altreinformazioni = notesForStorage(fields.altreinformazioni);

    Transaction tx(db);
    if (!tx.begun()) {
        out.failure = tx.begun().error();
        return out;
    }
    ContactRepository contacts(db);
    if (editId) {
        auto changed = contacts.update(*editId, stored);
        if (!changed) {
            out.failure = changed.error();
            return out;
        }
        // The statement worked but no contact has this id, which is told apart from a database
        // error above.
        if (!changed.value()) {
            out.failure = missingContactText();
            return out;
        }
    } else {
        auto inserted = contacts.insert(stored);
        if (!inserted) {
            out.failure = inserted.error();
            return out;
        }
        out.id = inserted.value();
    }
    out.updated = editId.has_value();
    if (editId)
        out.id = *editId;
    // The id and the flag were set before the commit. When it fails they are taken back, so the
    // caller doesn't see a contact as saved.
    if (Status s = tx.commit(); !s) {
        out.failure = s.error();
        out.updated = false;
        out.id = 0;
    }
    return out;
}

Result<std::optional<Contact>> ContactForm::load(Database &db, qint64 id) { return ContactRepository(db).find(id); }

QString ContactForm::notesForStorage(const QString &editorText)
{
    QString s = editorText;
    // CR LF pairs must be reduced first, or each would end up as two line breaks. "a\r\nb\rc"
    // becomes "a\nb\nc" and then "a\r\nb\r\nc".
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char('\n'), CrLf);
    return s;
}

QString ContactForm::notesForEditor(const QString &stored)
{
    // notesForStorage undoes this change, so a note stored with CR LF breaks comes back the same
    // when saved unedited.
    QString s = stored;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Shown as stored: a line break added here would be saved with the note
    // and make it grow by one at every save.
    return s;
}
