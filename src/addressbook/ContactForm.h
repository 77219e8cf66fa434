#pragma once

#include "common/Result.h"
#include "store/Contact.h"

#include <QString>
#include <QStringList>
#include <optional>

class Database;

// What came of saving the contact form.
struct ContactSaveOutcome {
    QStringList errors; // failed checks: nothing was written
    QString failure; // database failure: nothing was written
    bool updated = false;
    qint64 id = 0;
    bool saved() const { return errors.isEmpty() && failure.isEmpty(); }
};

namespace ContactForm {

// Characters each box accepts from the keyboard, by column name.
int limitFor(const QString &column);

// The form's checks in their order; a check applies only to a filled box.
// The form edits a contact's text columns (Contact::columns(), formOrder; not
// its ID or key).
QStringList check(const Contact &fields);

// Checks, then inserts a new contact or, with editId, rewrites that contact.
// An edited contact that no longer exists is reported, not recreated.
ContactSaveOutcome save(Database &db, const Contact &fields, std::optional<qint64> editId);

// The stored contact, or no value when it does not exist. NULL columns read
// as empty texts.
Result<std::optional<Contact>> load(Database &db, qint64 id);

// Notes keep CR LF in the database; the editor works with LF.
QString notesForStorage(const QString &editorText);
// What the note box shows for a stored note: the note as stored, with LF.
QString notesForEditor(const QString &stored);

QString missingContactText();

} // namespace ContactForm
