#include "addressbook/ImportedContacts.h"

#include "store/Database.h"

#include <QHash>

namespace ImportedContacts {

namespace {

const char *Insert
    = "INSERT INTO Rubrica (ragionesociale, nome, cognome, altreinformazioni, numerocellulare, "
      "numerotelefonofisso, numerofax, indirizzo, cap, citta, provincia, stato, indirizzoemail, codicerubrica) "
      "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

const char *Update
    = "UPDATE Rubrica SET ragionesociale = ?, nome = ?, cognome = ?, altreinformazioni = ?, numerocellulare = ?, "
      "numerotelefonofisso = ?, numerofax = ?, indirizzo = ?, cap = ?, citta = ?, provincia = ?, stato = ?, "
      "indirizzoemail = ? WHERE ID = ?";

const char *Keyed = "SELECT ID, codicerubrica FROM Rubrica WHERE codicerubrica <> '' ORDER BY ID";

QString text(const QString &v) { return v.isNull() ? QStringLiteral("") : v; }

void bindFields(Statement &s, const ContactFields &f)
{
    const QString *values[] = {&f.ragionesociale,
                               &f.nome,
                               &f.cognome,
                               &f.altreinformazioni,
                               &f.numerocellulare,
                               &f.numerotelefonofisso,
                               &f.numerofax,
                               &f.indirizzo,
                               &f.cap,
                               &f.citta,
                               &f.provincia,
                               &f.stato,
                               &f.indirizzoemail};
    int pos = 1;
    for (const QString *v : values)
        s.bind(pos++, text(*v));
}

Status insertOne(Statement &insert, const ImportedContact &c)
{
    insert.reset();
    bindFields(insert, c.fields);
    insert.bind(14, text(c.codicerubrica));
    return insert.run();
}

} // namespace

bool hasContactData(const ContactFields &f)
{
    for (const QString *v : {&f.nome, &f.cognome, &f.ragionesociale, &f.indirizzo, &f.cap, &f.citta, &f.provincia,
                             &f.stato, &f.numerocellulare, &f.numerofax, &f.indirizzoemail, &f.numerotelefonofisso}) {
        if (!v->isEmpty())
            return true;
    }
    return false;
}

Result<int> insertAll(Database &db, const QList<ImportedContact> &contacts, const Progress &progress)
{
    using R = Result<int>;
    Transaction tx(db);
    if (!tx.begun())
        return R::fail(tx.begun().error());
    auto insert = db.prepare(QString::fromLatin1(Insert));
    if (!insert)
        return R::fail(insert.error());
    const qint64 total = contacts.size();
    for (qint64 i = 0; i < total; ++i) {
        if (progress)
            progress(i, total);
        if (Status s = insertOne(insert.value(), contacts[i]); !s)
            return R::fail(s.error());
    }
    if (Status s = tx.commit(); !s)
        return R::fail(s.error());
    if (progress)
        progress(total, total);
    return R::ok(int(total));
}

Result<UpsertCounts> upsertAll(Database &db, const QList<ImportedContact> &contacts, const Progress &progress)
{
    using R = Result<UpsertCounts>;
    Transaction tx(db);
    if (!tx.begun())
        return R::fail(tx.begun().error());

    // The contacts earlier runs brought in, by key, lowest ID first.
    QHash<QString, QList<qint64>> byKey;
    {
        auto keyed = db.prepare(QString::fromLatin1(Keyed));
        if (!keyed)
            return R::fail(keyed.error());
        while (keyed.value().next())
            byKey[keyed.value().text(1)].append(keyed.value().integer(0));
        if (keyed.value().failed())
            return R::fail(keyed.value().error());
    }

    auto insert = db.prepare(QString::fromLatin1(Insert));
    if (!insert)
        return R::fail(insert.error());
    auto update = db.prepare(QString::fromLatin1(Update));
    if (!update)
        return R::fail(update.error());

    UpsertCounts counts;
    const qint64 total = contacts.size();
    for (qint64 i = 0; i < total; ++i) {
        if (progress)
            progress(i, total);
        const ImportedContact &c = contacts[i];
        QList<qint64> *free = c.codicerubrica.isEmpty() ? nullptr : &byKey[c.codicerubrica];
        if (free && !free->isEmpty()) {
            const qint64 id = free->takeFirst();
            Statement &u = update.value();
            u.reset();
            bindFields(u, c.fields);
            u.bind(14, id);
            if (Status s = u.run(); !s)
                return R::fail(s.error());
            ++counts.updated;
        } else {
            if (Status s = insertOne(insert.value(), c); !s)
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
