// The configuration page: the Documents database or a shared file, the
// checks before anything is written, the copy, the location file, and the
// next start on the chosen file.

#include "MainWindowFixture.h"
#include "TestFiles.h"
#include "TestMain.h"

#include "app/DatabaseLocationChange.h"
#include "app/Startup.h"
#include "app/ui/Form1.h"
#include "common/Settings.h"
#include "common/ui/MessageBox.h"
#include "platform/ui/cCommonDialog.h"
#include "store/Database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The leading line break is part of the text, as the tests compare the whole message for equality.
const QString Restart
    = QStringLiteral("\r\nPer rendere effettive le modifiche di accesso alla rubrica riavviare l'applicazione.");

QString docs() { return TestHome::instance()->documents(); }
QString workingDb() { return docs() + QStringLiteral("/Calvento/Revo/data/database.mdb"); }
QString cfgFile() { return docs() + QStringLiteral("/Calvento/Revo/calvento.cfg"); }

// A file that cannot be opened reads as empty bytes, so a missing file, an empty one and a folder
// of that name look alike here. Tests that care about existence ask QFile or QFileInfo separately.
QByteArray contents(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

QByteArray hashOf(const QString &path) { return QCryptographicHash::hash(contents(path), QCryptographicHash::Sha256); }

// The exact bytes expected in the location file: CRLF line ends, UTF-8, and the path between
// quotes with nothing escaped. A path that itself holds double quotes is therefore expected raw
// between the outer pair.
QByteArray cfgBytes(const QString &path)
{
    return (QStringLiteral("[Calvento Revo]\r\n\r\nLocation = \"") + path + QStringLiteral("\"\r\n\r\n")).toUtf8();
}

// A file with the program's key that the start-up still cannot use.
void withRightKey(const QString &path, const QString &fault)
{
    // The path has no file yet, and the third argument is true; the opens of existing files in
    // these tests leave it out. QVERIFY leaves by a plain return, which is why this helper returns
    // void.
    auto db = Database::open(path, Settings::databasePassword(), true);
    QVERIFY(db);
    QStringList tables{QStringLiteral("CREATE TABLE Rubrica (nome TEXT)")};
    // Each fault gets one step further than the one before. "no dati" adds nothing, so Dati is
    // missing; "dati column" has the table but not homepassword; "no message tables" has a usable
    // Dati and fails at MessaggiInviati.
    if (fault == QLatin1String("dati column"))
        tables << QStringLiteral("CREATE TABLE Dati (password TEXT)");
    else if (fault == QLatin1String("no message tables"))
        tables << QStringLiteral("CREATE TABLE Dati (homepassword TEXT)")
               << QStringLiteral("INSERT INTO Dati VALUES ('')"); // no password: the marker would be written
    for (const QString &sql : tables)
        QVERIFY(db.value()->exec(sql));
}

} // namespace

// Drives the configuration page through its real widgets and judges the outcome by the recorded
// message boxes, the bytes of the location file and the database that is open. Each test starts
// from an empty profile with its own temporary folder, and a test that needs the next program
// start calls start() again.
class LocationTest : public QObject {
    Q_OBJECT

    MainWindowFixture w;
    // Exists from init() to cleanup() of each test; at() dereferences it, so it must not be called
    // outside that span.
    std::unique_ptr<QTemporaryDir> dir;

    void start() { QVERIFY(w.restart()); }
    // Looks only below the configuration page, so the name of a widget elsewhere in the window
    // does not match. A missing widget ends the run through qFatal, which lets callers use the
    // result without a null check.
    template <typename T> T *child(const char *name) const
    {
        T *found = w->page(QStringLiteral("CONFIGURAZIONE"))->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no %s", name);
        return found;
    }
    QString at(const QString &name) const { return dir->filePath(name); }
    void clickLabel(const char *name)
    {
        QLabel *label = child<QLabel>(name);
        QTest::mouseClick(label, Qt::LeftButton);
    }
    // Selects the shared option before filling in the path, the order in which a user meets the
    // controls, since the path box is hidden while the local option is chosen. Nothing is
    // confirmed until ok().
    void chooseShared(const QString &path)
    {
        child<QRadioButton>("opt_db_shared")->click();
        child<QLineEdit>("dblocation_txb")->setText(path);
    }
    void ok() { child<QPushButton>("FrameCONFIGURAZIONE_Ok_butt")->click(); }
    // isHidden() reports the widget's own hidden state, whereas isVisible() would also be false
    // whenever a parent window is not on screen.
    bool shownOnPage(const char *name) const { return !child<QWidget>(name)->isHidden(); }

private slots:
    // Tests close the main window and open another; without this, closing the last window would
    // quit the application in the middle of the run.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void init()
    {
        // The profile is emptied before start(), so that a location file left by the previous test
        // cannot choose the database of this one.
        w.closeAndClearProfile();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        cCommonDialog::clearTestState();
        start();
        w->MostraFrame(QStringLiteral("CONFIGURAZIONE"));
        // Cleared last, after the start and the page change, so the tests can count boxes from
        // zero.
        MessageBox::clear();
    }

    void cleanup()
    {
        // The access checks set by refusalChangesNothing() are held outside this object and would
        // otherwise reach the next test. QtTest calls cleanup() after a failed test too.
        DatabaseLocationChange::setWriteAccess({});
        // Window first, then the shared database, then the folder: after a start on the chosen
        // file, the open database lies inside that folder.
        w.reset();
        Database::closeShared();
        dir.reset();
    }

    void pageOffersTwoOptionsNamedByTheirLabels()
    {
        QCOMPARE(w->page(QStringLiteral("CONFIGURAZIONE"))->objectName(), QStringLiteral("FrameCONFIGURAZIONE"));
        QCOMPARE(child<QLabel>("Label7")->text(),
                 QStringLiteral("Utilizza la rubrica presente nella cartella Documenti di questo computer "));
        QCOMPARE(child<QLabel>("Label8")->text(),
                 QStringLiteral("Utilizza la rubrica posizionata nella seguente directory"));
        auto *normal = child<QRadioButton>("opt_db_normal");
        auto *shared = child<QRadioButton>("opt_db_shared");
        // The buttons carry no text of their own. The labels show it, and the accessible name
        // gives it to assistive tools, without the trailing blank that Label7 has.
        QVERIFY(normal->text().isEmpty() && shared->text().isEmpty());
        QCOMPARE(normal->accessibleName(),
                 QStringLiteral("Utilizza la rubrica presente nella cartella Documenti di questo computer"));
        QCOMPARE(shared->accessibleName(), QStringLiteral("Utilizza la rubrica posizionata nella seguente directory"));
        QCOMPARE(child<QPushButton>("btn_db_sfoglia")->text(), QStringLiteral("&Sfoglia"));
        QCOMPARE(child<QPushButton>("FrameCONFIGURAZIONE_Ok_butt")->toolTip(), QStringLiteral("Ok"));

        // Start-up chose the Documents database: no path controls.
        QVERIFY(normal->isChecked() && !shared->isChecked());
        QVERIFY(!shownOnPage("dblocation_txb") && !shownOnPage("btn_db_sfoglia"));
        // A label stands in for its button: a click on it must move the selection and show or hide
        // the path controls just as the button would.
        clickLabel("Label8");
        QVERIFY(shared->isChecked() && !normal->isChecked());
        QVERIFY(shownOnPage("dblocation_txb") && shownOnPage("btn_db_sfoglia"));
        clickLabel("Label7");
        QVERIFY(normal->isChecked() && !shared->isChecked());
        QVERIFY(!shownOnPage("dblocation_txb") && !shownOnPage("btn_db_sfoglia"));
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void localOptionDeletesTheFileBeforeAnyOk_data()
    {
        QTest::addColumn<QString>("clicked");
        QTest::newRow("option") << "opt_db_normal";
        QTest::newRow("its label") << "Label7";
    }

    // Choosing the local option acts at once: the location file is gone before OK is pressed, and
    // without a message. Both the button and its label must do this.
    void localOptionDeletesTheFileBeforeAnyOk()
    {
        QFETCH(QString, clicked);
        // The start left the local option checked, so the shared one is chosen first to make the
        // later click a real change. The location file is written after that, directly by the
        // test, to give the click something to delete.
        chooseShared(at(QStringLiteral("condivisa.mdb")));
        QVERIFY(writeFile(cfgFile(), cfgBytes(at(QStringLiteral("condivisa.mdb")))));
        if (clicked == QLatin1String("Label7"))
            clickLabel("Label7");
        else
            child<QRadioButton>("opt_db_normal")->click();
        QVERIFY(!QFile::exists(cfgFile()));
        QVERIFY(MessageBox::shown().isEmpty());
        // The OK of the local option only asks for the restart.
        ok();
        // The deletion added no box, so the single one found here comes from OK.
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, Restart);
        QVERIFY(!QFile::exists(cfgFile()));
    }

    void browseAsksWithTheSaveChooser_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("new name") << "/srv/condivisa/nuovo.mdb";
        // A cancelled chooser answers with an empty string, which replaces the path typed before
        // instead of leaving it.
        QTest::newRow("cancel empties the box") << "";
    }

    void browseAsksWithTheSaveChooser()
    {
        QFETCH(QString, answer);
        chooseShared(QStringLiteral("/prima/database.mdb"));
        // The answer has to be queued before the click, because the chooser is asked while the
        // click is being handled.
        cCommonDialog::queueAnswer(answer);
        QTest::mouseClick(child<QPushButton>("btn_db_sfoglia"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>("dblocation_txb")->text(), answer);
        QCOMPARE(cCommonDialog::requests().size(), 1);
        const cCommonDialog::Request r = cCommonDialog::requests().first();
        QVERIFY(r.save);
        QCOMPARE(r.title, QStringLiteral("Scegliere il percorso del database"));
        QCOMPARE(r.filter, QStringLiteral("database.mdb | database.mdb"));
        QCOMPARE(r.filterIndex, 1);
        QCOMPARE(r.filename, QStringLiteral("database.mdb"));
        QCOMPARE(r.flags, 6144);
        QCOMPARE(w->m_cHookDlg().Filename, answer);
        // Browsing only fills the box; the location file is left for OK to write.
        QVERIFY(!QFile::exists(cfgFile()));
    }

    void hiddenPageHidesTheOptionsAndTheBrowseButton_data()
    {
        QTest::addColumn<QString>("other");
        QTest::newRow("another page") << "HOME";
        // The same letters in lower case match no page, so page keys are case-sensitive. The
        // controls must be hidden for such a key as well, not only when another page takes over.
        QTest::newRow("a key of no page") << "configurazione";
    }

    void hiddenPageHidesTheOptionsAndTheBrowseButton()
    {
        QFETCH(QString, other);
        chooseShared(QStringLiteral("/srv/database.mdb"));
        w->MostraFrame(other);
        QVERIFY(!shownOnPage("opt_db_normal") && !shownOnPage("opt_db_shared") && !shownOnPage("btn_db_sfoglia"));
        w->MostraFrame(QStringLiteral("CONFIGURAZIONE"));
        QVERIFY(shownOnPage("opt_db_normal") && shownOnPage("opt_db_shared"));
        QVERIFY(shownOnPage("dblocation_txb") && shownOnPage("btn_db_sfoglia"));
        // The page keeps its state for the run.
        QVERIFY(child<QRadioButton>("opt_db_shared")->isChecked());
        QCOMPARE(child<QLineEdit>("dblocation_txb")->text(), QStringLiteral("/srv/database.mdb"));
    }

    void newFileIsACopyOfTheWorkingDatabaseAndTheNextStartOpensIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "database.mdb";
        QTest::newRow("blanks") << "rubrica di tutti.mdb";
        // The quotes end up unescaped between the quotes of the location file, and the next start
        // must still read the whole path back.
        QTest::newRow("double quote") << "la \"nostra\" rubrica.mdb";
        QTest::newRow("è") << "città è.mdb";
    }

    void newFileIsACopyOfTheWorkingDatabaseAndTheNextStartOpensIt()
    {
        QFETCH(QString, name);
        const QString path = at(name);
        // Something to find in the copy.
        QVERIFY(
            w->database()->run(QStringLiteral("INSERT INTO Rubrica (nome) VALUES (?)"), {QStringLiteral("Copiato")}));
        // A fixed umask makes the expected access independent of the caller's: 0666 less 022 is
        // 0644, read and write for the user and read for group and others. The former mask is put
        // back right after OK. The 0x0777 in the check drops Qt's separate owner bits, 0x7000.
        const mode_t before = ::umask(022);
        chooseShared(path);
        ok();
        ::umask(before);

        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, Restart);
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Calvento Revo"));
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Information);
        QCOMPARE(contents(cfgFile()), cfgBytes(path));
        // Equal hashes mean a byte-for-byte copy, including the row inserted above through the
        // open database.
        QCOMPARE(hashOf(path), hashOf(workingDb()));
        QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
        // Others open a shared copy: the folder's access, not the owner-only one.
        QCOMPARE(QFileInfo(path).permissions() & 0x0777,
                 QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        // The program goes on with the database it started with.
        QCOMPARE(w->database()->path(), workingDb());

        // The profile is kept this time, so the start reads the location file that OK has just
        // written.
        start();
        // Still the one box of the OK: opening the chosen file gives no message.
        QVERIFY(MessageBox::shown().size() == 1);
        QCOMPARE(w->state().databasePath, path);
        QCOMPARE(w->database()->path(), path);
        QCOMPARE(w->database()
                     ->scalar(QStringLiteral("SELECT count(*) FROM Rubrica WHERE nome = 'Copiato'"))
                     .value()
                     .toInt(),
                 1);
        w->MostraFrame(QStringLiteral("CONFIGURAZIONE"));
        QVERIFY(child<QRadioButton>("opt_db_shared")->isChecked());
        QCOMPARE(child<QLineEdit>("dblocation_txb")->text(), path);
        QVERIFY(shownOnPage("dblocation_txb") && shownOnPage("btn_db_sfoglia"));
    }

    void existingDatabaseIsNamedAndLeftUntouched()
    {
        const QString path = at(QStringLiteral("esistente.mdb"));
        QVERIFY(QFile::copy(workingDb(), path));
        {
            // The inner scope ends the handle's life before the hash is taken, so the hash covers
            // the file as it stands after the insert.
            auto other = Database::open(path, Settings::databasePassword());
            QVERIFY(other);
            QVERIFY(other.value()->run(QStringLiteral("INSERT INTO Rubrica (nome) VALUES (?)"),
                                       {QStringLiteral("Altrove")}));
        }
        // The extra row makes this file differ from the working database. If OK copied over it,
        // the hash would change and 'Altrove' would be missing after the restart.
        const QByteArray before = hashOf(path);
        chooseShared(path);
        ok();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, Restart);
        QCOMPARE(contents(cfgFile()), cfgBytes(path));
        QCOMPARE(hashOf(path), before);

        start();
        QCOMPARE(w->database()->path(), path);
        QCOMPARE(w->database()
                     ->scalar(QStringLiteral("SELECT count(*) FROM Rubrica WHERE nome = 'Altrove'"))
                     .value()
                     .toInt(),
                 1);
    }

    // The digit in a row name is the step at which the choice is refused, from the form of the
    // path (1) to the writing of the location file (6). An empty setup means nothing is prepared
    // beyond the earlier location.
    void refusalChangesNothing_data()
    {
        QTest::addColumn<QString>("setup"); // how the place is prepared
        QTest::addColumn<QString>("path"); // %D stands for the temporary folder
        // %C stands for the location file. A message ending in a line break is only the beginning,
        // as the reason that follows comes from elsewhere; any other must match in full.
        QTest::addColumn<QString>("message");
        QTest::newRow("1 empty") << ""
                                 << ""
                                 << "Specificare il percorso completo del file del database.";
        QTest::newRow("1 relative") << ""
                                    << "dati/database.mdb"
                                    << "Specificare il percorso completo del file del database.";
        QTest::newRow("2 folder missing") << ""
                                          << "%D/manca/database.mdb"
                                          << "La cartella %D/manca non esiste.";
        QTest::newRow("2 parent is a regular file") << "parent file"
                                                    << "%D/file.txt/database.mdb"
                                                    << "La cartella %D/file.txt non esiste.";
        QTest::newRow("3 a folder") << "folder"
                                    << "%D/cartella"
                                    << "Il percorso %D/cartella indica una cartella, non un file.";
        QTest::newRow("4 not a database")
            << "junk"
            << "%D/altro.mdb"
            << "Il file %D/altro.mdb non è un database di Calvento Revo utilizzabile:\r\n";
        QTest::newRow("4 another key") << "other key"
                                       << "%D/altro.mdb"
                                       << "Il file %D/altro.mdb non è un database di Calvento Revo utilizzabile:\r\n";
        // It opens with any key, and would end every later start.
        QTest::newRow("4 empty file") << "empty file"
                                      << "%D/vuoto.mdb"
                                      << "Il file %D/vuoto.mdb non è un database di Calvento Revo utilizzabile:\r\n";
        // Opening a FIFO for reading waits for a writer, so the kind of the file has to be known
        // before anything tries to open it; otherwise this row would hang.
        QTest::newRow("3 a FIFO") << "fifo"
                                  << "%D/coda"
                                  << "Il percorso %D/coda indica un dispositivo, una pipe o un socket, non un file.";
        QTest::newRow("3 a device")
            << ""
            << "/dev/null"
            << "Il percorso /dev/null indica un dispositivo, una pipe o un socket, non un file.";
        // Each would stop every later start with the engine's English.
        QTest::newRow("4 Dati without its column")
            << "dati column"
            << "%D/altro.mdb"
            << "Il file %D/altro.mdb non è un database di Calvento Revo utilizzabile:\r\nno such column: homepassword";
        QTest::newRow("4 no Dati table")
            << "no dati"
            << "%D/altro.mdb"
            << "Il file %D/altro.mdb non è un database di Calvento Revo utilizzabile:\r\nno such table: Dati";
        QTest::newRow("4 no message tables")
            << "no message tables"
            << "%D/altro.mdb"
            << "Il file %D/altro.mdb non è un database di Calvento Revo utilizzabile:\r\nno such table: MessaggiInviati";
        // The rights are the test's own: root may write anything.
        QTest::newRow("5 read-only file") << "read-only file"
                                          << "%D/esistente.mdb"
                                          << "Il database %D/esistente.mdb è in sola lettura.";
        QTest::newRow("5 folder without new files, existing file")
            << "closed folder"
            << "%D/esistente.mdb"
            << "Nella cartella %D non si possono creare file: il database non potrebbe essere modificato.";
        QTest::newRow("5 folder without new files, new file")
            << "closed folder"
            << "%D/nuovo.mdb"
            << "Nella cartella %D non si possono creare file: il database non potrebbe essere modificato.";
        // Nothing exists yet at the chosen path, so the copy is attempted and fails at its source.
        QTest::newRow("5 copy refused") << "working database unreadable"
                                        << "%D/nuovo.mdb"
                                        << "Impossibile copiare il database in %D/nuovo.mdb:\r\n";
        QTest::newRow("6 location file refused") << "cfg folder"
                                                 << "%D/nuovo.mdb"
                                                 << "Impossibile scrivere il file %C:\r\n";
    }

    // One body for all the rows: prepare the place, record its state, press OK, then check that
    // there is one error box and that the location file, the chosen path and the page are as they
    // were.
    void refusalChangesNothing()
    {
        QFETCH(QString, setup);
        QFETCH(QString, path);
        QFETCH(QString, message);
        path.replace(QStringLiteral("%D"), dir->path());
        message.replace(QStringLiteral("%D"), dir->path()).replace(QStringLiteral("%C"), cfgFile());

        // A shared location chosen before, to be kept.
        const QString previous = at(QStringLiteral("precedente.mdb"));
        QVERIFY(QFile::copy(workingDb(), previous));
        if (setup == QLatin1String("cfg folder")) {
            // contents() reads this folder as empty bytes both before and after, so the comparison
            // of the location file holds for this row too.
            QVERIFY(QDir().mkpath(cfgFile())); // the file cannot be written at all
        } else {
            QVERIFY(writeFile(cfgFile(), cfgBytes(previous)));
        }
        const QByteArray cfgBefore = contents(cfgFile());
        if (setup == QLatin1String("parent file"))
            QVERIFY(writeFile(at(QStringLiteral("file.txt")), "testo"));
        else if (setup == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(at(QStringLiteral("cartella"))));
        else if (setup == QLatin1String("junk"))
            QVERIFY(writeFile(path, QByteArray(8192, 'z')));
        else if (setup == QLatin1String("other key"))
            QVERIFY(Database::open(path, QStringLiteral("un'altra chiave"), true)
                        .value()
                        ->exec(QStringLiteral("CREATE TABLE Dati (homepassword TEXT)")));
        else if (setup == QLatin1String("empty file"))
            QVERIFY(writeFile(path, QByteArray()));
        else if (setup == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (setup.startsWith(QLatin1String("dati column")) || setup == QLatin1String("no dati")
                 || setup == QLatin1String("no message tables"))
            withRightKey(path, setup);
        else if (setup == QLatin1String("read-only file")) {
            QVERIFY(QFile::copy(workingDb(), path));
            // The first function answers for a file, the second for a folder; each setup supplies
            // just the one it needs. Replacing the answer instead of the file mode makes the row
            // work for root as well.
            DatabaseLocationChange::setWriteAccess({[path](const QString &file) { return file != path; }, {}});
        } else if (setup == QLatin1String("closed folder")) {
            // Two rows share this setup: the one for esistente.mdb needs a file in place, the one
            // for nuovo.mdb needs the path to stay free.
            if (path.endsWith(QLatin1String("esistente.mdb")))
                QVERIFY(QFile::copy(workingDb(), path));
            // Captured by value, because the function is called later, from inside ok(), and stays
            // set until cleanup().
            const QString folder = dir->path();
            DatabaseLocationChange::setWriteAccess({{}, [folder](const QString &f) { return f != folder; }});
        } else if (setup == QLatin1String("working database unreadable")) {
            // The open handle keeps the file; its name now stands for a folder.
            QVERIFY(QFile::rename(workingDb(), workingDb() + QStringLiteral(".via")));
            QVERIFY(QDir().mkpath(workingDb()));
        }
        // Recorded after the setup, which may itself create the file, and before OK.
        const bool existed = QFileInfo::exists(path);
        // Only a regular file is hashed: reading the FIFO would block, and a folder has no bytes
        // to compare.
        const QByteArray atPathBefore = QFileInfo(path).isFile() ? hashOf(path) : QByteArray();

        chooseShared(path);
        ok();
        // Put back before the checks, since a failing QVERIFY or QCOMPARE returns at once and
        // would leave the folder under the database's name.
        if (setup == QLatin1String("working database unreadable")) {
            QVERIFY(QDir(workingDb()).removeRecursively());
            QVERIFY(QFile::rename(workingDb() + QStringLiteral(".via"), workingDb()));
        }

        QCOMPARE(MessageBox::shown().size(), 1);
        const MessageBox::Shown box = MessageBox::shown().first();
        QCOMPARE(box.title, QStringLiteral("Operazione non eseguita"));
        QCOMPARE(box.icon, MessageBox::Critical);
        // For an open-ended message the box must start with it and also go on, so a missing reason
        // fails. Example: "Impossibile copiare il database in ...:" followed by nothing is not
        // accepted.
        QVERIFY2(message.endsWith(QLatin1String("\r\n"))
                     ? box.text.startsWith(message) && box.text.size() > message.size()
                     : box.text == message,
                 qPrintable(box.text));
        QCOMPARE(contents(cfgFile()), cfgBefore);
        // In the row "6 location file refused" nothing was at the path before, so a copy made
        // ahead of the failed location file must be gone as well.
        QCOMPARE(QFileInfo::exists(path), existed);
        if (existed && QFileInfo(path).isFile())
            QCOMPARE(hashOf(path), atPathBefore);
        // No copy of ours left beside it.
        QCOMPARE(QDir(dir->path()).entryList({QStringLiteral("*.part")}, QDir::AllEntries | QDir::System),
                 QStringList());
        // The choice and the typed path stay on the page, so the user can correct them instead of
        // starting over.
        QVERIFY(child<QRadioButton>("opt_db_shared")->isChecked());
        QCOMPARE(child<QLineEdit>("dblocation_txb")->text(), path);
    }

    void olderFileIsBroughtUpToDateAndNamed()
    {
        // The start-up's upgrade, run before the file is named.
        const QString path = at(QStringLiteral("vecchio.mdb"));
        QVERIFY(QFile::copy(workingDb(), path));
        {
            auto old = Database::open(path, Settings::databasePassword());
            QVERIFY(old);
            // Removing one table makes the copy look like a file from an earlier state of the
            // schema, while its key and its other tables stay right.
            QVERIFY(old.value()->exec(QStringLiteral("DROP TABLE DatiAmministratore")));
        }
        chooseShared(path);
        ok();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, Restart);
        QCOMPARE(contents(cfgFile()), cfgBytes(path));
        auto reopened = Database::open(path, Settings::databasePassword());
        QVERIFY(reopened);
        // Looked up through a new connection, so the table must really have been written to the
        // file.
        QVERIFY(reopened.value()->tableExists(QStringLiteral("DatiAmministratore")));
    }

    void systemWriteAccessFollowsTheUsersRights_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode"); // of the file, or of the folder for a name ending in "/"
        QTest::addColumn<bool>("allowed");
        QTest::newRow("file the user may write") << "scrivibile.mdb" << 0666 << true;
        QTest::newRow("read-only file") << "solalettura.mdb" << 0444 << false;
        QTest::newRow("folder the user may write") << "aperta/" << 0777 << true;
        QTest::newRow("folder closed to new files") << "chiusa/" << 0555 << false;
    }

    // Asks the real access functions, not the replacements used by the refusal tests, about a file
    // or folder whose mode is set here.
    void systemWriteAccessFollowsTheUsersRights()
    {
        QFETCH(QString, name);
        QFETCH(int, mode);
        QFETCH(bool, allowed);
        const bool folder = name.endsWith(QLatin1Char('/'));
        const QString path = at(name);
        if (folder)
            QVERIFY(QDir().mkpath(path));
        else
            QVERIFY(writeFile(path, "x"));
        // The mode is set explicitly because the umask would otherwise cut it down: 0666 under 022
        // would become 0644.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        // QTemporaryDir makes its folder for its owner alone. The unprivileged user below has to
        // pass through it to reach the path, or every answer would be no.
        QCOMPARE(::chmod(QFile::encodeName(dir->path()).constData(), 0755), 0);
        // Shared by both branches below; after a fork the child has its own copy of the captured
        // values, so it can run the same probe.
        const auto probe = [&] {
            const DatabaseLocationChange::WriteAccess system = DatabaseLocationChange::systemWriteAccess();
            return folder ? system.mayCreateIn(path) : system.mayWrite(path);
        };
        bool seen = false;
        if (::geteuid() != 0) {
            seen = probe();
        } else {
            // Root passes every permission bit: ask as an ordinary user.
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                // The group goes first: once the user id is given up, the process no longer has
                // the right to change its group. The child reports by exit code, 1 for allowed, 0
                // for refused and 2 when the change of user failed, and leaves through _exit so
                // that it does not run the exit handlers inherited from the test program.
                if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(2);
                ::_exit(probe() ? 1 : 0);
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            // A crash of the child or code 2 says nothing about access, so it fails the test
            // instead of counting as a refusal.
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) != 2);
            seen = WEXITSTATUS(status) == 1;
        }
        QCOMPARE(seen, allowed);
        ::chmod(QFile::encodeName(path).constData(), 0755);
    }
};

REVO_TEST_MAIN(LocationTest)
#include "tst_location.moc"
