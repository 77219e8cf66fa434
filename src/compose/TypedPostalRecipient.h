#pragma once

#include "common/Result.h"
#include "compose/PostalRecipient.h"

#include <QStringList>

class Database;

// A letter recipient typed into the postal-recipient dialog.
namespace TypedPostalRecipient {

// The dialog's checks, in order: a company, or a first name and a surname;
// street, a five-digit postcode, country, town and province present. A box
// of blanks counts as filled.
QStringList check(const PostalRecipient &r);

// Stores the recipient as a new contact (its eight columns; the others stay
// NULL) and gives the new contact's ID.
Result<qint64> storeAsContact(Database &db, const PostalRecipient &r);

} // namespace TypedPostalRecipient
