#pragma once

#include "addressbook/ContactSearchClause.h"
#include "common/Result.h"

#include <QString>
#include <functional>

class Database;

// The address book written as a CSV file: a header line, then one line per
// contact in ID order with the values of ContactRepository::recipientColumns()
// (name, surname, company, street, postcode, town, province, country, mobile,
// landline, fax, e-mail, note).
// A NULL column is an empty value; a note's CR LF become one blank.
namespace ContactCsvExport {

// The two header lines differ in one letter ("Telefono Fisso" for every
// contact, "Telefono fisso" for a search).
enum class Header { AllContacts, Search };

QString headerText(Header header);

// Writes the contacts matching `where` (all with an empty one) to `path`,
// replacing the file only once it is whole. Returns the contact lines
// written, or the failure text (the file's, or the engine's). Before a
// contact's line `progress` gets (lines written so far, lines in all)
// whenever the whole percentage of the two changes.
Result<qint64> write(Database &db, const ContactSearchClause &where, Header header, const QString &path,
                     const std::function<void(qint64 done, qint64 total)> &progress = {});

} // namespace ContactCsvExport
