#pragma once

#include "common/Result.h"
#include "store/Contact.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class Database;

// Writing what the imports bring (contacts with the key that finds them
// again, see Contact::codicerubrica): all of a run in one transaction, so a
// refused row leaves the address book as it was. Empty values are stored as
// '' (never NULL).
namespace ImportedContacts {

using Progress = std::function<void(qint64 done, qint64 total)>;

// True when any of the twelve values other than the note is not empty: a
// record with nothing else is not a contact.
bool hasContactData(const Contact &fields);

// Inserts a run's contacts one at a time, in one transaction, so a run
// need not hold them all: nothing is kept unless commit() succeeds.
class Inserter {
public:
    explicit Inserter(Database &db);
    ~Inserter();
    Inserter(const Inserter &) = delete;
    Inserter &operator=(const Inserter &) = delete;

    // Whether the transaction and the statement are ready, or the engine's text.
    const Status &begun() const;
    Status insert(const Contact &contact);
    Status commit();

private:
    struct State;
    std::unique_ptr<State> m;
};

struct UpsertCounts {
    int inserted = 0;
    int updated = 0;
};
// A contact with key K rewrites the lowest-ID contact holding K that this
// run has not written yet, else it is inserted; so entries sharing a key
// never overwrite each other and contacts of other origins (no key, or '')
// are never touched. An empty key is always inserted.
Result<UpsertCounts> upsertAll(Database &db, const QList<Contact> &contacts, const Progress &progress = {});

} // namespace ImportedContacts
