/*
 * Stores imported contacts in a single transaction, by two routes. Inserter takes them one at a
 * time and keeps the first failure of its setup in a status that insert() and commit() check;
 * upsertAll takes a whole list and matches keys against stored IDs. Either way an early exit skips
 * the commit.
 */
#include "addressbook/ImportedContacts.h"

#include "store/ContactRepository.h"
#include "store/Database.h"

#include <QHash>

#include <optional>

namespace ImportedContacts {

bool hasContactData(const Contact &f)
{
    // Neither the note nor codicerubrica counts here. Nothing is trimmed, so a single blank is
    // data.
    for (const QString *v : {&f.nome, &f.cognome, &f.ragionesociale, &f.indirizzo, &f.cap, &f.citta, &f.provincia,
                             &f.stato, &f.numerocellulare, &f.numerofax, &f.indirizzoemail, &f.numerotelefonofisso}) {
        if (!v->isEmpty())
            return true;
    }
    return false;
}

struct Inserter::State {
    explicit State(Database &db) : tx(db) { }
    // Declared before the writer: members are destroyed in reverse order, so the statement goes
    // before its transaction.
    Transaction tx;
    std::optional<ContactRepository::ImportWriter> writer;
    Status status = Status::ok();
};

Inserter::Inserter(Database &db) : m(std::make_unique<State>(db))
{
    if (!m->tx.begun()) {
        m->status = m->tx.begun();
        return;
    }
    auto writer = ContactRepository(db).importWriter();
    if (!writer)
        m->status = Status::fail(writer.error());
    else
        m->writer.emplace(writer.take());
}

Inserter::~Inserter() = default;

const Status &Inserter::begun() const { return m->status; }

Status Inserter::insert(const Contact &contact)
{
    // After a failed setup the writer is empty and must not be dereferenced. commit() empties it
    // too, so no insert may follow.
    if (!m->status)
        return m->status;
    return m->writer->insert(contact);
}

Status Inserter::commit()
{
    if (!m->status)
        return m->status;
    // The statement ends before the commit.
    m->writer.reset();
    return m->tx.commit();
}

Result<UpsertCounts> upsertAll(Database &db, const QList<Contact> &contacts, const Progress &progress)
{
    using R = Result<UpsertCounts>;
    Transaction tx(db);
    if (!tx.begun())
        return R::fail(tx.begun().error());

    ContactRepository repository(db);
    // The contacts earlier runs brought in, by key, lowest ID first.
    auto keyed = repository.keyedIds();
    if (!keyed)
        return R::fail(keyed.error());
    QHash<QString, QList<qint64>> byKey = keyed.take();

    auto writer = repository.importWriter();
    if (!writer)
        return R::fail(writer.error());

    UpsertCounts counts;
    const qint64 total = contacts.size();
    for (qint64 i = 0; i < total; ++i) {
        if (progress)
            progress(i, total);
        const Contact &c = contacts[i];
        // An unseen key gets an empty list here, which leads to an insert.
        QList<qint64> *free = c.codicerubrica.isEmpty() ? nullptr : &byKey[c.codicerubrica];
        if (free && !free->isEmpty()) {
            // Taking the ID out keeps a later contact from rewriting the same row: with IDs 4 and
            // 9 under one key, three contacts update 4, update 9, then insert.
            const qint64 id = free->takeFirst();
            if (Status s = writer.value().update(id, c); !s)
                return R::fail(s.error());
            ++counts.updated;
        } else {
            if (Status s = writer.value().insert(c); !s)
                return R::fail(s.error());
            ++counts.inserted;
        }
    }
    if (Status s = tx.commit(); !s)
        return R::fail(s.error());
    if (progress)
        progress(total, total);
    return R::ok(counts);
}

} // namespace ImportedContacts
