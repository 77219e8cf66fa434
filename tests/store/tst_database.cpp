/*
 * Exercises an encrypted SQLite store through Database, its prepared statements and Transaction,
 * using real files in one temporary directory. Except in the test of missing and damaged files, a
 * test gets its file from newDatabase, opens it with Key and then judges the outcome by stored
 * values, by the error text or by a hash of the file. The tests share that directory, so file
 * names must differ between tests, and a data-driven test must either name its file after the row
 * or remove it when the row is done.
 */
#include "TestDatabase.h"
#include "TestMain.h"

#include "store/Database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <unistd.h>

namespace {
const QString Key = QStringLiteral("chiave-di-prova");

// Reads the whole contents, so equal hashes before and after an action mean that no byte of the
// file changed. Permissions and timestamps are not covered.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
} // namespace

class DatabaseTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Returns the path rather than a handle, so a test decides itself how often, with which key
    // and under which permissions the file is opened.
    QString newDatabase(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        createTestDatabase(path, Key);
        return path;
    }

private slots:
    void fileIsEncryptedAndOpensOnlyWithItsKey()
    {
        const QString path = newDatabase(QStringLiteral("keyed.mdb"));
        QFile raw(path);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        // A plain SQLite file starts with this text and a zero byte, 16 bytes in all, so its
        // absence shows that even the header is encrypted.
        QVERIFY(!raw.read(16).startsWith("SQLite format 3"));
        raw.close();

        // The result is a temporary, so the test holds no handle on the file by the time the hash
        // below is taken.
        QVERIFY(Database::open(path, Key).isOk());

        const QByteArray before = fileHash(path);
        auto wrong = Database::open(path, QStringLiteral("ffffffffffffffffffff"));
        QVERIFY(!wrong);
        QVERIFY2(wrong.error().contains(QLatin1String("not a database")), qPrintable(wrong.error()));
        // A wrong key must fail without touching the file, otherwise one mistyped password could
        // damage good data.
        QCOMPARE(fileHash(path), before);
    }

    void openRefusesMissingAndDamagedFiles()
    {
        QVERIFY(!Database::open(m_dir.filePath(QStringLiteral("missing.mdb")), Key));
        // SQLite can create a file that is not there; this check, made after the failed open,
        // shows that a mistyped path leaves no empty database behind.
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("missing.mdb"))));

        const QString junk = m_dir.filePath(QStringLiteral("junk.mdb"));
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        // QFile buffers its writes, so the junk must be flushed by closing before Database::open
        // reads the file.
        f.close();
        auto opened = Database::open(junk, Key);
        QVERIFY(!opened);
        QVERIFY(!opened.error().isEmpty());
    }

    void sharedHandleIsReused()
    {
        const QString path = newDatabase(QStringLiteral("shared.mdb"));
        auto a = Database::shared(path, Key);
        auto b = Database::shared(path, Key);
        QVERIFY(a && b);
        // Compares the raw pointers: both calls must give the same object, not two connections to
        // one file.
        QCOMPARE(a.value().get(), b.value().get());
        // The shared handle does not belong to this test object, so it is closed here instead of
        // being left for the tests that follow.
        Database::closeShared();
    }

    void like_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        // SQLite's built-in LIKE folds case for ASCII letters only, so À against à would not match
        // there.
        QTest::newRow("accented upper finds lower") << QStringLiteral("CITTÀ") << QStringLiteral("%città%") << true;
        QTest::newRow("ascii case") << QStringLiteral("Mario ROSSI") << QStringLiteral("%rossi%") << true;
        QTest::newRow("underscore one char") << QStringLiteral("rossi") << QStringLiteral("r_ssi") << true;
        // The underscore has to use up one character: r matches r, _ takes the first s, and "ssi"
        // is then left to match "si", which fails.
        QTest::newRow("underscore not zero chars") << QStringLiteral("rssi") << QStringLiteral("r_ssi") << false;
        QTest::newRow("percent any run") << QStringLiteral("50 euro") << QStringLiteral("50%") << true;
        QTest::newRow("brackets are plain") << QStringLiteral("[a]") << QStringLiteral("[a]") << true;
        // Read as a character class, [a] would match "a"; as plain text it needs three characters.
        QTest::newRow("brackets are no class") << QStringLiteral("a") << QStringLiteral("[a]") << false;
        QTest::newRow("quote in value") << QStringLiteral("L'Aquila") << QStringLiteral("%l'aq%") << true;
        QTest::newRow("whole text must match") << QStringLiteral("rossi") << QStringLiteral("ross") << false;
        QTest::newRow("empty pattern") << QStringLiteral("x") << QString(QStringLiteral("")) << false;
        // The first a of the pattern takes the first a of the text. If the second % takes nothing,
        // "ab" meets "aa" and fails, so the matcher must go back and let that % take one a, after
        // which "ab" fits the end.
        QTest::newRow("backtracking") << QStringLiteral("aaab") << QStringLiteral("%a%ab") << true;
    }

    void like()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        // Runs once for each row of like_data, and each run creates the same file name anew.
        auto db = Database::open(newDatabase(QStringLiteral("like.mdb")), Key);
        QVERIFY(db);
        auto r = db.value()->scalar(QStringLiteral("SELECT ? LIKE ?"), {text, pattern});
        QVERIFY2(r, qPrintable(r.error()));
        // LIKE yields 1 or 0. A NULL would also read as 0 here, which is why NULL is tested on its
        // own in likeWithEscapeAndNull.
        QCOMPARE(r.value().toLongLong() == 1, matches);
        // Clears the name for the next row, which creates like.mdb again.
        QFile::remove(db.value()->path());
    }

    void likeWithEscapeAndNull()
    {
        auto db = Database::open(newDatabase(QStringLiteral("escape.mdb")), Key);
        QVERIFY(db);
        // The ! turns the % after it into a plain character, so "50!%" matches "50%" but not
        // "500", which an unescaped "50%" would match.
        auto r = db.value()->scalar(QStringLiteral("SELECT ? LIKE ? ESCAPE '!'"),
                                    {QStringLiteral("50%"), QStringLiteral("50!%")});
        QVERIFY(r);
        QCOMPARE(r.value().toLongLong(), 1);
        r = db.value()->scalar(QStringLiteral("SELECT ? LIKE ? ESCAPE '!'"),
                               {QStringLiteral("500"), QStringLiteral("50!%")});
        QCOMPARE(r.value().toLongLong(), 0);
        r = db.value()->scalar(QStringLiteral("SELECT NULL LIKE '%'"));
        // NULL LIKE anything is NULL, not 0; isNull tells them apart where toLongLong would not.
        QVERIFY(r.value().isNull());
    }

    void boundTextIsStoredAsTyped()
    {
        auto db = Database::open(newDatabase(QStringLiteral("bound.mdb")), Key);
        QVERIFY(db);
        // Pasted into the statement, this text would end the string and drop the table; as a bound
        // value it is only data.
        const QString town = QStringLiteral("L'Aquila'); DROP TABLE Rubrica; --");
        QVERIFY(db.value()->run(QStringLiteral("INSERT INTO Rubrica (citta, nome) VALUES (?, ?)"), {town, QString()}));
        auto stmt = db.value()->prepare(QStringLiteral("SELECT citta, nome FROM Rubrica"));
        QVERIFY(stmt);
        QVERIFY(stmt.value().next());
        // The query says citta and the lookup CITTA: columns are found by name whatever the letter
        // case.
        QCOMPARE(stmt.value().text(QStringLiteral("CITTA")), town);
        // The null QString bound for nome must come back as NULL.
        QVERIFY(stmt.value().isNull(1));
        QVERIFY(db.value()->tableExists(QStringLiteral("rubrica")));
    }

    void unpairedSurrogatesAreBoundAsReplacementCharacters_data()
    {
        QTest::addColumn<QString>("bound");
        QTest::addColumn<QString>("stored");
        // The first code unit of the high and of the low surrogate range; a high directly followed
        // by a low forms one character, and either one alone is not valid Unicode.
        const QChar high(0xD800), low(0xDC00), fffd(QChar::ReplacementCharacter);
        QTest::newRow("lone high before text")
            << QStringLiteral("a%1bc").arg(high) << QStringLiteral("a%1bc").arg(fffd);
        QTest::newRow("lone low") << QStringLiteral("a%1bc").arg(low) << QStringLiteral("a%1bc").arg(fffd);
        QTest::newRow("high at the end") << QStringLiteral("ab%1").arg(high) << QStringLiteral("ab%1").arg(fffd);
        // The first high is followed by another high, so it is alone and gets replaced; the second
        // one pairs with the low and must survive.
        QTest::newRow("two highs, then a pair") << QString(high) + high + low << QString(fffd) + high + low;
        QTest::newRow("a real pair is kept")
            << QStringLiteral("ok \U0001F600 ok") << QStringLiteral("ok \U0001F600 ok");
    }

    void unpairedSurrogatesAreBoundAsReplacementCharacters()
    {
        QFETCH(QString, bound);
        QFETCH(QString, stored);
        // The row's tag goes into the file name, so each row inserts into a fresh table and the
        // SELECT below can only find its own value.
        auto db
            = Database::open(newDatabase(QStringLiteral("surrogates%1.mdb").arg(QTest::currentDataTag()).remove(u' ')),
                             Key);
        QVERIFY(db);
        QVERIFY(db.value()->run(QStringLiteral("INSERT INTO Rubrica (nome) VALUES (?)"), {bound}));
        QCOMPARE(db.value()->scalar(QStringLiteral("SELECT nome FROM Rubrica")).value().toString(), stored);
    }

    void transactionRollsBackUnlessCommitted()
    {
        auto opened = Database::open(newDatabase(QStringLiteral("tx.mdb")), Key);
        QVERIFY(opened);
        Database &db = *opened.value();
        {
            Transaction tx(db);
            QVERIFY(tx.begun());
            QVERIFY(db.run(QStringLiteral("INSERT INTO Rubrica (nome) VALUES ('a')")));
        }
        // Leaving the block destroyed tx without a commit, so the insert made inside it must be
        // gone.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Rubrica")).value().toLongLong(), 0);
        {
            // Begins on the same connection, which works only if the first transaction has really
            // ended.
            Transaction tx(db);
            QVERIFY(db.run(QStringLiteral("INSERT INTO Rubrica (nome) VALUES ('b')")));
            QVERIFY(tx.commit());
        }
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Rubrica")).value().toLongLong(), 1);
    }

    void idsAreNeverReused()
    {
        auto opened = Database::open(newDatabase(QStringLiteral("ids.mdb")), Key);
        Database &db = *opened.value();
        QVERIFY(db.run(QStringLiteral("INSERT INTO MessaggiDaInviare (tipomessaggio) VALUES ('SMS')")));
        const qint64 first = db.lastInsertId();
        QVERIFY(db.run(QStringLiteral("DELETE FROM MessaggiDaInviare")));
        QVERIFY(db.run(QStringLiteral("INSERT INTO MessaggiDaInviare (tipomessaggio) VALUES ('SMS')")));
        // With a plain integer key, SQLite would number from 1 again once the table is empty. If
        // the first ID was 1, the second must be at least 2, so an old ID never points to a new
        // message.
        QVERIFY(db.lastInsertId() > first);
    }

    void errorsCarryTheEngineMessage()
    {
        auto opened = Database::open(newDatabase(QStringLiteral("errors.mdb")), Key);
        auto bad = opened.value()->prepare(QStringLiteral("SELECT nothing FROM nowhere"));
        QVERIFY(!bad);
        // A mistake in a statement is ours: the engine's text alone.
        QCOMPARE(bad.error(), QStringLiteral("no such table: nowhere"));
        // A statement that failed to prepare must leave the connection usable for writing.
        QVERIFY(opened.value()->checkWritable());
    }

    void readOnlyFileIsReportedBeforeTheFirstSave()
    {
        const QString path = newDatabase(QStringLiteral("readonly.mdb"));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        // The superuser writes whatever the permissions say; an immutable file stops it too.
        const bool immutable = ::geteuid() == 0;
        // QProcess::execute gives a non-zero value both when chattr fails and when it cannot be
        // started, so either way the test is skipped.
        if (immutable && QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) != 0)
            QSKIP("no way to make a file read-only for the superuser here");
        auto opened = Database::open(path, Key);
        // Outcomes are only collected here and verified after the file is writable again. A
        // failing QVERIFY returns at once and would leave behind an immutable file that the
        // temporary directory cannot delete.
        Status check = opened ? opened.value()->checkWritable() : Status::fail(opened.error());
        Status write
            = opened
                  ? opened.value()->run(QStringLiteral("INSERT INTO MessaggiDaInviare (tipomessaggio) VALUES ('SMS')"))
                  : Status::fail(opened.error());
        // Overwriting the result drops this test's handle before the file's protection is lifted.
        opened = Result<std::shared_ptr<Database>>::fail(QString());
        if (immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
        // Has to follow the chattr call, because an immutable file refuses a change of permissions
        // too.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QString sentence
            = QStringLiteral("Il database %1 è in sola lettura: le modifiche non possono essere salvate.\r\n")
                  .arg(QDir::toNativeSeparators(path));
        QVERIFY(!check);
        QVERIFY2(check.error().startsWith(sentence), qPrintable(check.error()));
        QVERIFY(!write);
        QCOMPARE(write.error(), sentence + QStringLiteral("attempt to write a readonly database"));
    }

    void failuresAUserCanMendNameTheFile()
    {
        const QString path = newDatabase(QStringLiteral("busy.mdb"));
        auto mine = Database::open(path, Key);
        // A second open call must give a separate connection; with one shared handle there would
        // be no lock conflict to observe.
        auto other = Database::open(path, Key);
        QVERIFY(mine && other);
        // BEGIN IMMEDIATE takes the write lock at once, before any row is written, so the other
        // connection can read but not write.
        QVERIFY(other.value()->exec(QStringLiteral("BEGIN IMMEDIATE")));
        const QString busy = QStringLiteral("Il database %1 è in uso da un altro programma. Riprovare tra poco.\r\n")
                                 .arg(QDir::toNativeSeparators(path));
        const Status check = mine.value()->checkWritable();
        QVERIFY(!check);
        QCOMPARE(check.error(), busy + QStringLiteral("database is locked"));
        const Status write
            = mine.value()->run(QStringLiteral("INSERT INTO MessaggiDaInviare (tipomessaggio) VALUES ('SMS')"));
        QCOMPARE(write.error(), busy + QStringLiteral("database is locked"));
        QVERIFY(other.value()->exec(QStringLiteral("ROLLBACK")));
        // The same connection must recover by itself once the lock is released, without being
        // reopened.
        QVERIFY(mine.value()->checkWritable());
        // The check changes nothing.
        QCOMPARE(mine.value()->scalar(QStringLiteral("SELECT count(*) FROM MessaggiDaInviare")).value().toLongLong(),
                 0);

        auto wrongKey = Database::open(path, QStringLiteral("ffffffffffffffffffff"));
        // The message has two parts: a sentence for the user that names the file, then, after a
        // line break, the engine's own text.
        QCOMPARE(wrongKey.error(),
                 QStringLiteral(
                     "Il file %1 non è un database del programma, oppure la password del database è errata.\r\n"
                     "file is encrypted or is not a database")
                     .arg(QDir::toNativeSeparators(path)));
    }
};

REVO_TEST_MAIN(DatabaseTest)
#include "tst_database.moc"
