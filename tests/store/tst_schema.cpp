/*
 * Checks how Schema creates tables and brings older ones up to date on real encrypted files. A
 * test has legacy() build a file from raw SQL, lets Schema::createAll or Schema::upgrade work on
 * it, and then inspects tables and columns, mostly through verifyUpToDate. Beyond the resulting
 * layout, the tests require that existing rows survive, that an up-to-date file is left byte for
 * byte alone and that a failed upgrade is undone as a whole.
 */
#include "TestMain.h"

#include "store/Database.h"
#include "store/Schema.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

namespace {
const QString Key = QStringLiteral("chiave-di-prova");

// Covers the whole contents, so a single rewritten byte shows as a different hash.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The message tables as the first release had them.
const char *OldQueue
    = "CREATE TABLE MessaggiDaInviare (ID INTEGER PRIMARY KEY AUTOINCREMENT, dtcoda TEXT, tipomessaggio TEXT, SMSdestinatario TEXT)";
// Unlike the queue, the archive also has dtinvio and risultato, the time and the outcome of a
// sending.
const char *OldArchive
    = "CREATE TABLE MessaggiInviati (ID INTEGER PRIMARY KEY AUTOINCREMENT, dtcoda TEXT, tipomessaggio TEXT, SMSdestinatario TEXT, dtinvio TEXT, risultato TEXT)";
} // namespace

class SchemaTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Numbers the files db1.mdb, db2.mdb and so on, so each call of legacy() starts from a new
    // file.
    int m_count = 0;

    // Uses qFatal where a test would use QVERIFY, because QVERIFY contains a bare return and
    // cannot stand in a function that returns a value. A mistake in the SQL thus ends the whole
    // program.
    std::shared_ptr<Database> legacy(const QStringList &statements)
    {
        // The path does not exist yet; the third argument lets open create it, which it refuses to
        // do by default.
        auto db = Database::open(m_dir.filePath(QStringLiteral("db%1.mdb").arg(++m_count)), Key, true);
        if (!db)
            qFatal("%s", qPrintable(db.error()));
        for (const QString &sql : statements) {
            if (Status s = db.value()->exec(sql); !s)
                qFatal("%s", qPrintable(s.error()));
        }
        return db.value();
    }

    // A failing QVERIFY returns from this helper only: the failure is recorded, but the calling
    // test goes on with its next line.
    static void verifyUpToDate(Database &db)
    {
        QVERIFY(db.tableExists(QStringLiteral("DatiAmministratore")));
        for (const char *table : {"MessaggiDaInviare", "MessaggiInviati"})
            for (const char *column : {"IDUtente", "PHONEDestinatario", "PHONEElencofiles", "DeliveryTime"})
                QVERIFY2(db.columnExists(QString::fromLatin1(table), QString::fromLatin1(column)),
                         qPrintable(QStringLiteral("%1.%2").arg(QLatin1String(table), QLatin1String(column))));
        // The claims of a shared queue: on the queue only, never archived.
        for (const QString &column : Schema::claimColumns()) {
            QVERIFY2(db.columnExists(QStringLiteral("MessaggiDaInviare"), column), qPrintable(column));
            QVERIFY2(!db.columnExists(QStringLiteral("MessaggiInviati"), column), qPrintable(column));
        }
    }

private slots:
    void newDatabaseHasEveryTable()
    {
        auto db = legacy({});
        QVERIFY(Schema::createAll(*db));
        for (const char *t : {"Rubrica", "MessaggiDaInviare", "MessaggiInviati", "DatiAmministratore", "Dati"})
            QVERIFY(db->tableExists(QString::fromLatin1(t)));
        for (const QString &c : Schema::contactColumns())
            QVERIFY(db->columnExists(QStringLiteral("Rubrica"), c));
        for (const QString &c : Schema::archiveColumns())
            QVERIFY(db->columnExists(QStringLiteral("MessaggiInviati"), c));
        verifyUpToDate(*db);

        // Every text column compares without regard to case; only the keys are numbers.
        auto tables = db->prepare(
            QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"));
        QVERIFY(tables);
        int seen = 0;
        while (tables.value().next()) {
            ++seen;
            QString sql = tables.value().text(1);
            // Cuts the column list out of the stored CREATE TABLE text: everything after the first
            // bracket, less the closing one. From "T (ID INTEGER, nome TEXT)" that leaves "ID
            // INTEGER, nome TEXT". Splitting at commas works only while no column definition
            // contains a comma itself.
            sql = sql.mid(sql.indexOf(QLatin1Char('(')) + 1);
            sql.chop(1);
            for (const QString &column : sql.split(QLatin1Char(','))) {
                const QString c = column.trimmed();
                // The space matters: without it IDUtente, a text column, would be skipped along
                // with the key.
                if (c.startsWith(QLatin1String("ID ")))
                    continue;
                QVERIFY2(c.contains(QLatin1String("COLLATE NOCASE")),
                         qPrintable(tables.value().text(0) + QStringLiteral(": ") + c));
            }
        }
        // Guards against a loop that passes because it saw nothing. The five are the tables named
        // at the top of the test; sqlite_sequence, which AUTOINCREMENT adds, is filtered out by
        // the query.
        QCOMPARE(seen, 5);
    }

    void upgradeAddsWhatIsMissing_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("first release") << QStringList{QString::fromLatin1(OldQueue), QString::fromLatin1(OldArchive)};
        // Here and in the next row the two tables are at different stages, so upgrade must examine
        // each one separately instead of judging both by one.
        QTest::newRow("archive lacks a column the queue has")
            << QStringList{QString::fromLatin1(OldQueue), QString::fromLatin1(OldArchive),
                           QStringLiteral("ALTER TABLE MessaggiDaInviare ADD IDUtente TEXT")};
        QTest::newRow("queue lacks a column the archive has")
            << QStringList{QString::fromLatin1(OldQueue), QString::fromLatin1(OldArchive),
                           QStringLiteral("ALTER TABLE MessaggiInviati ADD IDUtente TEXT"),
                           QStringLiteral("ALTER TABLE MessaggiInviati ADD DeliveryTime TEXT")};
        QTest::newRow("only the sender table missing") << QStringList{
            QStringLiteral(
                "CREATE TABLE MessaggiDaInviare (ID INTEGER PRIMARY KEY, IDUtente TEXT, PHONEDestinatario TEXT, PHONEElencofiles TEXT, DeliveryTime TEXT, tipomessaggio TEXT)"),
            QStringLiteral(
                "CREATE TABLE MessaggiInviati (ID INTEGER PRIMARY KEY, IDUtente TEXT, PHONEDestinatario TEXT, PHONEElencofiles TEXT, DeliveryTime TEXT, tipomessaggio TEXT)")};
    }

    void upgradeAddsWhatIsMissing()
    {
        QFETCH(QStringList, statements);
        auto db = legacy(statements);
        // Inserted before the upgrade, so the count of 1 afterwards shows that old rows are kept.
        QVERIFY(db->run(QStringLiteral("INSERT INTO MessaggiInviati (tipomessaggio) VALUES ('SMS')")));
        Status s = Schema::upgrade(*db);
        QVERIFY2(s, qPrintable(s.error()));
        verifyUpToDate(*db);
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM MessaggiInviati")).value().toLongLong(), 1);
        // An invalid value means that no row came back: the sender table is created empty.
        QVERIFY(!db->scalar(QStringLiteral("SELECT * FROM DatiAmministratore")).value().isValid());
        // A second run finds nothing to do.
        QVERIFY(Schema::upgrade(*db));
    }

    void upToDateFileIsNotWritten()
    {
        auto db = legacy({});
        QVERIFY(Schema::createAll(*db));
        const QString path = db->path();
        // Gives up the handle so that the hash is taken of a file this test no longer has open.
        db.reset();
        const QByteArray before = fileHash(path);
        auto reopened = Database::open(path, Key);
        QVERIFY(reopened);
        QVERIFY(Schema::upgrade(*reopened.value()));
        // Drops the reopened handle too, so that a write made on closing would also show in the
        // second hash.
        reopened = Result<std::shared_ptr<Database>>::fail(QString());
        QCOMPARE(fileHash(path), before);
    }

    void failedUpgradeLeavesTheFileAsItWas()
    {
        // A view cannot take new columns: the upgrade fails halfway.
        auto db = legacy({QString::fromLatin1(OldQueue),
                          QStringLiteral("CREATE VIEW MessaggiInviati AS SELECT * FROM MessaggiDaInviare")});
        Status s = Schema::upgrade(*db);
        QVERIFY(!s);
        QVERIFY(!s.error().isEmpty());
        QVERIFY(!db->tableExists(QStringLiteral("DatiAmministratore")));
        // The queue is an ordinary table that could have taken the column, so its absence shows
        // that work done before the failure is rolled back.
        QVERIFY(!db->columnExists(QStringLiteral("MessaggiDaInviare"), QStringLiteral("IDUtente")));
    }
};

REVO_TEST_MAIN(SchemaTest)
#include "tst_schema.moc"
