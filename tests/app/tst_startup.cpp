/*
 * Runs the program's start-up against a throwaway home folder: preparing the data folder, choosing
 * the database, opening it, showing the splash and moving on to the password prompt or the main
 * window. Before each test, init() removes the program's folder, the registry file and the
 * recorded message boxes, so a test that needs an earlier start performs one itself. Such tests
 * let the first Form1 go, call Database::closeShared(), change what is on disk and then start a
 * second Form1. Results are read from the window's state, the files left behind and the boxes
 * recorded by MessageBox.
 */
#include "TestMain.h"

#include "app/Sha256.h"
#include "app/Startup.h"
#include "app/StartupPassword.h"
#include "app/ui/Form1.h"
#include "app/ui/frmLoginHome.h"
#include "app/ui/frmSplash.h"
#include "common/Log.h"
#include "common/Settings.h"
#include "common/ui/MessageBox.h"
#include "platform/ProcessProtection.h"
#include "platform/Registry.h"
#include "platform/RegistryStore.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

QString docs() { return TestHome::instance()->documents(); }
QString dataFolder() { return docs() + QStringLiteral("/Calvento/Revo/data"); }
QString workingDb() { return dataFolder() + QStringLiteral("/database.mdb"); }
QString cfgFile() { return docs() + QStringLiteral("/Calvento/Revo/calvento.cfg"); }

const QString ProvidersKey
    = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\SecurityProviders");
const QString ProvidersValue = QStringLiteral("SecurityProviders");

// Creates missing parent folders and replaces old content. The file is closed when the function
// returns, so a start that follows sees all the bytes. A failed QVERIFY here leaves this helper
// only; the calling test goes on, though it is marked as failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Taken before and after a start, two equal hashes show that the file's content was left alone.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Finds a window by object name, since the tests hold no pointer to the prompt that the splash
// opens. A hidden window counts as gone, so nullptr means "not on the screen", not "already
// deleted".
QWidget *topLevel(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible())
            return w;
    }
    return nullptr;
}

} // namespace

// The methods above the private slots are helpers that Qt Test does not run by itself. They use
// QVERIFY too, and a failure inside one returns to the test that called it.
class StartupTest : public QObject {
    Q_OBJECT

    void resetHome()
    {
        // Closed before the folder is removed, so that no shared connection from the previous test
        // still refers to the deleted database. Settings are not reset here; a test that changes
        // one has to put it back.
        Database::closeShared();
        QDir(docs() + QStringLiteral("/Calvento")).removeRecursively();
        QFile::remove(IniRegistryStore::defaultFileName());
        MessageBox::clear();
    }

    // A start-up password is stored: the routing opens the prompt.
    void storePasswordDigest()
    {
        {
            // This start exists only to create the working database. The inner block destroys the
            // window before the shared connection is closed and the stored value is replaced.
            Form1 w;
            QVERIFY(w.startup());
        }
        Database::closeShared();
        setStoredPassword(StartupPassword::digest(QStringLiteral("segreto")));
    }

    // Replaces the content of Dati through a connection of its own, which is gone when the
    // function returns. A null value stores NULL in a row; keepRow = false leaves the table
    // without rows and ignores the value.
    void setStoredPassword(const QVariant &value, bool keepRow = true)
    {
        auto db = Database::open(workingDb(), Settings::databasePassword());
        QVERIFY(db);
        QVERIFY(db.value()->run(QStringLiteral("DELETE FROM Dati")));
        if (keepRow)
            QVERIFY(db.value()->run(QStringLiteral("INSERT INTO Dati (homepassword) VALUES (?)"), {value}));
    }

private slots:
    // Two starts on a fresh profile at the same moment: both find no working
    // database and copy the template; both must start, on one intact file.
    void startsTogetherOnAFreshProfileBothSucceed()
    {
        // The template is 4 MiB of the letter T rather than a database, because
        // prepareDataFolder() only has to copy it. The size gives the simultaneous copies time to
        // overlap, and a partly written result would not equal the content.
        QTemporaryDir program;
        QVERIFY(QDir().mkpath(program.filePath(QStringLiteral("data"))));
        QFile templ(program.filePath(QStringLiteral("data/database.mdb")));
        QVERIFY(templ.open(QIODevice::WriteOnly));
        const QByteArray content(4 * 1024 * 1024, 'T');
        templ.write(content);
        templ.close();
        // Each round gets an empty documents folder, so the four threads again find no working
        // database.
        for (int round = 0; round < 10; ++round) {
            QTemporaryDir documents;
            const Startup::Folders f = Startup::folders(documents.path(), program.path());
            // The threads only count failures; the checks wait for the main thread, because a
            // QVERIFY inside the lambda would merely return from the lambda.
            std::atomic<int> failures{0};
            std::vector<std::thread> starts;
            for (int i = 0; i < 4; ++i)
                starts.emplace_back([&] {
                    if (!Startup::prepareDataFolder(f))
                        ++failures;
                });
            // The threads use f and failures by reference, so they must end before the results are
            // read and before the round's variables go away.
            for (std::thread &t : starts)
                t.join();
            QCOMPARE(failures.load(), 0);
            QFile working(f.workingDatabase);
            QVERIFY(working.open(QIODevice::ReadOnly));
            QVERIFY(working.readAll() == content);
            // No temporary copy may stay behind, neither from the thread whose copy was kept nor
            // from the others. Hidden files are included in the search.
            QCOMPARE(QDir(f.dataFolder).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden),
                     QStringList());
        }
    }

    void processIsNotDumpable()
    {
        // The kernel reports 0 when the process may not write a core dump. The flag belongs to the
        // whole process, so it stays in force for the tests that run later.
        QVERIFY(protectProcessMemory());
        QCOMPARE(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    }
    // Qt Test calls init() before every test function and again before every data row, so rows do
    // not see each other's files.
    void init() { resetHome(); }

    // Each row names the part of the folder tree that exists beforehand; a start must add what is
    // absent and accept what is there.
    void firstStartCreatesTheDataFolderFromTheTemplate_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::newRow("nothing yet") << QString();
        QTest::newRow("Calvento without Revo") << QStringLiteral("/Calvento");
        QTest::newRow("data folder without database") << QStringLiteral("/Calvento/Revo/data");
    }

    void firstStartCreatesTheDataFolderFromTheTemplate()
    {
        QFETCH(QString, existing);
        if (!existing.isEmpty())
            QVERIFY(QDir().mkpath(docs() + existing));
        Form1 w;
        QVERIFY(w.startup());
        QVERIFY(QFileInfo(workingDb()).isFile());
        QVERIFY(QFileInfo(dataFolder() + QStringLiteral("/temp")).isDir());
        QVERIFY(QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/log")).isDir());
        QVERIFY(MessageBox::shown().isEmpty());
        // The first count of a fresh start finds the queue empty and logs
        // nothing; a test's log stays in its own home, apart from the program's.
        QVERIFY(Log::folder().startsWith(TestHome::instance()->path()));
        // Called by hand instead of waiting for the timer; the call counts the waiting messages
        // and so makes isQueueEmpty current.
        w.Timer1_Timer();
        QVERIFY(w.state().isQueueEmpty);
        QFile log(QDir(Log::folder()).filePath(QStringLiteral("revo.log")));
        // Either there is no log yet, or it can be read and holds no count entry.
        QVERIFY(!log.exists() || (log.open(QIODevice::ReadOnly) && !log.readAll().contains("Conteggio")));

        QFile raw(workingDb());
        QVERIFY(raw.open(QIODevice::ReadOnly));
        // An unencrypted SQLite file begins with this text, so its absence in the first 16 bytes
        // shows that the working copy is stored encrypted.
        QVERIFY(!raw.read(16).startsWith("SQLite format 3"));
        // Opened with the default password, not the current setting, because the copy of the
        // template has to open with the value the program starts out with.
        auto db = Database::open(workingDb(), Settings::defaultValue(QStringLiteral("database/password")).toString());
        QVERIFY2(db, qPrintable(db.error()));
        for (const char *t : {"Rubrica", "MessaggiDaInviare", "MessaggiInviati", "DatiAmministratore", "Dati"})
            QVERIFY(db.value()->tableExists(QString::fromLatin1(t)));
        // A new database carries the digest of a fixed marker word in place of a password. The
        // start loads it into sHomePassword, and its being equal to sBasePassword means that no
        // prompt is needed.
        QCOMPARE(db.value()->scalar(QStringLiteral("SELECT homepassword FROM Dati")).value().toString(),
                 SHA256(QStringLiteral("senzaPasswd")));
        QCOMPARE(w.state().sHomePassword, w.state().sBasePassword);
    }

    void existingWorkingDatabaseIsNeverReplaced()
    {
        {
            Form1 w;
            QVERIFY(w.startup());
            // The row serves as a tag: had the second start copied the template over the file, the
            // count below would not be 1.
            QVERIFY(w.database()->run(QStringLiteral("INSERT INTO Rubrica (nome) VALUES ('Anna')")));
        }
        Database::closeShared();
        Form1 again;
        QVERIFY(again.startup());
        QCOMPARE(again.database()->scalar(QStringLiteral("SELECT count(*) FROM Rubrica")).value().toLongLong(), 1);
    }

    // The rows write %SHARED% where the path of the shared file belongs, as that path is known
    // only once the test has made its temporary folder. A null messagePath means that no message
    // is expected; an empty but non-null one expects the message with nothing in the place of the
    // path.
    void locationFile_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("useShared");
        QTest::addColumn<QString>("messagePath");
        QTest::newRow("existing file") << QStringLiteral("Location = \"%SHARED%\"") << true << QString();
        QTest::newRow("missing file") << QStringLiteral("Location = \"/nowhere/database.mdb\"") << false
                                      << QStringLiteral("/nowhere/database.mdb");
        // Eleven characters come before the opening quote and the two quotes make 13, so the path
        // between them is empty. That counts as a missing file, not as an absent location.
        QTest::newRow("exactly 13 characters")
            << QStringLiteral("Location = \"\"") << false << QString(QStringLiteral(""));
        QTest::newRow("too short to hold a path") << QStringLiteral("Location") << false << QString(QStringLiteral(""));
        // Together with the next row this shows that one missing path spoils the whole file in
        // either order: the message names the missing path and the existing one is not used.
        QTest::newRow("missing file after an existing one")
            << QStringLiteral("Location = \"%SHARED%\"\r\nLocation = \"/nowhere/database.mdb\"") << false
            << QStringLiteral("/nowhere/database.mdb");
        QTest::newRow("existing file after a missing one")
            << QStringLiteral("Location = \"/nowhere/database.mdb\"\r\nLocation = \"%SHARED%\"") << false
            << QStringLiteral("/nowhere/database.mdb");
        // No location line: nothing failed, the file stays as it is.
        QTest::newRow("no location line") << QStringLiteral("Percorso = \"/altrove.mdb\"") << false << QString();
    }

    // Makes a real database to share, writes the location file with the row's line and starts
    // again. Three outcomes are told apart: the shared file is used, the file holds no location
    // and is left alone, or the location fails.
    void locationFile()
    {
        QFETCH(QString, line);
        QFETCH(bool, useShared);
        QFETCH(QString, messagePath);

        QTemporaryDir sharedDir;
        // The accented letter checks that a path outside ASCII survives the UTF-8 location file
        // written below.
        const QString shared = sharedDir.filePath(QStringLiteral("shared è.mdb"));
        {
            // The first start makes the working copy, which also serves as the shared file.
            Form1 w;
            QVERIFY(w.startup());
            QVERIFY(QFile::copy(workingDb(), shared));
        }
        Database::closeShared();
        line.replace(QStringLiteral("%SHARED%"), shared);
        writeFile(cfgFile(), QStringLiteral("[Calvento Revo]\r\n\r\n%1\r\n\r\n").arg(line).toUtf8());

        Form1 w;
        QVERIFY(w.startup());
        if (useShared) {
            QVERIFY(MessageBox::shown().isEmpty());
            QCOMPARE(w.state().databasePath, shared);
            QVERIFY(w.state().location.shared);
            QCOMPARE(w.state().location.path, shared);
            QVERIFY(QFile::exists(cfgFile()));
        } else if (messagePath.isNull()) {
            QVERIFY(MessageBox::shown().isEmpty());
            QCOMPARE(w.state().databasePath, workingDb());
            QVERIFY(!w.state().location.shared);
            QVERIFY(QFile::exists(cfgFile()));
        } else {
            // A failed location is reported once, the user's own database is used instead, and the
            // location file is deleted. The deletion is what keeps the next start silent.
            QCOMPARE(MessageBox::shown().size(), 1);
            QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Errore"));
            QCOMPARE(MessageBox::shown().first().icon, MessageBox::Critical);
            QCOMPARE(MessageBox::shown().first().text,
                     QStringLiteral("Il database in ") + messagePath
                         + QStringLiteral(
                             " non esiste\r\nVerrà usato quello presente nella propria cartella documenti."));
            QCOMPARE(w.state().databasePath, workingDb());
            QVERIFY(!w.state().location.shared);
            QVERIFY(!QFile::exists(cfgFile()));

            // The next start is silent.
            MessageBox::clear();
            Database::closeShared();
            Form1 next;
            QVERIFY(next.startup());
            QVERIFY(MessageBox::shown().isEmpty());
        }
    }

    // The location file is written with one byte per character. The è becomes 0xE8, which in UTF-8
    // would open a three-byte sequence, but a slash follows; the text is therefore not valid UTF-8
    // and has to be read in the Windows code page.
    void locationFileInWindowsCodePage()
    {
        const QString dir = docs() + QStringLiteral("/Condivisa è");
        QDir().mkpath(dir);
        {
            Form1 w;
            QVERIFY(w.startup());
            QVERIFY(QFile::copy(workingDb(), dir + QStringLiteral("/database.mdb")));
        }
        Database::closeShared();
        QByteArray bytes = "[Calvento Revo]\r\n\r\nLocation = \"";
        bytes += (dir + QStringLiteral("/database.mdb")).toLatin1(); // è is the same byte in Windows-1252
        bytes += "\"\r\n\r\n";
        writeFile(cfgFile(), bytes);
        Form1 w;
        QVERIFY(w.startup());
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(w.state().databasePath, dir + QStringLiteral("/database.mdb"));
    }

    void writtenLocationFileReadsBack()
    {
        const Startup::Folders f = Startup::folders(docs(), QCoreApplication::applicationDirPath());
        QTemporaryDir dir;
        const QString shared = dir.filePath(QStringLiteral("db.mdb"));
        // One byte is enough, because reading the location file only needs the named file to exist
        // and does not open it as a database.
        writeFile(shared, "x");
        QVERIFY(Startup::writeLocationFile(f, shared));
        QFile cfg(f.locationFile);
        QVERIFY(cfg.open(QIODevice::ReadOnly));
        // Compared as raw bytes, so the CRLF line ends, the blank lines and the quotes are all
        // fixed, along with the UTF-8 encoding of the path.
        QCOMPARE(cfg.readAll(),
                 (QStringLiteral("[Calvento Revo]\r\n\r\nLocation = \"") + shared + QStringLiteral("\"\r\n\r\n"))
                     .toUtf8());
        const auto reading = Startup::readLocationFile(f);
        QVERIFY(reading);
        QVERIFY(!reading.value().failed);
        QCOMPARE(reading.value().databasePath, shared);
    }

    void unreadableLocationFileEndsTheStartUpAndIsKept()
    {
        if (::geteuid() == 0)
            QSKIP("the superuser reads every file");
        {
            Form1 w;
            QVERIFY(w.startup());
        }
        Database::closeShared();
        // The path leads nowhere on purpose. If the file could be read, the start would show its
        // "Errore" box and delete the file; a file that cannot be read must end the start instead
        // and stay where it is.
        writeFile(cfgFile(), "[Calvento Revo]\r\n\r\nLocation = \"/nowhere/database.mdb\"\r\n\r\n");
        QVERIFY(QFile::setPermissions(cfgFile(), QFileDevice::WriteOwner));
        Form1 w;
        const bool started = w.startup();
        // Read permission comes back before the first check, since a failing QVERIFY returns at
        // once and would leave the file locked.
        QFile::setPermissions(cfgFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(!started);
        QVERIFY(!w.splash());
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Calvento Revo"));
        QVERIFY2(MessageBox::shown().first().text.contains(QLatin1String("calvento.cfg")),
                 qPrintable(MessageBox::shown().first().text));
        QVERIFY(QFile::exists(cfgFile()));
    }

    // mkpath() creates a folder at the very path of calvento.cfg. It has to count as no location
    // file at all: no message, and the user's own database is used.
    void folderNamedLikeTheLocationFileIsNoLocation()
    {
        QDir().mkpath(cfgFile());
        Form1 w;
        QVERIFY(w.startup());
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(w.state().databasePath, workingDb());
    }

    // The root key is written in small letters, which RegReadString() does not accept. It returns
    // an empty string and shows the path unchanged in a box without an icon.
    void malformedRegistryPathIsShownInTheProgramsBox()
    {
        Form1 w;
        QVERIFY(w.startup());
        MessageBox::clear();
        QString path = QStringLiteral("hkey_local_machine\\SOFTWARE\\CalventoHome");
        QString name = QStringLiteral("v");
        QCOMPARE(RegReadString(path, name), QString());
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Calvento Revo"));
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::NoIcon);
        QCOMPARE(MessageBox::shown().first().text,
                 QStringLiteral("Incorrect Format:\n\nhkey_local_machine\\SOFTWARE\\CalventoHome"));
    }

    // The expected text is null where no value may exist afterwards, which differs from an empty
    // value that is present.
    void securityProviderList_data()
    {
        QTest::addColumn<bool>("keyExists");
        QTest::addColumn<bool>("hasValue");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after"); // null: still no value
        QTest::newRow("already named among others")
            << true << true << QStringLiteral("msapsspc.dll, schannel.dll, digest.dll")
            << QStringLiteral("msapsspc.dll, schannel.dll, digest.dll");
        // The missing name goes in front with a comma and a space, and the order of the others is
        // kept.
        QTest::newRow("other providers only") << true << true << QStringLiteral("msapsspc.dll, digest.dll")
                                              << QStringLiteral("schannel.dll, msapsspc.dll, digest.dll");
        // The same prefix is put before an empty value, so the separator stays at the end with
        // nothing after it.
        QTest::newRow("empty value") << true << true << QString(QStringLiteral("")) << QStringLiteral("schannel.dll, ");
        QTest::newRow("capital letters are another name")
            << true << true << QStringLiteral("SCHANNEL.DLL") << QStringLiteral("schannel.dll, SCHANNEL.DLL");
        // Here the key exists without the value. Nothing may be written, so the list is only ever
        // extended, never created.
        QTest::newRow("value cannot be read") << true << false << QString() << QString();
        QTest::newRow("key missing") << false << false << QString() << QString();
    }

    void securityProviderList()
    {
        QFETCH(bool, keyExists);
        QFETCH(bool, hasValue);
        QFETCH(QString, before);
        QFETCH(QString, after);
        IniRegistryStore store;
        if (keyExists)
            QVERIFY(store.createKey(ProvidersKey));
        if (hasValue)
            QVERIFY(store.writeValue(ProvidersKey, ProvidersValue, before));

        Startup::ensureSecurityProvider();

        // The call must not create the key either: a missing key is still missing afterwards.
        QCOMPARE(store.keyExists(ProvidersKey), keyExists);
        const std::optional<QString> stored = store.readValue(ProvidersKey, ProvidersValue);
        QCOMPARE(stored.has_value(), !after.isNull());
        if (stored)
            QCOMPARE(*stored, after);
    }

    // A stored password can only be checked by computing the same digest again. The literals
    // therefore fail on any change to the text that is hashed or to the way its characters become
    // bytes, a change that would make passwords already stored useless.
    void storedDigestsArePinned_data()
    {
        QTest::addColumn<QString>("digest");
        QTest::addColumn<QString>("expected"); // SHA-256 of the bytes named in the row
        QTest::newRow("\"*segreto\"") << StartupPassword::digest(QStringLiteral("segreto"))
                                      << "067986a9e5b0f5ebeb5ad684b9beaf46bfe42f1eb3984d6c967a5dc24228f295";
        // One byte per character, as the digest has always been taken.
        QTest::newRow("\"*citt\\xe0\"") << StartupPassword::digest(QStringLiteral("città"))
                                        << "aa4b3c089b66a2f035988dc2e7e3e0cb4cdcc12bb2fd05707f9b1b9ce48bd72a";
        QTest::newRow("marker \"senzaPasswd\"")
            << StartupPassword::markerDigest() << "16858f23126b3913adab466ed18a4b908701358e48bb77a942b63784dd064e76";
    }

    void storedDigestsArePinned()
    {
        QFETCH(QString, digest);
        QFETCH(QString, expected);
        QCOMPARE(digest, expected);
    }

    // Only a real digest leads to the prompt. The marker, NULL, an empty text and an empty table
    // all mean that no password is set.
    void storedPasswordValue_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("keepRow");
        QTest::addColumn<bool>("prompts");
        QTest::newRow("marker") << QVariant(SHA256(QStringLiteral("senzaPasswd"))) << true << false;
        QTest::newRow("digest") << QVariant(StartupPassword::digest(QStringLiteral("segreto"))) << true << true;
        QTest::newRow("null") << QVariant() << true << false;
        QTest::newRow("empty") << QVariant(QStringLiteral("")) << true << false;
        QTest::newRow("no row") << QVariant() << false << false;
    }

    void storedPasswordValue()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, keepRow);
        QFETCH(bool, prompts);
        {
            Form1 w;
            QVERIFY(w.startup());
        }
        Database::closeShared();
        setStoredPassword(stored, keepRow);

        Form1 w;
        QVERIFY(w.startup());
        // The comparison of these two fields stands for the routing decision: different values
        // mean that the prompt will open.
        QCOMPARE(w.state().sHomePassword != w.state().sBasePassword, prompts);
        if (!prompts) {
            // No password set: the marker row is there for the next start.
            QCOMPARE(w.database()->scalar(QStringLiteral("SELECT count(*) FROM Dati")).value().toLongLong(), 1);
            QCOMPARE(w.database()->scalar(QStringLiteral("SELECT homepassword FROM Dati")).value().toString(),
                     w.state().sBasePassword);
        }
    }

    // The splash can end by its timer or by a click, and both ways have to lead to the same single
    // routing.
    void splashRoutesOnceToTheMainWindow_data()
    {
        QTest::addColumn<bool>("click");
        QTest::newRow("timer") << false;
        QTest::newRow("click") << true;
    }

    void splashRoutesOnceToTheMainWindow()
    {
        QFETCH(bool, click);
        IniRegistryStore store;
        QVERIFY(store.createKey(ProvidersKey));
        // The list lacks schannel.dll, so the changed value checked further down shows that the
        // provider step has run by the time the main window is visible.
        QVERIFY(store.writeValue(ProvidersKey, ProvidersValue, QStringLiteral("msapsspc.dll")));
        Form1 w;
        QVERIFY(w.startup());
        QVERIFY(!w.isVisible());
        frmSplash *splash = w.splash();
        QVERIFY(splash);
        QVERIFY(splash->isVisible());
        QVERIFY(splash->hasPicture());
        QVERIFY(!splash->mask().isEmpty());
        QSignalSpy routed(splash, &frmSplash::routed);
        if (click) {
            QTest::mouseClick(splash, Qt::LeftButton);
        } else {
            // Shortens the wait; setting the interval of a running QTimer starts it again with the
            // new value.
            splash->timer().setInterval(10);
        }
        QTRY_VERIFY(w.isVisible());
        QCOMPARE(routed.count(), 1);
        QCOMPARE(store.readValue(ProvidersKey, ProvidersValue).value_or(QString()),
                 QStringLiteral("schannel.dll, msapsspc.dll"));
        QTRY_VERIFY(!w.splash());
        // Waits five times the shortened interval, so that a second routing by the timer would
        // have had time to happen.
        QTest::qWait(50);
        QCOMPARE(routed.count(), 1);
    }

    // The program folder is swapped after startup(), so the splash that startup() made has its
    // picture and only the new one has to do without. It then takes a fixed size and no mask, and
    // a click still leads on to the main window.
    void missingPictureGivesAPlainSplash()
    {
        Form1 w;
        QVERIFY(w.startup());
        QTemporaryDir elsewhere; // a program folder without images
        w.state().programFolder = elsewhere.path();
        // The splash deletes itself after routing; the QPointer turns null at that moment, which
        // the check after the click waits for.
        QPointer<frmSplash> plain = new frmSplash(w);
        plain->show();
        QVERIFY(!plain->hasPicture());
        QVERIFY(plain->mask().isEmpty());
        QCOMPARE(plain->size(), QSize(540, 346));
        QTest::mouseClick(plain, Qt::LeftButton);
        QTRY_VERIFY(!plain);
        QVERIFY(w.isVisible());
    }

    void splashNeverOutlivesTheMainWindow()
    {
        // On the heap, so that the window can be deleted while the splash is still counting down.
        auto *w = new Form1;
        QVERIFY(w->startup());
        QPointer<frmSplash> splash = w->splash();
        QVERIFY(splash);
        splash->timer().setInterval(20);
        delete w;
        QVERIFY(!splash);
        // Longer than the 20 ms interval: a timeout that outlived the window would have fired by
        // now and could have opened the prompt.
        QTest::qWait(60);
        QVERIFY(!topLevel(QStringLiteral("frmLoginHome")));
    }

    // An empty message stands for a password that is accepted. The last column is the object name
    // by which the test finds the control.
    void passwordPrompt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("enterOn"); // the control with the focus when Enter is pressed
        QTest::newRow("empty") << QString() << QStringLiteral("Inserire la Password") << "txtPassword";
        QTest::newRow("wrong") << QStringLiteral("sbagliata") << QStringLiteral("Password Errata") << "txtPassword";
        // The digest depends on the case of the letters, so the right word in capitals is refused.
        QTest::newRow("other case") << QStringLiteral("SEGRETO") << QStringLiteral("Password Errata") << "txtPassword";
        QTest::newRow("right") << QStringLiteral("segreto") << QString() << "txtPassword";
        // Enter checks the password wherever the focus is: on Annulla it does not leave.
        QTest::newRow("right, focus on Annulla") << QStringLiteral("segreto") << QString() << "Button_Annulla";
        QTest::newRow("wrong, focus on Annulla")
            << QStringLiteral("sbagliata") << QStringLiteral("Password Errata") << "Button_Annulla";
        QTest::newRow("empty, focus on Ok") << QString() << QStringLiteral("Inserire la Password") << "cmdOK";
    }

    // Stores a digest, clicks the splash away and then works the prompt as a user would. An
    // accepted password shows the main window and closes the prompt; a refused one gives a single
    // message and keeps the prompt open with its text.
    void passwordPrompt()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, enterOn);
        storePasswordDigest();

        Form1 w;
        QVERIFY(w.startup());
        QTest::mouseClick(w.splash(), Qt::LeftButton);
        QWidget *prompt = nullptr;
        // The assignment inside the condition is repeated until the window turns up, so prompt is
        // set once the wait succeeds. The extra parentheses mark it as an intended assignment.
        QTRY_VERIFY((prompt = topLevel(QStringLiteral("frmLoginHome"))));
        QVERIFY(!w.isVisible());
        QCOMPARE(prompt->windowTitle(), QStringLiteral("Calvento Revo"));
        auto *title = prompt->findChild<QLabel *>(QStringLiteral("lblTitle"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("Login Calvento Revo"));
        QCOMPARE(prompt->findChild<QPushButton *>(QStringLiteral("cmdOK"))->toolTip(), QStringLiteral("Ok"));
        QCOMPARE(prompt->findChild<QPushButton *>(QStringLiteral("Button_Annulla"))->toolTip(),
                 QStringLiteral("Annulla"));

        auto *box = prompt->findChild<QLineEdit *>(QStringLiteral("txtPassword"));
        QVERIFY(box);
        QCOMPARE(box->echoMode(), QLineEdit::Password);
        // Asks the prompt itself which child has the focus, so the check does not depend on the
        // window being active.
        QCOMPARE(prompt->focusWidget(), box); // typing goes straight into the box
        // Escape is no way out of the prompt.
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(topLevel(QStringLiteral("frmLoginHome")));
        box->setText(typed);
        QWidget *target = prompt->findChild<QWidget *>(enterOn);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        if (message.isEmpty()) {
            QVERIFY(MessageBox::shown().isEmpty());
            QVERIFY(w.isVisible());
            // Waits, because the prompt may leave the screen only after control is back in the
            // event loop.
            QTRY_VERIFY(!topLevel(QStringLiteral("frmLoginHome")));
        } else {
            QCOMPARE(MessageBox::shown().size(), 1);
            QCOMPARE(MessageBox::shown().first().text, message);
            QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Operazione non eseguita"));
            QVERIFY(!w.isVisible());
            // After a refusal the typed text is still there to be corrected.
            QCOMPARE(box->text(), typed);
            // Leaving the prompt ends the program; the main window never shows.
            prompt->findChild<QPushButton *>(QStringLiteral("Button_Annulla"))->click();
            QTRY_VERIFY(!topLevel(QStringLiteral("frmLoginHome")));
            QVERIFY(!w.isVisible());
        }
    }

    void leavingThePromptEndsTheProgram_data()
    {
        QTest::addColumn<bool>("throughAnnulla");
        QTest::newRow("Annulla") << true;
        QTest::newRow("close box") << false;
    }

    void leavingThePromptEndsTheProgram()
    {
        QFETCH(bool, throughAnnulla);
        storePasswordDigest();
        Form1 w;
        QVERIFY(w.startup());
        // A waiting message would make a normal exit ask first.
        QVERIFY(w.database()->run(QStringLiteral("INSERT INTO MessaggiDaInviare (tipomessaggio) VALUES ('SMS')")));
        // The queue flag is only as fresh as the last count. Without this call it would not
        // reflect the row just inserted, and the test would not cover the case with a waiting
        // message.
        w.Timer1_Timer();
        QVERIFY(!w.state().isQueueEmpty);
        QTest::mouseClick(w.splash(), Qt::LeftButton);
        QWidget *prompt = nullptr;
        QTRY_VERIFY((prompt = topLevel(QStringLiteral("frmLoginHome"))));

        // The program's own event loop must end, with no exit question.
        QTimer safety;
        safety.setSingleShot(true);
        connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        safety.start(5000);
        // Leaving the prompt has to happen inside exec(), since a request to quit made before the
        // loop runs has no effect. The zero timer fires as soon as the loop turns.
        QTimer::singleShot(0, prompt, [prompt, throughAnnulla] {
            if (throughAnnulla)
                prompt->findChild<QPushButton *>(QStringLiteral("Button_Annulla"))->click();
            else
                prompt->close();
        });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(!w.isVisible());
        QVERIFY(!topLevel(QStringLiteral("frmLoginHome")));
    }

    // Null contents leave the file alone and change the password setting instead. QByteArray("")
    // is empty but not null, so that row really writes a file of zero bytes.
    void unopenableDatabaseEndsTheStartUp_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("engine");
        const QString notOurs = QStringLiteral(
            "Il file %1 non è un database del programma, oppure la password del database è errata.\r\n");
        QTest::newRow("wrong password") << QByteArray() << notOurs << "file is encrypted or is not a database";
        QTest::newRow("not a database") << QByteArray(8192, 'z') << notOurs << "file is encrypted or is not a database";
        QTest::newRow("zero bytes") << QByteArray("") << QStringLiteral("Il database %1 è danneggiato.\r\n")
                                    << "Il file non contiene tabelle.";
    }

    void unopenableDatabaseEndsTheStartUp()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, sentence);
        QFETCH(QString, engine);
        {
            Form1 w;
            QVERIFY(w.startup());
        }
        Database::closeShared();
        // Tests for null and not for empty, or the row with zero bytes would end up as a second
        // wrong-password case.
        if (contents.isNull())
            Settings::setValue(QStringLiteral("database/password"), QStringLiteral("00000000000000000000"));
        else
            writeFile(workingDb(), contents);
        // Taken after the damage is done: the start must neither repair the file nor put the
        // template in its place.
        const QByteArray before = fileHash(workingDb());

        Form1 w;
        QVERIFY(!w.startup());
        // Settings outlast the test because init() does not reset them; with the wrong password
        // left in place, the tests after this one could not open their databases.
        Settings::setValue(QStringLiteral("database/password"),
                           Settings::defaultValue(QStringLiteral("database/password")));
        QVERIFY(!w.isVisible());
        QVERIFY(!w.splash());
        QCOMPARE(MessageBox::shown().size(), 1);
        // The path goes into the sentence first and the engine's text is added afterwards, so
        // arg() does not touch that text.
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Calvento Revo"));
        // An Italian sentence naming the file, then the engine's own text.
        QCOMPARE(MessageBox::shown().first().text, sentence.arg(QDir::toNativeSeparators(workingDb())) + engine);
        QCOMPARE(fileHash(workingDb()), before);
    }

    void databaseThatCannotBeWrittenIsReportedAtStartUp()
    {
        {
            Form1 w;
            QVERIFY(w.startup());
        }
        Database::closeShared();
        // Another program holds the file for writing.
        auto other = Database::open(workingDb(), Settings::databasePassword());
        QVERIFY(other);
        // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first change.
        // The start can still read but not write, so it warns and carries on instead of giving up.
        QVERIFY(other.value()->exec(QStringLiteral("BEGIN IMMEDIATE"))); // readers may go on
        Form1 w;
        const bool started = w.startup();
        // The lock is released before the checks, because a failing one returns from the test
        // straight away.
        QVERIFY(other.value()->exec(QStringLiteral("ROLLBACK")));
        QVERIFY(!MessageBox::shown().isEmpty());
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Avviso"));
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Warning);
        // Only the beginning is compared; what follows the line break is left open.
        QVERIFY2(MessageBox::shown().first().text.startsWith(
                     QStringLiteral("Il database %1 è in uso da un altro programma. Riprovare tra poco.\r\n")
                         .arg(QDir::toNativeSeparators(workingDb()))),
                 qPrintable(MessageBox::shown().first().text));
        QVERIFY(started); // what is stored can still be read
    }
};

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT macro has to be
// included below, after the full class definition.
REVO_TEST_MAIN(StartupTest)
#include "tst_startup.moc"
