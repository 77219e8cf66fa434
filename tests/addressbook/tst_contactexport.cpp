// The address book's CSV export through its dialog: the files against golden
// copies, the save dialog's answer and the ".csv" rule, and the failures.

#include "MainWindowFixture.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "TestRows.h"
#include "WhenShown.h"

#include "addressbook/ContactCsvExport.h"
#include "addressbook/ui/FrameRUBRICA.h"
#include "addressbook/ui/frmexportCSV.h"
#include "app/ui/Form1.h"
#include "common/ExportProgress.h"
#include "common/ui/MessageBox.h"
#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {
// The two success texts tell the exports apart: which one appears follows the option chosen in the
// dialog, not whether any search words were typed.
const QString AllDone = QStringLiteral("Operazione eseguita con successo");
const QString SearchDone = QStringLiteral("Esportazione con ricerca eseguita con successo");
} // namespace

// Drives the export mostly as a user would: each test queues the save dialog's answer, presses OK
// through cmdOK_Click, then checks the message boxes, the dialog's visibility and the bytes on
// disk. One main window and one database serve the whole run, so init() restores the table and the
// recorded dialog state before every test and every data row. Two tests call
// ContactCsvExport::write directly, for the row count and the progress callback, which the dialog
// does not hand back.
class ContactExportTest : public QObject {
    Q_OBJECT
    MainWindowFixture w;
    // Shared by all tests in the class and removed when the object is destroyed. Tests writing
    // here use file names of their own, so a file left by one cannot satisfy another; those that
    // count files or need an old one make their own directory.
    QTemporaryDir m_out;

    Database &db() const { return *w->database(); }
    // Rebuilds the four contacts behind export_all.csv; changing a value or the insertion order
    // here means the golden copies must change too. QVERIFY returns only from this helper, which
    // is harmless while it is the last call in init().
    void fillBook()
    {
        QVERIFY(db().exec(QStringLiteral("DELETE FROM Rubrica")));
        const QVariant null;
        // Mixes filled, null and empty columns and puts a line break inside a field, so the golden
        // copy fixes how each of them is written. The codicerubrica text is there to show up in
        // the comparison should that column ever reach the file.
        insertRow(db(), QStringLiteral("Rubrica"),
                  {{"nome", "Mario"},
                   {"cognome", "Rossi"},
                   {"ragionesociale", null},
                   {"indirizzo", "Via Roma 1"},
                   {"cap", "00100"},
                   {"citta", "Roma"},
                   {"provincia", "RM"},
                   {"stato", null},
                   {"numerocellulare", "+393331112222"},
                   {"numerotelefonofisso", ""},
                   {"numerofax", null},
                   {"indirizzoemail", "mario@example.it"},
                   {"altreinformazioni", "riga uno\r\nriga due"},
                   {"codicerubrica", "non esportato"}});
        // Leaves most columns out of the insert, unlike the explicit nulls above, and brings in an
        // apostrophe, an accented letter and the euro sign.
        insertRow(db(), QStringLiteral("Rubrica"),
                  {{"nome", "Anna"},
                   {"cognome", "D'Amico"},
                   {"citta", "Città"},
                   {"stato", ""},
                   {"altreinformazioni", "prezzo 5 €"}});
        // Quotes and a semicolon have a meaning of their own in CSV files, and the Polish city
        // name has letters outside Latin-1, so this row exercises both quoting and encoding.
        insertRow(db(), QStringLiteral("Rubrica"), {{"ragionesociale", "Bar \"Da Mario\"; Figli"}, {"citta", "Łódź"}});
        // A contact with nothing but its codicerubrica, for the row where no other column has been
        // given a value.
        insertRow(db(), QStringLiteral("Rubrica"), {{"codicerubrica", "solo chiave"}});
    }
    // Texts in the order shown. Comparing the whole list, not just its first entry, also catches
    // an extra or missing box.
    QStringList boxTexts() const
    {
        QStringList out;
        for (const MessageBox::Shown &s : MessageBox::shown())
            out << s.text;
        return out;
    }

private slots:
    void initTestCase() { QVERIFY(w.start()); }

    void init()
    {
        // Both records are static and outlive a test; without clearing them, boxes and requests
        // from the previous row would break the exact lists and counts checked below.
        MessageBox::clear();
        cCommonDialog::clearTestState();
        fillBook();
    }

    void dialogOpensOnEveryContactWithTheBoxGreyed()
    {
        frmexportCSV dialog(*w);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Crea il file csv"));
        QVERIFY(dialog.all_opt()->isChecked());
        QVERIFY(!dialog.txtricerca()->isEnabled());
        QCOMPARE(dialog.txtricerca()->palette().color(QPalette::Base), QColor(224, 224, 224));
        QVERIFY(dialog.findChild<QProgressBar *>(QStringLiteral("progbar"))->isHidden());

        dialog.ricerca_opt()->setChecked(true);
        QVERIFY(dialog.txtricerca()->isEnabled());
        QCOMPARE(dialog.txtricerca()->palette().color(QPalette::Base), QColor(Qt::white));
        // The text is typed only so that the switch back to all contacts has something to clear.
        dialog.txtricerca()->setText(QStringLiteral("Rossi"));
        dialog.all_opt()->setChecked(true);
        QVERIFY(dialog.txtricerca()->text().isEmpty());
        QVERIFY(!dialog.txtricerca()->isEnabled());
    }

    void filesMatchTheirGoldenCopies_data()
    {
        QTest::addColumn<bool>("search");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("golden");
        QTest::addColumn<QString>("message");
        QTest::newRow("every contact") << false << ""
                                       << "export_all.csv" << AllDone;
        // An empty box still counts as a search: it has its own golden copy and ends with the
        // search message.
        QTest::newRow("search, empty box") << true << ""
                                           << "export_search_empty_box.csv" << SearchDone;
        // Blanks are not assumed to equal an empty box, hence a separate golden copy.
        QTest::newRow("search, two blanks") << true << "  "
                                            << "export_search_two_blanks.csv" << SearchDone;
        // The apostrophe delimits strings in SQL, so this word would break a query that pasted it
        // in unescaped. It matches the surname of the second contact.
        QTest::newRow("search, quote") << true << "D'Amico"
                                       << "export_search_damico.csv" << SearchDone;
    }
    void filesMatchTheirGoldenCopies()
    {
        QFETCH(bool, search);
        QFETCH(QString, words);
        QFETCH(QString, golden);
        QFETCH(QString, message);
        auto *book = w.page<FrameRUBRICA>();
        // Switched on before the dialog exists, so that finding it still on afterwards proves the
        // export left it alone. The page's words are taken now for the same reason.
        w->state().isRubricaSearch = true;
        const QStringList pageWords = book->rubricaSearchWords();

        frmexportCSV dialog(*w);
        if (search) {
            dialog.ricerca_opt()->setChecked(true);
            dialog.txtricerca()->setText(words);
        }
        const QString path = m_out.filePath(golden);
        // Must be queued before cmdOK_Click, which asks for the path during the call.
        cCommonDialog::queueAnswer(path);
        // Shown first, since the later check that the dialog is hidden would pass trivially on one
        // never opened.
        dialog.show();
        dialog.cmdOK_Click();

        QCOMPARE(readFile(path), readFile(QFINDTESTDATA(QStringLiteral("golden/") + golden)));
        QCOMPARE(boxTexts(), QStringList{message});
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Calvento Revo"));
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Information);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        // The dialog's words are its own: the page's search is left alone.
        QVERIFY(w->state().isRubricaSearch);
        QCOMPARE(book->rubricaSearchWords(), pageWords);

        QCOMPARE(cCommonDialog::requests().size(), 1);
        const cCommonDialog::Request r = cCommonDialog::requests().first();
        QVERIFY(r.save);
        QCOMPARE(r.title, QStringLiteral("Scegliere il nome ed il percorso del file CSV da salvare"));
        QCOMPARE(r.flags, 6146);
        QCOMPARE(r.filter, QStringLiteral("CSV (Comma Separate Value) (*.csv)|*.csv"));
        QCOMPARE(r.filterIndex, 1);
        QCOMPARE(r.filename, QStringLiteral("esporta.csv"));
    }

    void emptyTableGivesTheHeaderOnly()
    {
        QVERIFY(db().exec(QStringLiteral("DELETE FROM Rubrica")));
        const QString path = m_out.filePath(QStringLiteral("vuota.csv"));
        const auto written = ContactCsvExport::write(db(), {}, ContactCsvExport::Header::AllContacts, path);
        QVERIFY2(written, qPrintable(written.error()));
        // The count covers contacts, not lines: the header is in the file, yet the result is 0.
        QCOMPARE(written.value(), 0);
        QCOMPARE(readFile(path), readFile(QFINDTESTDATA("golden/export_empty_table.csv")));
    }

    // Before each contact the bar holds the lines written so far, so the last
    // text is that of N-1 of N; halves go to the even neighbour.
    void progressShowsTheLinesWrittenBeforeEachContact_data()
    {
        QTest::addColumn<int>("contacts");
        QTest::addColumn<QStringList>("texts");
        // With no contacts the callback is never called, not even once for 0%.
        QTest::newRow("none") << 0 << QStringList();
        QTest::newRow("four") << 4 << QStringList{"0%", "25%", "50%", "75%"};
        // One of eight is 12.5 and becomes 12, while three of eight is 37.5 and becomes 38;
        // likewise 62.5 gives 62 and 87.5 gives 88.
        QTest::newRow("eight") << 8 << QStringList{"0%", "12%", "25%", "38%", "50%", "62%", "75%", "88%"};
    }
    void progressShowsTheLinesWrittenBeforeEachContact()
    {
        QFETCH(int, contacts);
        QFETCH(QStringList, texts);
        QVERIFY(db().exec(QStringLiteral("DELETE FROM Rubrica")));
        for (int i = 0; i < contacts; ++i)
            insertRow(db(), QStringLiteral("Rubrica"), {{"nome", QStringLiteral("N%1").arg(i)}});
        QStringList seen;
        const auto written
            = ContactCsvExport::write(db(), {}, ContactCsvExport::Header::AllContacts,
                                      m_out.filePath(QStringLiteral("p.csv")), [&](qint64 done, qint64 total) {
                                          // A failure here leaves only the lambda, but the text is
                                          // then not appended, so the list comparison fails as
                                          // well.
                                          QCOMPARE(total, qint64(contacts));
                                          // Keeps what follows the first " - ", which is the
                                          // percentage.
                                          seen << ExportProgress::text(done, total).section(QLatin1String(" - "), 1);
                                      });
        QVERIFY2(written, qPrintable(written.error()));
        QCOMPARE(seen, texts);
    }

    void extensionRuleAndReplaceQuestion_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("existing");
        // Zero stands for no answer prepared.
        QTest::addColumn<int>("answer"); // to our question, when it is asked
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("exported");
        QTest::newRow("rubrica") << "rubrica"
                                 << "rubrica.csv" << false << 0 << false << true;
        QTest::newRow("rubrica.txt") << "rubrica.txt"
                                     << "rubrica.txt.csv" << false << 0 << false << true;
        // The rule is case sensitive: only a lower-case ".csv" counts as present, so "rubrica.CSV"
        // gains a second extension.
        QTest::newRow("rubrica.CSV") << "rubrica.CSV"
                                     << "rubrica.CSV.csv" << false << 0 << false << true;
        QTest::newRow("rubrica.csv") << "rubrica.csv"
                                     << "rubrica.csv" << false << 0 << false << true;
        QTest::newRow("rubrica, existing, Yes") << "rubrica"
                                                << "rubrica.csv" << true << int(QMessageBox::Yes) << true << true;
        QTest::newRow("rubrica, existing, No") << "rubrica"
                                               << "rubrica.csv" << true << int(QMessageBox::No) << true << false;
        QTest::newRow("rubrica.txt, existing, Yes")
            << "rubrica.txt"
            << "rubrica.txt.csv" << true << int(QMessageBox::Yes) << true << true;
        QTest::newRow("rubrica.txt, existing, No")
            << "rubrica.txt"
            << "rubrica.txt.csv" << true << int(QMessageBox::No) << true << false;
        QTest::newRow("rubrica.CSV, existing, Yes")
            << "rubrica.CSV"
            << "rubrica.CSV.csv" << true << int(QMessageBox::Yes) << true << true;
        QTest::newRow("rubrica.CSV, existing, No")
            << "rubrica.CSV"
            << "rubrica.CSV.csv" << true << int(QMessageBox::No) << true << false;
        // The save dialog itself asked about the name as typed.
        QTest::newRow("rubrica.csv, existing") << "rubrica.csv"
                                               << "rubrica.csv" << true << 0 << false << true;
    }
    void extensionRuleAndReplaceQuestion()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(bool, existing);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, exported);
        // A fresh directory for each row, so the file count at the end sees only what this row
        // created.
        QTemporaryDir dir;
        const QString target = dir.filePath(written);
        const QByteArray old("vecchio\r\n");
        if (existing)
            QVERIFY(writeFile(target, old));
        if (answer)
            MessageBox::preAnswer(QMessageBox::StandardButton(answer));

        frmexportCSV dialog(*w);
        dialog.show();
        cCommonDialog::queueAnswer(dir.filePath(typed));
        dialog.cmdOK_Click();

        // Order matters: the question comes before the success text, and a refusal leaves the
        // question alone in the list.
        QStringList expected;
        if (asked)
            expected << QStringLiteral("Il file ") + QDir::toNativeSeparators(target)
                            + QStringLiteral(" esiste già.\r\nSostituirlo?");
        if (exported)
            expected << AllDone;
        QCOMPARE(boxTexts(), expected);
        if (asked) {
            QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Esporta file CSV"));
            QCOMPARE(MessageBox::shown().first().icon, MessageBox::Warning);
        }
        // After a refusal the old bytes must be intact; otherwise the file must equal the full
        // export, with nothing of the old content left.
        QCOMPARE(readFile(target), exported ? readFile(QFINDTESTDATA("golden/export_all.csv")) : old);
        QCOMPARE(dialog.isVisible(), !exported);
        // Only the file meant was written.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    }

    void refusingTheReplacementAsksForAnotherName()
    {
        // With No preselected, an unanswered question keeps the old file.
        QTemporaryDir dir;
        // The file on disk carries the extension while the answer below does not, so the clash
        // arises only once ".csv" has been added.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("rubrica.csv")), "vecchio"));
        frmexportCSV dialog(*w);
        dialog.show();
        cCommonDialog::queueAnswer(dir.filePath(QStringLiteral("rubrica")));
        dialog.cmdOK_Click();
        QCOMPARE(readFile(dir.filePath(QStringLiteral("rubrica.csv"))), QByteArray("vecchio"));
        QVERIFY(dialog.isVisible());
        // The next Ok asks again, and a new name goes through.
        cCommonDialog::queueAnswer(dir.filePath(QStringLiteral("nuova")));
        // "nuova" becomes "nuova.csv", which does not exist yet, so no question stands in the way.
        dialog.cmdOK_Click();
        QCOMPARE(readFile(dir.filePath(QStringLiteral("nuova.csv"))), readFile(QFINDTESTDATA("golden/export_all.csv")));
        QVERIFY(!dialog.isVisible());
    }

    void cancelledSaveDialogWritesNothing()
    {
        frmexportCSV dialog(*w);
        dialog.show();
        // An empty path is how the queue expresses a cancelled save dialog.
        cCommonDialog::queueAnswer(QString());
        dialog.cmdOK_Click();
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(dialog.isVisible());
        // Shows that OK did reach the save dialog, so the silence comes from the cancelling.
        QCOMPARE(cCommonDialog::requests().size(), 1);
        dialog.findChild<QPushButton *>(QStringLiteral("Button_Annulla"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void unwritablePathIsReportedAndKeepsTheDialog()
    {
        QTemporaryDir dir;
        const QString plain = dir.filePath(QStringLiteral("file"));
        // A regular file used as the parent directory makes the path impossible to create,
        // whatever the permissions of the account running the tests.
        QVERIFY(writeFile(plain, "x"));
        frmexportCSV dialog(*w);
        dialog.show();
        const QString path = plain + QStringLiteral("/rubrica.csv");
        cCommonDialog::queueAnswer(path);
        dialog.cmdOK_Click();
        QCOMPARE(MessageBox::shown().size(), 1);
        const MessageBox::Shown box = MessageBox::shown().first();
        QCOMPARE(box.title, QStringLiteral("Operazione non eseguita"));
        QCOMPARE(box.icon, MessageBox::Critical);
        QVERIFY2(box.text.startsWith(QStringLiteral("Impossibile scrivere il file ") + QDir::toNativeSeparators(path)
                                     + QStringLiteral(".\r\n")),
                 qPrintable(box.text));
        // The literal holds all the fixed wording, so anything beyond it plus the path is a reason
        // given after the line break. Native separators replace one character with one, so the
        // path's length holds.
        QVERIFY(box.text.size() > QStringLiteral("Impossibile scrivere il file .\r\n").size() + path.size());
        QVERIFY(dialog.isVisible());
        QCOMPARE(readFile(plain), QByteArray("x"));
    }

    void unreadableTableLeavesNoFile()
    {
        const QString path = m_out.filePath(QStringLiteral("senza_tabella.csv"));
        frmexportCSV dialog(*w);
        dialog.show();
        cCommonDialog::queueAnswer(path);
        // Renamed only after the dialog is open, so the failure falls in the export itself.
        QVERIFY(db().exec(QStringLiteral("ALTER TABLE Rubrica RENAME TO RubricaAltrove")));
        dialog.cmdOK_Click();
        // Renamed back before any check on the result: a failing check returns at once, and the
        // following tests would find no Rubrica table.
        QVERIFY(db().exec(QStringLiteral("ALTER TABLE RubricaAltrove RENAME TO Rubrica")));
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Operazione non eseguita"));
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Critical);
        QVERIFY(MessageBox::shown().first().text.contains(QStringLiteral("Rubrica")));
        // A failed read must not leave an empty or header-only file behind.
        QVERIFY(!QFile::exists(path));
        QVERIFY(dialog.isVisible());
    }

    void bandButtonOpensTheDialogAndEndsTheSearch()
    {
        auto *book = w.page<FrameRUBRICA>();
        // Turned on so that the button has a search to end. Opening the dialog directly, as the
        // golden copy test does, leaves this flag alone.
        w->state().isRubricaSearch = true;
        const QString path = m_out.filePath(QStringLiteral("banda.csv"));
        bool shown = false;
        {
            // Set up before the click, because the dialog appears as a result of it, and kept in a
            // named variable until the block ends. The shown flag catches a callback that never
            // ran.
            const auto exporting = whenShown<frmexportCSV>(QStringLiteral("frmexportCSV"), [&](frmexportCSV *d) {
                shown = true;
                cCommonDialog::queueAnswer(path);
                d->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
            });
            book->findChild<QPushButton *>(QStringLiteral("Ecsv_btn"))->click();
        }
        QVERIFY(shown);
        QVERIFY(!w->state().isRubricaSearch);
        QCOMPARE(boxTexts(), QStringList{AllDone});
        // The full book is written even though the page was in a search when the button was
        // pressed.
        QCOMPARE(readFile(path), readFile(QFINDTESTDATA("golden/export_all.csv")));
    }
};

// The moc output is included below because a Q_OBJECT class declared in a .cpp needs its generated
// code in the same translation unit.
REVO_TEST_MAIN(ContactExportTest)
#include "tst_contactexport.moc"
