/*
 * Keeps the column lists of the tables and builds from them the SQL that creates a new database or
 * completes an older one. createAll() runs a fixed list of statements, while upgrade() first
 * probes what is there and collects just the missing ones; both run their list in one transaction
 * and leave at the first error. A name added to queueOnlyColumns() reaches new and existing files
 * alike, but one added to queueColumns() must also stand in laterMessageColumns() to reach
 * existing files.
 */
#include "store/Schema.h"

#include "store/Contact.h"
#include "store/Database.h"

namespace {

// Columns added to both message tables after the first release.
const QStringList &laterMessageColumns()
{
    // These names are in queueColumns() too, and through it in archiveColumns(), so a new file has
    // them from the start. A name put only here would exist only in upgraded files.
    static const QStringList columns{QStringLiteral("IDUtente"), QStringLiteral("PHONEDestinatario"),
                                     QStringLiteral("PHONEElencofiles"), QStringLiteral("DeliveryTime")};
    return columns;
}

// Builds the table text from plain names: table T with columns a and b gives "CREATE TABLE T (ID
// INTEGER PRIMARY KEY AUTOINCREMENT, a TEXT COLLATE NOCASE, b TEXT COLLATE NOCASE)". The names go
// in unquoted, so they must be constants that are valid as they stand. NOCASE on the column is
// what makes a later "=" ignore the case of ASCII letters.
QString createTable(const QString &table, const QStringList &columns)
{
    QString sql = QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT").arg(table);
    for (const QString &c : columns)
        sql += QStringLiteral(", %1 TEXT COLLATE NOCASE").arg(c);
    return sql + QLatin1Char(')');
}

// Written out by hand because the table has no ID key, which createTable() would add. SQLite does
// not enforce the lengths given here.
const char *CreateSenderAddress = "CREATE TABLE DatiAmministratore ("
                                  "Mittente varchar(255) COLLATE NOCASE, "
                                  "Indirizzo varchar(255) COLLATE NOCASE, "
                                  "cap varchar(5) COLLATE NOCASE, "
                                  "citta varchar(50) COLLATE NOCASE, "
                                  "provincia varchar(2) COLLATE NOCASE, "
                                  "stato varchar(50) COLLATE NOCASE)";

// The one-second queue count and the pages' ordering read by kind.
const char *QueueKindIndex
    = "CREATE INDEX IF NOT EXISTS MessaggiDaInviare_tipomessaggio ON MessaggiDaInviare (tipomessaggio)";
// The archive's counterpart of the index above. Both are created on a new file and probed by name
// on an existing one.
const char *ArchiveKindIndex
    = "CREATE INDEX IF NOT EXISTS MessaggiInviati_tipomessaggio ON MessaggiInviati (tipomessaggio)";

// The sent-archive export looks up one contact per exported row by number
// or by name; without these a large export scans the address book per row.
struct NamedIndex {
    // Must be the name that the SQL beside it creates: upgrade() looks for this name and runs that
    // text. With two different names the index would seem missing at every upgrade, and the file
    // would never count as up to date.
    const char *name;
    const char *sql;
};
// The index on (cognome, nome) serves a search by surname alone as well as by both. A search by
// nome alone has an index of its own, since nome is not the leading column of the other.
const NamedIndex ContactLookupIndexes[] = {
    {"Rubrica_numerocellulare", "CREATE INDEX IF NOT EXISTS Rubrica_numerocellulare ON Rubrica (numerocellulare)"},
    {"Rubrica_numerotelefonofisso",
     "CREATE INDEX IF NOT EXISTS Rubrica_numerotelefonofisso ON Rubrica (numerotelefonofisso)"},
    {"Rubrica_numerofax", "CREATE INDEX IF NOT EXISTS Rubrica_numerofax ON Rubrica (numerofax)"},
    {"Rubrica_ragionesociale", "CREATE INDEX IF NOT EXISTS Rubrica_ragionesociale ON Rubrica (ragionesociale)"},
    {"Rubrica_cognome_nome", "CREATE INDEX IF NOT EXISTS Rubrica_cognome_nome ON Rubrica (cognome, nome)"},
    {"Rubrica_nome", "CREATE INDEX IF NOT EXISTS Rubrica_nome ON Rubrica (nome)"},
};

// The queue's columns the archive has not: the claims, and the answers a row
// sent number by number has received so far, kept with it until its
// archiving (QueuedMessage::RisposteRicevute).
const QStringList &queueOnlyColumns()
{
    // Built at the first call from claimColumns(), itself built at its first call, so the result
    // does not depend on the order in which static objects start.
    static const QStringList columns = Schema::claimColumns() + QStringList{QStringLiteral("RisposteRicevute")};
    return columns;
}

bool indexExists(Database &db, const QString &name)
{
    auto r = db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"), {name});
    // A failed query counts as a missing index. The statement then run has IF NOT EXISTS, so an
    // index that is there after all is not created twice.
    return r && r.value().toLongLong() > 0;
}

} // namespace

const QStringList &Schema::contactColumns()
{
    // The names come from Contact::columns(), so the contact table follows that list without a
    // second one to maintain. The lambda runs once, at the first call.
    static const QStringList columns = [] {
        QStringList names;
        for (const ContactColumn &c : Contact::columns())
            names << QString::fromLatin1(c.name);
        return names;
    }();
    return columns;
}

const QStringList &Schema::queueColumns()
{
    // QueuedMessage::member() finds a field for each of these names. The queue-only columns are
    // left out on purpose of the list's use: archiveColumns() takes it whole, and the archive does
    // not have them.
    static const QStringList columns{QStringLiteral("dtcoda"),
                                     QStringLiteral("tipomessaggio"),
                                     QStringLiteral("IDUtente"),
                                     QStringLiteral("DeliveryTime"),
                                     QStringLiteral("SMSqualita"),
                                     QStringLiteral("SMSmittente"),
                                     QStringLiteral("SMSmessaggio"),
                                     QStringLiteral("SMSdestinatario"),
                                     QStringLiteral("FAXdestinatario"),
                                     QStringLiteral("FAXelencofiles"),
                                     QStringLiteral("PHONEDestinatario"),
                                     QStringLiteral("PHONEElencofiles"),
                                     QStringLiteral("POSTAxmlDestinatari"),
                                     QStringLiteral("POSTAFileNamesStr"),
                                     QStringLiteral("POSTAmittenteLettera"),
                                     QStringLiteral("POSTATestoLettera"),
                                     QStringLiteral("POSTAfronteRetro"),
                                     QStringLiteral("POSTAcolori"),
                                     QStringLiteral("POSTAtipoDestLettera"),
                                     QStringLiteral("POSTAindirizzoMitLettera"),
                                     QStringLiteral("POSTAcapMitLettera"),
                                     QStringLiteral("POSTAcittaMitLettera"),
                                     QStringLiteral("POSTAprovinciaMitLettera"),
                                     QStringLiteral("POSTAstatoMitLettera")};
    return columns;
}

const QStringList &Schema::claimColumns()
{
    static const QStringList columns{QStringLiteral("ClaimedBy"), QStringLiteral("ClaimedAt"),
                                     QStringLiteral("QueuedBy")};
    return columns;
}

const QStringList &Schema::archiveColumns()
{
    // The two archive columns come last, after all those shared with the queue.
    static const QStringList columns
        = queueColumns() + QStringList{QStringLiteral("dtinvio"), QStringLiteral("risultato")};
    return columns;
}

// The tables are created without IF NOT EXISTS, so on a file that already has one of them the run
// fails and returns before the commit.
Status Schema::createAll(Database &db)
{
    Transaction tx(db);
    if (!tx.begun())
        return tx.begun();
    // Tables stand before the indexes, as an index can only be created on a table that exists; the
    // contact indexes are appended after them for the same reason.
    QStringList statements{
        createTable(QStringLiteral("Rubrica"), contactColumns()),
        createTable(QStringLiteral("MessaggiDaInviare"), queueColumns() + queueOnlyColumns()),
        createTable(QStringLiteral("MessaggiInviati"), archiveColumns()),
        QString::fromLatin1(CreateSenderAddress),
        QStringLiteral("CREATE TABLE Dati (homepassword TEXT COLLATE NOCASE)"),
        QString::fromLatin1(QueueKindIndex),
        QString::fromLatin1(ArchiveKindIndex),
    };
    for (const NamedIndex &index : ContactLookupIndexes)
        statements << QString::fromLatin1(index.sql);
    for (const QString &sql : statements) {
        if (Status s = db.exec(sql); !s)
            return s;
    }
    return tx.commit();
}

// The probes write nothing; they only fill the list. The writing begins after the last probe, so
// each probe sees the file as it was at the start.
Status Schema::upgrade(Database &db)
{
    QStringList statements;
    if (!db.tableExists(QStringLiteral("DatiAmministratore")))
        statements << QString::fromLatin1(CreateSenderAddress);
    for (const QString &table : {QStringLiteral("MessaggiInviati"), QStringLiteral("MessaggiDaInviare")}) {
        for (const QString &column : laterMessageColumns()) {
            // SQLite refuses to add a column that exists, so each pair of table and column is
            // tested: a table that lacks only DeliveryTime gets one ALTER. Rows already there read
            // NULL in the new column.
            if (!db.columnExists(table, column))
                statements << QStringLiteral("ALTER TABLE %1 ADD %2 TEXT COLLATE NOCASE").arg(table, column);
        }
    }
    for (const QString &column : queueOnlyColumns()) {
        if (db.tableExists(QStringLiteral("MessaggiDaInviare"))
            && !db.columnExists(QStringLiteral("MessaggiDaInviare"), column))
            statements << QStringLiteral("ALTER TABLE MessaggiDaInviare ADD %1 TEXT COLLATE NOCASE").arg(column);
    }
    if (!indexExists(db, QStringLiteral("MessaggiDaInviare_tipomessaggio")))
        statements << QString::fromLatin1(QueueKindIndex);
    if (!indexExists(db, QStringLiteral("MessaggiInviati_tipomessaggio")))
        statements << QString::fromLatin1(ArchiveKindIndex);
    for (const NamedIndex &index : ContactLookupIndexes) {
        // An index on a missing table would fail and undo the whole upgrade, so without Rubrica
        // its indexes are left out.
        if (db.tableExists(QStringLiteral("Rubrica")) && !indexExists(db, QString::fromLatin1(index.name)))
            statements << QString::fromLatin1(index.sql);
    }
    // Stands before the transaction, so that an up-to-date file does not even begin one.
    if (statements.isEmpty())
        return Status::ok();

    Transaction tx(db);
    if (!tx.begun())
        return tx.begun();
    for (const QString &sql : statements) {
        if (Status s = db.exec(sql); !s)
            return s; // the transaction rolls back: the file stays as it was
    }
    return tx.commit();
}
