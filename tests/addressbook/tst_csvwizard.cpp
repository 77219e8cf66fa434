// The CSV import wizard in the running main window: its two steps, the
// mapping grid and its field chooser, the import's questions and outcome,
// the validation log, and a file written by the address-book export.

#include "FixedClock.h"
#include "MainWindowFixture.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "TestRows.h"
#include "WhenShown.h"

#include "addressbook/ContactCsvExport.h"
#include "addressbook/CsvMappingModel.h"
#include "addressbook/ui/FrameRUBRICA.h"
#include "addressbook/ui/frmCSVWizard.h"
#include "app/ui/Form1.h"
#include "common/Log.h"
#include "common/ui/Look.h"
#include "common/ui/MessageBox.h"
#include "platform/Launcher.h"
#include "store/Database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <cmath>
#include <new>

namespace {
const QString Done = QStringLiteral("Operazione completata correttamente");
const QString NoContacts = QStringLiteral("Il file non contiene nominativi.");
// Boxes are compared character by character, so the blank at the start and the doubled blank
// belong to the expected text.
const QString AllSkipped = QStringLiteral(" Non verranno importati  nominativi perchè tutti i campi sono nello stato "
                                          "< Non Importare >, continuare?");
QString countQuestion(int n) { return QStringLiteral("Verranno importati  %1 nominativi.\r\nContinuare?").arg(n); }
} // namespace

// Drives the wizard as a user would, inside one main window that lives for the whole class.
// Message boxes, file choosers and opened logs are recorded or answered by test doubles, and the
// contacts are read back from the window's own database. State shared between tests is reset in
// init(); settings a test changes for itself, such as the log folder, it puts back.
class CsvWizardTest : public QObject {
    Q_OBJECT
    MainWindowFixture w;
    QTemporaryDir m_dir;
    // Logs get a folder of their own, so the files written for import and the logs the wizard
    // writes do not mix.
    QTemporaryDir m_logs;

    // The application's own database, so a test reads just what the wizard has stored through it.
    Database &db() const { return *w->database(); }
    qint64 contacts() const { return db().scalar(QStringLiteral("SELECT count(*) FROM Rubrica")).value().toLongLong(); }
    // The boxes' texts in the order they appeared since the last clear, so one comparison checks
    // the wording, the order and that no further box came up.
    QStringList boxTexts() const
    {
        QStringList out;
        for (const MessageBox::Shown &s : MessageBox::shown())
            out << s.text;
        return out;
    }
    QString file(const QString &name, const QByteArray &bytes) { return writeFileIn(m_dir, name, bytes); }
    std::unique_ptr<frmCSVWizard> wizard()
    {
        // The main window is the parent, but the returned unique_ptr ends the wizard with its
        // test, so the next test starts without an old one.
        auto wz = std::make_unique<frmCSVWizard>(*w, w.get());
        // The folder that receives the working copy temp.csv. It has to be set before the first
        // OK, which makes the copy.
        wz->Calventodir = w->folders().tempFolder;
        wz->show();
        return wz;
    }
    // Step 1 to step 2 with the file.
    std::unique_ptr<frmCSVWizard> atStepTwo(const QString &path, bool header = true)
    {
        auto wz = wizard();
        wz->filetxt()->setText(path);
        wz->check_header()->setChecked(header);
        wz->Button_OK_Click();
        return wz;
    }
    static void map(frmCSVWizard &wz, const QStringList &entries)
    {
        // Entries go to the rows from the top; rows beyond the list keep "< Non Importare >".
        // setData() refuses a field another row already has, so a wrong mapping shows here. A
        // failing QVERIFY leaves only this helper, though it still marks the test as failed.
        for (int r = 0; r < entries.size(); ++r)
            QVERIFY(wz.mapping()->setData(wz.mapping()->index(r, CsvMappingModel::ccsv), entries[r]));
    }
    QStringList rows(const QString &columns) const
    {
        QStringList out;
        auto st = db().prepare(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM Rubrica ORDER BY ID"));
        while (st.value().next()) {
            QStringList values;
            // NULL gets a text of its own, because as plain text it would look the same as the
            // empty string the import has to store.
            for (int c = 0; c < st.value().columnCount(); ++c)
                values << (st.value().isNull(c) ? QStringLiteral("<NULL>") : st.value().text(c));
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        // In test mode a request to open a file is recorded and no program is started, so tests
        // can look at the path.
        Launcher::setTestMode(true);
        QVERIFY(w.start());
        Log::setFolder(m_logs.path());
    }

    void init()
    {
        // Tests look at the first or the last box, chooser or opened file, and some expect none,
        // so nothing may be left from the test before.
        MessageBox::clear();
        cCommonDialog::clearTestState();
        Launcher::recorded().clear();
        QVERIFY(db().exec(QStringLiteral("DELETE FROM Rubrica")));
    }

    void opensOnStepOne()
    {
        auto wz = wizard();
        QCOMPARE(wz->windowTitle(), QStringLiteral("Importa file CSV"));
        QVERIFY(wz->inStepOne());
        QVERIFY(wz->check_header()->isChecked());
        QVERIFY(wz->filetxt()->text().isEmpty());
        // The grid and the progress bar belong to step two and stay hidden until a file has been
        // accepted.
        QVERIFY(wz->campi_vbalgrid()->isHidden());
        QVERIFY(wz->progbar()->isHidden());
        QVERIFY(wz->findChild<QPushButton *>(QStringLiteral("button_back"))->isHidden());
        QCOMPARE(wz->focusWidget(), static_cast<QWidget *>(wz->filetxt()));
        QCOMPARE(wz->mapping()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Campo del file csv da importare"));
    }

    void stepOneRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty path") << ""
                                    << "Errore" << int(MessageBox::Warning) << "Scegliere un file CSV da importare";
        // The file exists and is valid CSV, but its extension is in capitals. It gets the same box
        // as a missing file, so the check for .csv is case-sensitive.
        QTest::newRow("upper-case extension") << "RUBRICA.CSV"
                                              << "Errore" << int(MessageBox::Critical)
                                              << "Il file :  %1  non esiste o non è un file CSV valido\r\n"
                                                 "Controllare il percorso o il file e riprovare";
        QTest::newRow("missing file") << "manca.csv"
                                      << "Errore" << int(MessageBox::Critical)
                                      << "Il file :  %1  non esiste o non è un file CSV valido\r\n"
                                         "Controllare il percorso o il file e riprovare";
    }
    void stepOneRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(QString, message);
        QString path;
        if (!name.isEmpty()) {
            path = m_dir.filePath(name);
            // The other names get a real file, so that only "manca.csv" is refused for not being
            // there.
            if (name != QLatin1String("manca.csv"))
                file(name, "Nome\r\nMario\r\n");
        }
        auto wz = atStepTwo(path);
        QVERIFY(wz->inStepOne());
        // The refused path stays in the box to be corrected, unlike an empty file, after which the
        // box is cleared.
        QCOMPARE(wz->filetxt()->text(), path);
        QCOMPARE(boxTexts(), QStringList{message.contains("%1") ? message.arg(path) : message});
        QCOMPARE(MessageBox::shown().first().title, title);
        QCOMPARE(int(MessageBox::shown().first().icon), icon);
    }

    void emptyFileGoesBackEveryTime()
    {
        const QString path = file("vuoto.csv", "");
        // The second pass meets whatever the first one left in the working folder and has to end
        // the same way.
        for (int pass = 0; pass < 2; ++pass) {
            MessageBox::clear();
            auto wz = atStepTwo(path);
            QVERIFY(wz->inStepOne());
            QVERIFY(wz->filetxt()->text().isEmpty());
            QCOMPARE(boxTexts(), QStringList{"Il file selezionato è vuoto."});
            QCOMPARE(MessageBox::shown().first().title, QStringLiteral("File vuoto"));
        }
    }

    void brokenQuoteNamesItsLine()
    {
        const QString path = file("virgolette.csv", "Nome;Cognome\r\nMario;\"Rossi\r\n");
        auto wz = atStepTwo(path);
        QVERIFY(wz->inStepOne());
        QCOMPARE(boxTexts(),
                 QStringList{"Il file " + path + " non è un file CSV valido: controllare le virgolette alla riga 2."});
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Critical);
    }

    void workingCopyThatCannotBeMadeGoesBack()
    {
        const QString path = file("copia.csv", "Nome\r\nMario\r\n");
        auto wz = wizard();
        // A folder that does not exist makes the copy fail after the file itself has passed its
        // checks.
        wz->Calventodir = m_dir.filePath(QStringLiteral("manca"));
        wz->filetxt()->setText(path);
        wz->Button_OK_Click();
        QVERIFY(wz->inStepOne());
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY(MessageBox::shown().first().text.startsWith(
            QStringLiteral("Impossibile preparare la copia di lavoro del file ") + path + QStringLiteral(":\r\n")));
        // The reason's wording depends on the system, so the test asks just for some text after
        // the fixed part and the path.
        QVERIFY(MessageBox::shown().first().text.size()
                > QString("Impossibile preparare la copia di lavoro del file :\r\n").size() + path.size());
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Errore"));
    }

    void enterInThePathBoxRunsOk()
    {
        auto wz = wizard();
        wz->filetxt()->setText(file("invio.csv", "Nome\r\nMario\r\n"));
        QTest::keyClick(wz->filetxt(), Qt::Key_Return);
        QVERIFY(!wz->inStepOne());
        QCOMPARE(wz->mapping()->fileFields(), QStringList{"Nome"});
    }

    void rowsFollowTheFirstLineAndBackStartsAfresh()
    {
        // The empty value between the two names gets no row, so the grid's second row stands for
        // the file's third column.
        const QString path = file("rubrica.csv", "\xEF\xBB\xBFNome;;Cognome\r\nMario;x;Rossi\r\n");
        auto wz = atStepTwo(path);
        QVERIFY(!wz->inStepOne());
        QCOMPARE(wz->mapping()->fileFields(), (QStringList{"Nome", "Cognome"}));
        QCOMPARE(wz->mapping()->chosenFields(), (QStringList{"< Non Importare >", "< Non Importare >"}));
        QCOMPARE(wz->mapping()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(245, 245, 220));
        // The first column shows the file's own fields and cannot be edited; the choice is made in
        // the second.
        QVERIFY(!(wz->mapping()->flags(wz->mapping()->index(0, 0)) & Qt::ItemIsEditable));
        // The working copy is the file's bytes.
        QFile copy(QDir(w->folders().tempFolder).filePath("temp.csv"));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // The copy is byte for byte, with the mark kept, so the encoding is worked out from the
        // same bytes as in the user's file.
        QCOMPARE(copy.readAll(), QByteArray("\xEF\xBB\xBFNome;;Cognome\r\nMario;x;Rossi\r\n"));

        // The mapping and the check box are both changed first, so that what is found after going
        // back can only come from a reset.
        map(*wz, {"Nome", "Note"});
        wz->check_header()->setChecked(false);
        wz->findChild<QPushButton *>(QStringLiteral("button_back"))->click();
        QVERIFY(wz->inStepOne());
        QVERIFY(wz->filetxt()->text().isEmpty());
        QVERIFY(wz->check_header()->isChecked());
        QCOMPARE(wz->mapping()->rowCount(), 0);
        wz->filetxt()->setText(path);
        wz->Button_OK_Click();
        QCOMPARE(wz->mapping()->chosenFields(), (QStringList{"< Non Importare >", "< Non Importare >"}));
        // No row has a field now, so row 1 is offered the complete list of 14.
        QCOMPARE(wz->mapping()->offeredFields(1).size(), 14);
    }

    void chooserFillsThePathBox()
    {
        auto wz = wizard();
        const QString path = file("scelto.csv", "Nome\r\n");
        // The answer has to be queued before the click, because the chooser asks for it while the
        // click is being handled.
        cCommonDialog::queueAnswer(path);
        wz->findChild<QPushButton *>(QStringLiteral("sfoglia_btn"))->click();
        QCOMPARE(wz->filetxt()->text(), path);
        const cCommonDialog::Request r = cCommonDialog::requests().first();
        QCOMPARE(r.title, QStringLiteral("Scegliere il CSV da importare"));
        QCOMPARE(r.filter, QStringLiteral("CSV (Comma Separate Value) (*.csv)|*.csv"));
        QCOMPARE(r.flags, 6144);
        QCOMPARE(r.save, false);
        // The next chooser proposes the last name; a cancel empties the box.
        cCommonDialog::queueAnswer(QString());
        wz->findChild<QPushButton *>(QStringLiteral("sfoglia_btn"))->click();
        // The request carries the earlier path as its proposal. The empty answer is a cancel, and
        // the box is then emptied instead of keeping that path.
        QCOMPARE(cCommonDialog::requests().last().filename, path);
        QVERIFY(wz->filetxt()->text().isEmpty());
    }

    void chooserKeepsEachFieldInOneRow()
    {
        auto wz = atStepTwo(file("campi.csv", "A;B;C\r\n1;2;3\r\n"));
        QTableView *grid = wz->campi_vbalgrid();
        const QModelIndex cell0 = wz->mapping()->index(0, CsvMappingModel::ccsv);
        const QModelIndex cell1 = wz->mapping()->index(1, CsvMappingModel::ccsv);

        // Enter commits the choice.
        grid->setCurrentIndex(cell0);
        // Opens the cell's editor; indexWidget() then returns the combo box placed over the cell.
        grid->edit(cell0);
        auto *combo = qobject_cast<QComboBox *>(grid->indexWidget(cell0));
        QVERIFY(combo);
        QCOMPARE(combo->objectName(), QStringLiteral("mapping_cmb"));
        combo->setCurrentText(QStringLiteral("Nome"));
        QTest::keyClick(combo, Qt::Key_Return);
        QCoreApplication::processEvents(); // the view commits once the key is handled
        QCOMPARE(cell0.data().toString(), QStringLiteral("Nome"));

        // Another row's chooser lacks "Nome"; Esc discards what it chose.
        grid->setCurrentIndex(cell1);
        grid->edit(cell1);
        combo = qobject_cast<QComboBox *>(grid->indexWidget(cell1));
        QVERIFY(combo);
        // "Nome" is gone from this list since row 0 holds it, while "Note" may be chosen in
        // several rows.
        QCOMPARE(combo->findText(QStringLiteral("Nome")), -1);
        QVERIFY(combo->findText(QStringLiteral("Note")) >= 0);
        combo->setCurrentText(QStringLiteral("Cognome"));
        QTest::keyClick(combo, Qt::Key_Escape);
        QCOMPARE(cell1.data().toString(), QStringLiteral("< Non Importare >"));
        // Esc closes the open chooser and must not go on to the dialog, which it would close.
        QVERIFY(wz->isVisible());
        // The model itself refuses a field that is taken, so the rule holds even for a value that
        // did not come from the chooser's list.
        QVERIFY(!wz->mapping()->setData(cell1, QStringLiteral("Nome")));

        // Back to "< Non Importare >" frees "Nome" again.
        QVERIFY(wz->mapping()->setData(cell0, QStringLiteral("< Non Importare >")));
        QVERIFY(wz->mapping()->offeredFields(1).contains(QStringLiteral("Nome")));
        QVERIFY(wz->mapping()->setData(cell0, QStringLiteral("Note")));
        // Both rows now hold "Note", the field that may be given twice.
        QVERIFY(wz->mapping()->setData(cell1, QStringLiteral("Note")));
    }

    void questionsAndTheirAnswers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("stored");
        // With a field mapped but no record after the header there is nothing to ask: the box only
        // informs and the wizard stays in step two.
        QTest::newRow("header only") << QByteArray("Nome;Cognome\r\n") << QStringList{"Nome"} << int(QMessageBox::Ok)
                                     << QStringList{NoContacts} << false << 0;
        // The question about unmapped fields comes before the check for records. Here it is the
        // one asked, and accepting it closes the wizard with nothing stored.
        QTest::newRow("header only, nothing mapped")
            << QByteArray("Nome;Cognome\r\n") << QStringList{} << int(QMessageBox::Ok) << QStringList{AllSkipped, Done}
            << true << 0;
        QTest::newRow("nothing mapped, cancelled") << QByteArray("Nome\r\nMario\r\n") << QStringList{}
                                                   << int(QMessageBox::Cancel) << QStringList{AllSkipped} << false << 0;
        QTest::newRow("count question") << QByteArray("Nome\r\nMario\r\nAnna\r\n") << QStringList{"Nome"}
                                        << int(QMessageBox::Ok) << QStringList{countQuestion(2), Done} << true << 2;
        QTest::newRow("count question cancelled")
            << QByteArray("Nome\r\nMario\r\n") << QStringList{"Nome"} << int(QMessageBox::Cancel)
            << QStringList{countQuestion(1)} << false << 0;
        // An empty first line gives no mapping rows, so there is no row in the state "< Non
        // Importare >" and the ordinary count question appears. It counts the one record after the
        // first line, of which nothing is mapped or stored.
        QTest::newRow("first line all empty")
            << QByteArray(";;\r\nMario;Rossi\r\n") << QStringList{} << int(QMessageBox::Ok)
            << QStringList{countQuestion(1), Done} << true << 0;
    }
    void questionsAndTheirAnswers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, entries);
        QFETCH(int, answer);
        QFETCH(QStringList, boxes);
        QFETCH(bool, closed);
        QFETCH(int, stored);
        auto wz = atStepTwo(file("domande.csv", bytes));
        map(*wz, entries);
        // The question opens and is answered inside the click below, so the answer has to be set
        // beforehand.
        MessageBox::preAnswer(QMessageBox::StandardButton(answer));
        wz->Button_OK_Click();
        QCOMPARE(boxTexts(), boxes);
        QCOMPARE(wz->result() == QDialog::Accepted, closed);
        QCOMPARE(wz->isVisible(), !closed);
        QCOMPARE(contacts(), qint64(stored));
        if (closed) {
            QCOMPARE(MessageBox::shown().last().title, QStringLiteral("Importazione da rubrica CSV"));
            // After a finished import the main window shows the address book.
            QCOMPARE(w.currentPageName(), QStringLiteral("FrameRUBRICA"));
        } else {
            QVERIFY(!wz->inStepOne());
        }
    }

    void refusedInsertKeepsNothingAndStaysInStepTwo()
    {
        auto wz = atStepTwo(file("tre.csv", "Nome\r\nAnna\r\nBea\r\nCarla\r\nDina\r\n"));
        map(*wz, {"Nome"});
        // Refuses the third insert, when Anna and Bea are already in, so a count of 0 proves that
        // the import is one transaction. A TEMP trigger exists just for the connection that made
        // it, and it works here because the wizard uses the same one.
        QVERIFY(db().exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON Rubrica WHEN NEW.nome = 'Carla' "
                                         "BEGIN SELECT RAISE(ABORT, 'terza riga rifiutata'); END")));
        wz->Button_OK_Click();
        // Dropped before the checks, since a failing one leaves the test at once and the trigger
        // would disturb the tests that follow.
        QVERIFY(db().exec(QStringLiteral("DROP TRIGGER refuse")));
        QCOMPARE(contacts(), 0);
        QVERIFY(wz->isVisible());
        QVERIFY(!wz->inStepOne());
        QCOMPARE(MessageBox::shown().last().title, QStringLiteral("Operazione non eseguita"));
        QVERIFY(MessageBox::shown().last().text.contains(QStringLiteral("terza riga rifiutata")));
        QVERIFY(Launcher::recorded().isEmpty());
    }

    void failedValuesAreLoggedAndShown()
    {
        FixedClock clock;
        // Bea fails twice, with a postcode that is too short and an empty mobile number. Carla's
        // number has its blanks removed.
        const QString path = file("valori.csv", "Nome;CAP;Cellulare\r\n"
                                                "Anna;00184;3291234567\r\n"
                                                "Bea;1;\r\n"
                                                "Carla;20100;+39 333 1112222\r\n");
        auto wz = atStepTwo(path);
        map(*wz, {"Nome", "CAP", "Numero di cellulare"});
        wz->Button_OK_Click();
        // The box names the working copy temp.csv, while the log's heading below names the file
        // the user chose.
        QCOMPARE(boxTexts().last(), QStringLiteral("Alcuni campi del file temp.csv non hanno superato la convalida e "
                                                   "sono stati ignorati\r\nCliccare Ok per visualizzare il log"));
        QCOMPARE(MessageBox::shown().last().title, QStringLiteral("Errore di importazione"));
        // Refused values end as empty strings, so Bea's row is her name and three empty columns. A
        // NULL would show as "<NULL>".
        QCOMPARE(rows("nome, cap, numerocellulare, codicerubrica"),
                 (QStringList{"Anna|00184|+393291234567|", "Bea|||", "Carla|20100|+393331112222|"}));
        QCOMPARE(rows("count(*)").first(), QStringLiteral("3"));
        QCOMPARE(rows("codicerubrica IS NULL").first(), QStringLiteral("0"));

        // Accepting the box opens the log once, and the recorded address leads to the file checked
        // below.
        QCOMPARE(Launcher::recorded().size(), 1);
        const QString log = Launcher::recorded().first().url.toLocalFile();
        QCOMPARE(QFileInfo(log).absolutePath(), QDir(m_logs.path()).absolutePath());
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d-\\d\\d \\d\\d_\\d\\d\\.\\d\\d\\.log$"))
                    .match(QFileInfo(log).fileName())
                    .hasMatch());
        QCOMPARE(QFileInfo(log).fileName(), QStringLiteral("16-12 19_36.17.log"));
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString line = QStringLiteral(
            " non ha superato il test di validità, per convenzione il campo è stato lasciato vuoto\r\n\r\n");
        QCOMPARE(QString::fromUtf8(f.readAll()), "Analisi del file \"" + path + "\"\r\n\r\n---\r\n\r\nRiga :2\r\n\r\n"
                                                     + "- Il valore \"1\" destinato al campo \"CAP\"" + line
                                                     + "- Il valore \"\" destinato al campo \"Numero di cellulare\""
                                                     + line);
        f.remove();
    }

    // The bar read from the widget itself each time its value moves: its
    // range is the records, skipped ones counted, and its text agrees.
    void progressCountsRecordsSkippedOnesIncluded()
    {
        QByteArray bytes = "Nome;Note\r\n";
        // Every fourth line from i = 1 on (1, 5, up to 37) holds a note alone. That makes 10
        // skipped records among 40 and leaves 30 contacts.
        for (int i = 0; i < 40; ++i)
            bytes += i % 4 == 1 ? QByteArray(";solo nota\r\n") : "Nome" + QByteArray::number(i) + ";\r\n";
        auto wz = atStepTwo(file("salti.csv", bytes));
        map(*wz, {"Nome", "Note"});
        QProgressBar *bar = wz->progbar();
        QList<QPair<int, QString>> seen;
        // The signal arrives while the import is running, so the lambda sees the bar as the user
        // would. The range has to be set before the value first moves, or the maximum would not be
        // 40 here.
        connect(bar, &QProgressBar::valueChanged, wz.get(), [&](int value) {
            QCOMPARE(bar->maximum(), 40);
            QVERIFY(bar->isVisible());
            seen.append({value, bar->text()});
        });
        wz->Button_OK_Click();
        // The question counts the file's records, so it says 40 although 30 contacts will be
        // stored.
        QCOMPARE(boxTexts(), (QStringList{countQuestion(40), Done}));
        QCOMPARE(contacts(), 30);
        // valueChanged comes just when the value changes. The lower bound shows that the bar moves
        // during the run without demanding a signal for each record.
        QVERIFY(seen.size() > 10);
        for (const auto &[value, text] : seen) {
            // Halves go to the even neighbour: 1 of 40 is 2%, 3 of 40 is 8%.
            const int percent = int(std::lrint(value * 100.0 / 40));
            QCOMPARE(text, QStringLiteral("Importazione da file CVS a Rubrica di Calvento Revo - %1%").arg(percent));
        }
        QCOMPARE(seen.last().first, 40);
        QCOMPARE(bar->value(), bar->maximum());
    }

    // With the box unchecked the first line is a contact too.
    void uncheckedHeaderImportsTheFirstLine()
    {
        auto wz = atStepTwo(file("senza.csv", "Mario;Rossi\r\nAnna;Verdi\r\n"), false);
        // The grid still labels its rows with the first line's values, though that line will also
        // be imported.
        QCOMPARE(wz->mapping()->fileFields(), (QStringList{"Mario", "Rossi"}));
        map(*wz, {"Nome", "Cognome"});
        wz->Button_OK_Click();
        QCOMPARE(boxTexts(), (QStringList{countQuestion(2), Done}));
        QCOMPARE(rows("nome, cognome"), (QStringList{"Mario|Rossi", "Anna|Verdi"}));
    }

    // "Unicode text" from a spreadsheet: UTF-16 with its mark.
    void utf16FileShowsAndImportsItsText()
    {
        QByteArray bytes("\xFF\xFE");
        const QString text = QStringLiteral("Nome;Città\r\nNiccolò;Forlì\r\n");
        for (const QChar c : text) {
            // The low byte goes first to agree with the mark FF FE: "ì", U+00EC, is written as EC
            // 00.
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
        auto wz = atStepTwo(file("unicode.csv", bytes));
        QCOMPARE(wz->mapping()->fileFields(), (QStringList{"Nome", "Città"}));
        map(*wz, {"Nome", "Città"});
        wz->Button_OK_Click();
        QCOMPARE(rows("nome, citta"), QStringList{"Niccolò|Forlì"});
    }

    // Memory running out in the middle of the run (here from the bar's own
    // signal): a message, nothing stored, the wizard still there.
    void memoryFailureStoresNothingAndStays()
    {
        auto wz = atStepTwo(file("memoria.csv", "Nome\r\nAnna\r\nBea\r\nCarla\r\nDina\r\n"));
        map(*wz, {"Nome"});
        // The bar emits its signal from within the import's progress call, so the exception rises
        // through the import itself. At value 2 Anna and Bea have been handled and must be taken
        // back.
        connect(wz->progbar(), &QProgressBar::valueChanged, wz.get(), [](int value) {
            if (value == 2)
                throw std::bad_alloc();
        });
        wz->Button_OK_Click();
        QCOMPARE(contacts(), 0);
        QCOMPARE(MessageBox::shown().last().title, QStringLiteral("Operazione non eseguita"));
        QVERIFY(MessageBox::shown().last().text.contains(QStringLiteral("Memoria insufficiente per importare il file ")
                                                         + m_dir.filePath("memoria.csv")
                                                         + QStringLiteral(": nessun nominativo è stato importato.")));
        QVERIFY(wz->isVisible());
        QVERIFY(!wz->inStepOne());
    }

    // temp.csv itself chosen: copied onto itself through a new name, unharmed.
    void workingCopyChosenAsTheSource()
    {
        const QByteArray bytes("Nome\r\nMario\r\n");
        const QString copy = QDir(w->folders().tempFolder).filePath(QStringLiteral("temp.csv"));
        // Earlier tests leave their own temp.csv in this folder, so it is removed and the file
        // starts from known bytes.
        QFile::remove(copy);
        QFile f(copy);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        auto wz = atStepTwo(copy);
        QVERIFY(!wz->inStepOne());
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(wz->mapping()->fileFields(), QStringList{"Nome"});
        // Opening the source for writing before reading it would have emptied it, since both are
        // the same file. Its bytes are therefore checked before the import goes on.
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
        f.close();
        // The pattern also finds names that merely begin with temp.csv, so a leftover of the
        // copying would show up as a second entry.
        QCOMPARE(QDir(w->folders().tempFolder).entryList({QStringLiteral("temp.csv*")}, QDir::Files),
                 QStringList{"temp.csv"});
        map(*wz, {"Nome"});
        wz->Button_OK_Click();
        QCOMPARE(rows("nome"), QStringList{"Mario"});
    }

    void logThatNoProgramOpensIsSaid()
    {
        // The second argument makes opening fail. The attempt is still recorded, which gives the
        // test the log's path.
        Launcher::setTestMode(true, false);
        auto wz = atStepTwo(file("aprire.csv", "Nome;CAP\r\nAnna;1\r\n"));
        map(*wz, {"Nome", "CAP"});
        wz->Button_OK_Click();
        // Put back before the checks, because a failing one ends the test and would leave the
        // setting for the next.
        Launcher::setTestMode(true);
        QCOMPARE(Launcher::recorded().size(), 1);
        const QString log = Launcher::recorded().first().url.toLocalFile();
        QCOMPARE(boxTexts().last(), QStringLiteral("Impossibile aprire il log ") + QDir::toNativeSeparators(log) + ".");
        QVERIFY(QFile::remove(log));
        // Not being able to show the log does not undo the import: Anna is stored and the wizard
        // closes.
        QCOMPARE(contacts(), 1);
        QVERIFY(!wz->isVisible());
    }

    // Seen in the real grid with a row selected: the first column's header
    // whole (also in bold) and its cells on their own colour.
    void gridShowsTheWholeHeaderAndTheFirstColumnsColour()
    {
        auto wz = atStepTwo(file("griglia.csv", "Nome;Cognome;CAP\r\nMario;Rossi;00184\r\n"));
        QTableView *grid = wz->campi_vbalgrid();
        // Sizes and pixels are final once the window has been laid out and painted, so the test
        // waits for that.
        QVERIFY(QTest::qWaitForWindowExposed(wz.get()));
        grid->selectRow(0);
        QHeaderView *header = grid->horizontalHeader();
        // Measured in bold because a header may be painted bold while a row is selected, and bold
        // text is wider.
        QFont bold = header->font();
        bold.setBold(true);
        const QString title = QStringLiteral("Campo del file csv da importare");
        QVERIFY(QFontMetrics(bold).horizontalAdvance(title) < header->sectionSize(0));
        QVERIFY(header->sectionSizeHint(0) <= header->sectionSize(0));
        QVERIFY(header->sectionSize(0) >= 209);
        // Both columns have to end inside the visible area, with one pixel allowed for rounding.
        QVERIFY(header->sectionViewportPosition(1) + header->sectionSize(1) <= grid->viewport()->width() + 1);

        const QImage image = grid->viewport()->grab().toImage();
        // Row 2 is not selected: its first cell shows the colour, its second does not.
        const QRect first = grid->visualRect(wz->mapping()->index(1, 0));
        const QRect second = grid->visualRect(wz->mapping()->index(1, 1));
        const qreal ratio = image.devicePixelRatio();
        // Cell positions are in logical pixels, the image in device pixels. At a ratio of 2 the
        // point (10, 5) is read at (20, 10).
        auto pixel = [&](const QPoint &p) { return image.pixelColor((QPointF(p) * ratio).toPoint()); };
        // The samples lie close to the corners, away from the cell's text, whose pixels have
        // another colour.
        QCOMPARE(pixel(first.topRight() + QPoint(-3, 2)), QColor(245, 245, 220));
        QCOMPARE(pixel(first.bottomLeft() + QPoint(2, -2)), QColor(245, 245, 220));
        QVERIFY(pixel(second.topRight() + QPoint(-3, 2)) != QColor(245, 245, 220));
        // The line under each row.
        QCOMPARE(pixel(first.bottomLeft() + QPoint(4, 0)), Look::gridLineColor());
    }

    void unwritableLogIsSaidInTheBox()
    {
        // The parent folder does not exist either, so the log cannot be written there.
        Log::setFolder(m_dir.filePath(QStringLiteral("manca/log")));
        // The postcode is the one mapped field and "1" is too short for it, so the run has a
        // failure to log and no contact to store.
        auto wz = atStepTwo(file("cap.csv", "CAP\r\n1\r\n"));
        map(*wz, {"CAP"});
        wz->Button_OK_Click();
        Log::setFolder(m_logs.path());
        // The reason after the colon depends on the system, so the comparison stops there.
        QVERIFY(boxTexts().last().startsWith(
            QStringLiteral("Alcuni campi del file temp.csv non hanno superato la convalida e sono stati ignorati\r\n"
                           "Impossibile scrivere il log: ")));
        // Without a log file there is nothing to open, so no launch may be recorded.
        QVERIFY(Launcher::recorded().isEmpty());
    }

    void bandButtonOpensTheWizardAndReloadsTheList()
    {
        const QString path = file("banda.csv", "Nome;Cognome\r\nMario;Rossi\r\nAnna;Verdi\r\n");
        w->navigationItemClicked(QStringLiteral("RUBRICA"));
        bool shown = false;
        {
            // The steps have to be in place before the click that opens the wizard. The block
            // keeps the returned object alive until that click has been handled.
            const auto importing = whenShown<frmCSVWizard>(QStringLiteral("frmCSVWizard"), [&](frmCSVWizard *wz) {
                shown = true;
                // Here the address-book page creates the wizard, so this checks that the page sets
                // the working folder itself.
                QCOMPARE(wz->Calventodir, w->folders().tempFolder);
                wz->filetxt()->setText(path);
                wz->findChild<QPushButton *>(QStringLiteral("Button_OK"))->click();
                map(*wz, {"Nome", "Cognome"});
                wz->findChild<QPushButton *>(QStringLiteral("Button_OK"))->click();
            });
            w->page(QStringLiteral("RUBRICA"))->findChild<QPushButton *>(QStringLiteral("CSV_btn"))->click();
        }
        // Without this, a wizard that never opened would leave the checks inside the lambda unrun
        // and unnoticed.
        QVERIFY(shown);
        QCOMPARE(boxTexts(), (QStringList{countQuestion(2), Done}));
        QCOMPARE(rows("nome, cognome"), (QStringList{"Mario|Rossi", "Anna|Verdi"}));
        // The page's own count, read without going to the page again, shows that the list was
        // reloaded after the import.
        QCOMPARE(w.page<FrameRUBRICA>()->RubricaContactCount(), 2);
    }

    void exportedFileImportsTheSameValues()
    {
        const QVariant null;
        // The values are those that could suffer on the way: quotes and a separator in the company
        // name, a comma in the address, the postcode's leading zero, a line break in the note, and
        // NULL fields.
        insertRow(db(), "Rubrica",
                  {{"nome", "Mario"},
                   {"cognome", "D'Amico"},
                   {"ragionesociale", "Bar \"Da Mario\"; Figli"},
                   {"indirizzo", "Via Città, 1"},
                   {"cap", "00184"},
                   {"citta", "Città di Castello"},
                   {"provincia", "PG"},
                   {"stato", null},
                   {"numerocellulare", "+393291234567"},
                   {"numerotelefonofisso", "+3902366544"},
                   {"numerofax", null},
                   {"indirizzoemail", "mario@example.it"},
                   {"altreinformazioni", "riga uno\r\nriga due"}});
        insertRow(db(), "Rubrica", {{"nome", "Anna"}, {"altreinformazioni", "solo €"}});
        // The import stores NULL as '' and the export writes a note's line break as a blank.
        QStringList exported;
        // The stored rows are brought to the form they should have after the round trip: coalesce
        // turns NULL into '', and replace turns the CR LF of the note, char(13, 10), into a blank.
        // The same query then serves before and after.
        for (const char *c : {"nome", "cognome", "ragionesociale", "indirizzo", "cap", "citta", "provincia", "stato",
                              "numerocellulare", "numerotelefonofisso", "numerofax", "indirizzoemail"})
            exported << QStringLiteral("coalesce(%1, '')").arg(QLatin1String(c));
        exported << QStringLiteral("replace(altreinformazioni, char(13, 10), ' ')");
        const QString columns = exported.join(QStringLiteral(", "));
        // Taken before the table is emptied, since the contacts then exist only in the exported
        // file.
        const QStringList before = rows(columns);
        const QString path = m_dir.filePath(QStringLiteral("esporta.csv"));
        QVERIFY(ContactCsvExport::write(db(), {}, ContactCsvExport::Header::AllContacts, path).isOk());
        QVERIFY(db().exec(QStringLiteral("DELETE FROM Rubrica")));

        auto wz = atStepTwo(path);
        // The entries follow the order of the exported columns, because map() assigns them by row.
        map(*wz, {"Nome", "Cognome", "Ragione Sociale", "Indirizzo", "CAP", "Città", "Provincia (targa)", "Nazione",
                  "Numero di cellulare", "Numero di telefono fisso", "Numero di fax", "E-mail", "Note"});
        // Anna has no number, postcode or e-mail: those fail, the rest matches.
        wz->Button_OK_Click();
        QCOMPARE(rows(columns), before);
        // codicerubrica is not mapped and still has to be an empty string in both rows; a NULL
        // would read "<NULL>".
        QCOMPARE(rows("codicerubrica"), (QStringList{"", ""}));
    }
};

REVO_TEST_MAIN(CsvWizardTest)
#include "tst_csvwizard.moc"
