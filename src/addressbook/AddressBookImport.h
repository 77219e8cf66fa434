#pragma once

#include "addressbook/ImportedContacts.h"

#include <QByteArray>
#include <QList>
#include <functional>
#include <optional>

class AddressBookSource;

// The address-book import without its window: one contact per entry of the
// system address book, read by the import's rules.
namespace AddressBookImport {

// The stored key of an entry: the decimal texts of its 4 key bytes one after
// the other (21, 1, 0, 0 give "21100"); no bytes give "".
QString keyText(const std::optional<QByteArray> &bytes);

// Entry i as a contact: names (the display name only when both names are
// missing), company, the business address when street, postcode, town and
// province are all there, else the home one, else the other one; home
// pages as the note; numbers in international form and checked; e-mail
// trimmed and checked; a failed value stored empty. No value when the entry
// holds nothing but a note.
std::optional<Contact> readEntry(AddressBookSource &source, int entry);

// Entries 1 to m, in order, each followed by progress(i, m).
QList<Contact> readEntries(AddressBookSource &source, int m, const std::function<void(int i, int m)> &progress = {});

} // namespace AddressBookImport
