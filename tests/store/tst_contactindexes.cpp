/*
 * Checks that the look-up indexes on the Rubrica table exist in a new database and are restored by
 * an upgrade that finds some of them missing. Both tests build a real file in a temporary folder
 * and compare the index names SQLite lists with the expected set. The upgrade test then hashes the
 * file around a second upgrade, which requires the database to be closed each time before the file
 * is read.
 */
#include "TestMain.h"

#include "store/Database.h"
#include "store/Schema.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

namespace {
const QString Key = QStringLiteral("chiave-di-prova");

const QStringList IndexNames{QStringLiteral("Rubrica_numerocellulare"), QStringLiteral("Rubrica_numerotelefonofisso"),
                             QStringLiteral("Rubrica_numerofax"),       QStringLiteral("Rubrica_ragionesociale"),
                             QStringLiteral("Rubrica_cognome_nome"),    QStringLiteral("Rubrica_nome")};

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Leaves out the indexes SQLite creates by itself for keys and unique columns. A failed query
// comes back as a one-item list with the error text, so the comparison fails and shows the reason.
QStringList contactIndexes(Database &db)
{
    QStringList names;
    auto st = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Rubrica' "
                                        "AND name NOT LIKE 'sqlite%' ORDER BY name"));
    if (!st)
        return {st.error()};
    while (st.value().next())
        names << st.value().text(0);
    return names;
}

// IndexNames is not in alphabetical order, while the query above returns its names sorted.
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}
} // namespace

// The address book's look-up indexes of the sent-archive export.
class ContactIndexesTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void newDatabaseHasThem()
    {
        auto db = Database::open(m_dir.filePath(QStringLiteral("new.mdb")), Key, true);
        QVERIFY(db);
        QVERIFY(Schema::createAll(*db.value()));
        QCOMPARE(contactIndexes(*db.value()), sorted(IndexNames));
    }

    void upgradeAddsThemToAnOldFileOnce()
    {
        const QString path = m_dir.filePath(QStringLiteral("old.mdb"));
        {
            auto db = Database::open(path, Key, true);
            QVERIFY(db);
            QVERIFY(Schema::createAll(*db.value()));
            // A file of before the indexes, one of them already made by hand.
            for (const QString &name : IndexNames.mid(1))
                QVERIFY(db.value()->exec(QStringLiteral("DROP INDEX ") + name));
            QCOMPARE(contactIndexes(*db.value()), QStringList{IndexNames.first()});
            QVERIFY(Schema::upgrade(*db.value()));
            QCOMPARE(contactIndexes(*db.value()), sorted(IndexNames));
        }
        // Now up to date: a second upgrade writes nothing.
        const QByteArray before = fileHash(path);
        auto reopened = Database::open(path, Key);
        QVERIFY(reopened);
        QVERIFY(Schema::upgrade(*reopened.value()));
        // Overwriting the result drops the handle, so anything the upgrade wrote is in the file
        // before it is hashed again.
        reopened = Result<std::shared_ptr<Database>>::fail(QString());
        QCOMPARE(fileHash(path), before);
    }
};

REVO_TEST_MAIN(ContactIndexesTest)
#include "tst_contactindexes.moc"
