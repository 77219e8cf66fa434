#pragma once

#include "common/Result.h"

#include <QString>
#include <QStringList>
#include <optional>

class Database;

// The thirteen text columns of a contact as the contact form edits them.
struct ContactFields {
    QString ragionesociale;
    QString nome;
    QString cognome;
    QString altreinformazioni;
    QString numerocellulare;
    QString numerotelefonofisso;
    QString numerofax;
    QString indirizzo;
    QString cap;
    QString citta;
    QString provincia;
    QString indirizzoemail;
    QString stato;

    bool allEmpty() const;
};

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
QStringList check(const ContactFields &fields);

// Checks, then inserts a new contact or, with editId, rewrites that contact.
// An edited contact that no longer exists is reported, not recreated.
ContactSaveOutcome save(Database &db, const ContactFields &fields, std::optional<qint64> editId);

// The stored contact, or no value when it does not exist. NULL columns read
// as empty texts.
Result<std::optional<ContactFields>> load(Database &db, qint64 id);

// Notes keep CR LF in the database; the editor works with LF.
QString notesForStorage(const QString &editorText);
// What the note box shows for a stored note: the note as stored, with LF.
QString notesForEditor(const QString &stored);

QString missingContactText();

} // namespace ContactForm
