/*
 * Drives the sent-message CSV export dialog through its widgets and checks what the user would see
 * and what lands on disk. A single started main form and its database, filled once with fixture
 * rows, serve the whole run, so a test that changes the schema has to put it back. Answers for the
 * save dialog and the message boxes are queued before the click that needs them, and the recorded
 * requests and boxes are read after it. Both records are cleared before each test. Exports go to
 * numbered folders in a temporary directory and are compared byte for byte with golden files.
 */
#include "Contrast.h"
#include "SentExportFixture.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "WhenShown.h"

#include "app/ui/Form1.h"
#include "archive/MessageListModel.h"
#include "archive/ui/FrameINVIATI.h"
#include "archive/ui/MessageGridView.h"
#include "common/ui/MessageBox.h"
#include "export/ui/frmexportInviatiCSV.h"
#include "store/Database.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// Keeps the line end: the cut falls two bytes past the start of the first CR LF, so "a;b", CR LF,
// "c" has the match at 3 and returns 5 bytes. The input has to contain a CR LF.
QByteArray firstLine(const QByteArray &bytes) { return bytes.left(bytes.indexOf("\r\n") + 2); }

// Looks through the whole widget tree, not just direct children. A missing or wrongly typed widget
// ends the run here, so callers use the result without a null check.
template <typename T> T *child(QWidget *w, const char *name)
{
    T *found = w->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

// The colour group is chosen from the enabled state alone, so the result does not depend on
// whether the test window happens to be the active one.
QColor base(QLineEdit *box)
{
    return box->palette().color(box->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base);
}

// Matches the complete text, so a changed blank or full stop in a label counts as missing. As in
// child(), failure ends the run instead of returning null.
QLabel *labelWithText(QWidget *w, const QString &text)
{
    for (QLabel *label : w->findChildren<QLabel *>()) {
        if (label->text() == text)
            return label;
    }
    qFatal("no label %s", qPrintable(text));
    return nullptr;
}

// A widget's own geometry is relative to its parent. Mapping the corner into dialog coordinates
// lets widgets from different containers be compared with each other.
QRect onDialog(QWidget *dialog, QWidget *widget) { return QRect(widget->mapTo(dialog, QPoint(0, 0)), widget->size()); }

// Gives one "title: text" entry per recorded box, in the order shown. Comparing the whole list
// therefore also proves that no extra box appeared.
QStringList boxTexts()
{
    QStringList out;
    for (const MessageBox::Shown &s : MessageBox::shown())
        out << s.title + QStringLiteral(": ") + s.text;
    return out;
}

} // namespace

class ExportDialogTest : public QObject {
    Q_OBJECT
    Form1 *m_form = nullptr;
    // Taken from the form, so renaming a table through it affects what the dialog reads.
    std::shared_ptr<Database> m_db;
    QTemporaryDir m_dir;
    // Never reset, which keeps folder numbers unique across test functions and data rows.
    int m_files = 0;

    // The first call gives out1, the next out2. A new folder per export matters because a file
    // left by an earlier test would bring up the question about replacing it.
    QString freshFolder()
    {
        const QString folder = m_dir.filePath(QStringLiteral("out%1").arg(++m_files));
        QDir().mkpath(folder);
        return folder;
    }

    // Chooses the type and option, answers the save dialog with `typed`, and clicks Ok.
    void runOk(frmexportInviatiCSV &dialog, int type, const char *option, const QString &typed)
    {
        dialog.cmbmsgType()->setCurrentIndex(type);
        // A null option leaves the radio buttons as they are, which is how the tests cover a
        // preselected option or none at all.
        if (option)
            child<QRadioButton>(&dialog, option)->click();
        // Has to come before the click: click() runs the Ok handler directly, and the save dialog
        // is answered inside it. An empty text plays the part of a cancelled save dialog.
        cCommonDialog::queueAnswer(typed);
        child<QPushButton>(&dialog, "cmdOK")->click();
    }

private slots:
    // A failed check here makes Qt Test skip the test functions, so they can rely on m_form and
    // m_db being set.
    void initTestCase()
    {
        m_form = new Form1;
        QVERIFY(m_form->startup());
        m_db = m_form->database();
        QVERIFY(m_db);
        fillSentExportFixture(*m_db);
    }

    void cleanupTestCase() { delete m_form; }

    // Qt Test calls this before every data row as well as every plain test, so counts of boxes and
    // requests start from zero each time.
    void init()
    {
        MessageBox::clear();
        cCommonDialog::clearTestState();
    }

    // The two rows cover both starting states: a search text preselects the search option, an
    // empty one leaves neither option chosen.
    void loadsWithTheSearchText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("fattura") << "fattura";
        QTest::newRow("empty") << "";
    }

    void loadsWithTheSearchText()
    {
        QFETCH(QString, text);
        frmexportInviatiCSV dialog(*m_form, text);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Crea il file csv"));
        QCOMPARE(child<QLabel>(&dialog, "lblTitle")->text(), QStringLiteral("Esporta file CSV"));
        QCOMPARE(dialog.size(), QSize(296, 378));
        // The bar stays hidden until an export begins.
        QVERIFY(!dialog.progbar()->isVisible());
        QComboBox *type = dialog.cmbmsgType();
        QVERIFY(!type->isEditable());
        QCOMPARE(type->count(), 5);
        QCOMPARE(type->currentIndex(), 0);
        QCOMPARE(type->itemText(0), QStringLiteral("TUTTI I MESSAGGI"));
        QCOMPARE(type->itemText(4), QStringLiteral("MESSAGGI VOCALI"));
        QVERIFY(!dialog.all_opt()->isChecked());
        QCOMPARE(dialog.ricerca_opt()->isChecked(), !text.isEmpty());
        QCOMPARE(dialog.txtricerca()->text(), text);
        // The box can be edited just when the search option is on, and its background has to show
        // the same state: white when enabled, grey when disabled.
        QCOMPARE(dialog.txtricerca()->isEnabled(), !text.isEmpty());
        QCOMPARE(base(dialog.txtricerca()), text.isEmpty() ? QColor(224, 224, 224) : QColor(Qt::white));
        // Focus starts on the first option and chooses nothing.
        QCOMPARE(dialog.focusWidget(), static_cast<QWidget *>(dialog.all_opt()));
        QVERIFY(!dialog.all_opt()->isChecked());

        // Top to bottom, each whole within the dialog and none cut: the search
        // option and its text, the box, the other option and its text, the
        // type's label and the type box, then the two buttons.
        QLabel *ricercaText
            = labelWithText(&dialog,
                            QStringLiteral("Esporta solo i messaggi inviati relativi al seguente campo di ricerca:"));
        QLabel *allText = labelWithText(&dialog, QStringLiteral("Esporta i messaggi inviati  incondizionatamente."));
        QLabel *typeLabel = child<QLabel>(&dialog, "inviati_lbl");
        QCOMPARE(typeLabel->text(), QStringLiteral("Selezionare il tipo dei messaggi da esportare."));
        const QList<QWidget *>
            shown{dialog.ricerca_opt(), ricercaText, dialog.txtricerca(), dialog.all_opt(), allText, typeLabel, type};
        // The object name is the failure message, so the log tells which widget of the list is
        // hidden or sticks out.
        for (QWidget *widget : shown) {
            QVERIFY2(widget->isVisible(), qPrintable(widget->objectName()));
            QVERIFY2(dialog.rect().contains(onDialog(&dialog, widget)), qPrintable(widget->objectName()));
        }
        // heightForWidth() is the height the wrapped text needs at the label's present width. A
        // smaller label would cut off its last line.
        for (QLabel *label : {ricercaText, allText, typeLabel})
            QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
        // QRect::bottom() is top + height - 1, so neighbours that merely touch still pass: a label
        // at 0 with height 20 has bottom 19, and the box may start at 20.
        QVERIFY(onDialog(&dialog, ricercaText).bottom() < onDialog(&dialog, dialog.txtricerca()).top());
        QVERIFY(onDialog(&dialog, dialog.txtricerca()).bottom() < onDialog(&dialog, allText).top());
        QVERIFY(onDialog(&dialog, allText).bottom() < onDialog(&dialog, typeLabel).top());
        QVERIFY(onDialog(&dialog, typeLabel).bottom() < onDialog(&dialog, type).top());
        // The option texts are separate labels, so their alignment with the radio buttons is
        // checked on its own.
        QCOMPARE(onDialog(&dialog, dialog.ricerca_opt()).top(), onDialog(&dialog, ricercaText).top());
        QCOMPARE(onDialog(&dialog, dialog.all_opt()).top(), onDialog(&dialog, allText).top());
        for (const char *name : {"Button_Annulla", "cmdOK"}) {
            QPushButton *button = child<QPushButton>(&dialog, name);
            QVERIFY(button->isVisible());
            QVERIFY(onDialog(&dialog, button).top() > onDialog(&dialog, type).bottom());
            QVERIFY(dialog.rect().contains(onDialog(&dialog, button)));
        }
        QVERIFY(onDialog(&dialog, child<QPushButton>(&dialog, "Button_Annulla")).right()
                < onDialog(&dialog, child<QPushButton>(&dialog, "cmdOK")).left());

        // The type's label is white, and reads at least 4.5:1 against what is behind it.
        QVERIFY(typeLabel->autoFillBackground());
        QCOMPARE(typeLabel->palette().color(QPalette::WindowText), QColor(Qt::white));
        const double ratio
            = contrast(typeLabel->palette().color(QPalette::WindowText), typeLabel->palette().color(QPalette::Window));
        QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
    }

    // Walks one dialog through a chain of states: search preselected, whole export chosen, search
    // chosen through its label, text typed, search clicked again. Each step starts from the state
    // the one before it left.
    void optionClicksEmptyTheBox()
    {
        frmexportInviatiCSV dialog(*m_form, QStringLiteral("fattura"));
        dialog.show();
        dialog.all_opt()->click();
        QVERIFY(dialog.all_opt()->isChecked());
        QCOMPARE(dialog.txtricerca()->text(), QString());
        QVERIFY(!dialog.txtricerca()->isEnabled());
        QCOMPARE(base(dialog.txtricerca()), QColor(224, 224, 224));

        // The option's text is clickable too.
        QLabel *ricercaText = nullptr;
        for (QLabel *label : dialog.findChildren<QLabel *>()) {
            if (label->text()
                == QStringLiteral("Esporta solo i messaggi inviati relativi al seguente campo di ricerca:"))
                ricercaText = label;
        }
        QVERIFY(ricercaText);
        QTest::mouseClick(ricercaText, Qt::LeftButton);
        QVERIFY(dialog.ricerca_opt()->isChecked());
        QVERIFY(dialog.txtricerca()->isEnabled());
        QCOMPARE(base(dialog.txtricerca()), QColor(Qt::white));
        // Typed as key events because setText() would succeed on a disabled box too and prove
        // nothing about the user's access to it.
        QTest::keyClicks(dialog.txtricerca(), QStringLiteral("Rossi"));
        QCOMPARE(dialog.txtricerca()->text(), QStringLiteral("Rossi"));
        // Clicking the chosen option again starts it over.
        dialog.ricerca_opt()->click();
        QVERIFY(dialog.ricerca_opt()->isChecked());
        QCOMPARE(dialog.txtricerca()->text(), QString());
    }

    void cancelWritesNothing()
    {
        frmexportInviatiCSV dialog(*m_form, QStringLiteral("fattura"));
        dialog.show();
        child<QPushButton>(&dialog, "Button_Annulla")->click();
        // Rejected is also the result a QDialog has before it is closed, so the visibility check
        // on the next line is what shows that the button really closed it.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        QVERIFY(cCommonDialog::requests().isEmpty());
        QVERIFY(MessageBox::shown().isEmpty());
    }

    // With an empty search text neither option is preselected. Ok then still opens the save
    // dialog, but the chosen name leads to no file, no message and no closing.
    void okWithoutAnOptionOnlyAsksForTheFile()
    {
        frmexportInviatiCSV dialog(*m_form, QString());
        dialog.show();
        const QString path = freshFolder() + QStringLiteral("/nulla.csv");
        runOk(dialog, 1, nullptr, path);
        QCOMPARE(cCommonDialog::requests().size(), 1);
        const cCommonDialog::Request r = cCommonDialog::requests().first();
        QVERIFY(r.save);
        QCOMPARE(r.title, QStringLiteral("Scegliere il nome ed il percorso del file CSV da salvare"));
        QCOMPARE(r.filter, QStringLiteral("CSV (Comma Separate Value) (*.csv)|*.csv"));
        QCOMPARE(r.filterIndex, 1);
        QCOMPARE(r.flags, 6146);
        QCOMPARE(r.filename, QStringLiteral("esportaInviati.csv"));
        QVERIFY(!QFile::exists(path));
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(dialog.isVisible());

        // Nor is replacing a file asked about that would not be written.
        const QString existing = freshFolder() + QStringLiteral("/nulla.csv");
        QVERIFY(writeFile(existing, "vecchio\r\n"));
        // Cutting the last 4 characters removes ".csv", so the typed name meets the existing file
        // only once the extension has been added back.
        runOk(dialog, 1, nullptr, existing.chopped(4));
        // Two, because requests pile up within a test; they are cleared only in init().
        QCOMPARE(cCommonDialog::requests().size(), 2);
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(readFile(existing), QByteArray("vecchio\r\n"));
        QVERIFY(dialog.isVisible());

        // A cancelled save dialog likewise.
        dialog.all_opt()->click();
        // The option was clicked just above, so none is passed here. The empty answer alone must
        // stop the export.
        runOk(dialog, 1, nullptr, QString());
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(dialog.isVisible());
    }

    // Pairs what is typed with the name expected on disk. The comparison is case-sensitive, so
    // "rapporto.CSV" gains a second extension. A dot in a folder name does not count as an
    // extension, and a file called just "csv" is kept as it is.
    void extensionRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("upper case") << "rapporto.CSV"
                                    << "rapporto.CSV.csv";
        QTest::newRow("csv") << "rapporto.csv"
                             << "rapporto.csv";
        QTest::newRow("none") << "rapporto"
                              << "rapporto.csv";
        QTest::newRow("dotted folder") << "dati.2008/rapporto"
                                       << "dati.2008/rapporto.csv";
        QTest::newRow("name csv") << "csv"
                                  << "csv";
    }

    void extensionRule()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        const QString folder = freshFolder();
        // Needed by the dotted folder row, whose export would otherwise have no directory to write
        // into.
        QDir(folder).mkpath(QStringLiteral("dati.2008"));
        frmexportInviatiCSV dialog(*m_form, QString());
        dialog.show();
        // Type 2 is the fax entry, hence the fax golden file. The file's content is the same for
        // every row; just its name varies.
        runOk(dialog, 2, "all_opt", folder + QLatin1Char('/') + typed);
        QCOMPARE(boxTexts(), QStringList{QStringLiteral("Esporta file CSV: Operazione eseguita con successo")});
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Information);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const QString path = folder + QLatin1Char('/') + written;
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        QCOMPARE(readFile(path), readFile(QFINDTESTDATA("golden/fax.csv")));
    }

    // The position of a key in the array is the index in the type box, so the two orders must stay
    // in step. Index 1 with the search option, for instance, is "sms search" and expects
    // sms_search.csv, while without it the file is sms.csv.
    void eachChoiceWritesItsOwnHeader_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<QString>("golden");
        const char *keys[] = {"all", "sms", "fax", "posta", "voce"};
        for (int i = 0; i < 5; ++i) {
            const QString key = QString::fromLatin1(keys[i]);
            QTest::newRow(qPrintable(key + QStringLiteral(" search")))
                << i << true << key + QStringLiteral("_search.csv");
            QTest::newRow(qPrintable(key + QStringLiteral(" all"))) << i << false << key + QStringLiteral(".csv");
        }
    }

    void eachChoiceWritesItsOwnHeader()
    {
        QFETCH(int, type);
        QFETCH(bool, filtered);
        QFETCH(QString, golden);
        frmexportInviatiCSV dialog(*m_form, QString());
        dialog.show();
        const QString path = freshFolder() + QStringLiteral("/esportaInviati.csv");
        // An empty search exports what the whole export does, under the search's header.
        runOk(dialog, type, filtered ? "ricerca_opt" : "all_opt", path);
        QCOMPARE(boxTexts(),
                 QStringList{filtered
                                 ? QStringLiteral("Esporta file CSV: Esportazione con ricerca eseguita con successo")
                                 : QStringLiteral("Esporta file CSV: Operazione eseguita con successo")});
        const QByteArray expected = readFile(QFINDTESTDATA(QStringLiteral("golden/") + golden));
        // Compared before the whole file so that a wrong header fails by itself, with a short
        // message.
        QCOMPARE(firstLine(readFile(path)), firstLine(expected));
        QCOMPARE(readFile(path), expected);
        // The dialog has closed after its success, so isVisible() would be false for any child.
        // isVisibleTo() ignores that and tells whether the bar itself was shown.
        QVERIFY(dialog.progbar()->isVisibleTo(&dialog));
    }

    // The dialog opens with one text and gets another before Ok. The row found must belong to the
    // later one, so the text passed to the constructor is just a starting value. No option is
    // passed because a non-empty text has already chosen the search.
    void searchTextIsReadAtOk()
    {
        frmexportInviatiCSV dialog(*m_form, QStringLiteral("POSTA"));
        dialog.show();
        dialog.txtricerca()->setText(QStringLiteral("l'anno"));
        const QString path = freshFolder() + QStringLiteral("/ricerca.csv");
        runOk(dialog, 1, nullptr, path);
        const QList<QByteArray> lines = readFile(path).split('\n');
        QCOMPARE(lines.size(), 3); // header, one row, nothing after the last CR LF
        QVERIFY(lines.at(1).startsWith("\"SMS\";\"SMSPlus\";;\"Auguri per l'anno nuovo\""));
        // one row: the bar's text is that of its only row
        QCOMPARE(dialog.progbar()->format(), QStringLiteral("Esportazione a CVS - 0%"));
        QCOMPARE(dialog.progbar()->maximum(), 1);
    }

    void replacingAnExistingFileIsAsked()
    {
        const QString folder = freshFolder();
        const QString target = folder + QStringLiteral("/rapporto.csv");
        QVERIFY(writeFile(target, "vecchio\r\n"));
        frmexportInviatiCSV dialog(*m_form, QString());
        dialog.show();
        // Queued ahead because the question appears, and is answered, while runOk() is still
        // inside the click.
        MessageBox::preAnswer(QMessageBox::No);
        runOk(dialog, 1, "all_opt", folder + QStringLiteral("/rapporto"));
        // The name was typed without an extension, yet the question shows it with one: existence
        // is checked on the completed name. The path is shown with the platform's own separators.
        QCOMPARE(boxTexts(), QStringList{QStringLiteral("Esporta file CSV: Il file %1 esiste già.\r\nSostituirlo?")
                                             .arg(QDir::toNativeSeparators(target))});
        QCOMPARE(readFile(target), QByteArray("vecchio\r\n"));
        QVERIFY(dialog.isVisible());

        // Drops the first question from the record, so the count below covers the second attempt
        // alone: the question again, then the success message.
        MessageBox::clear();
        MessageBox::preAnswer(QMessageBox::Yes);
        runOk(dialog, 1, "all_opt", folder + QStringLiteral("/rapporto"));
        QCOMPARE(MessageBox::shown().size(), 2);
        QCOMPARE(MessageBox::shown().at(1).text, QStringLiteral("Operazione eseguita con successo"));
        QCOMPARE(readFile(target), readFile(QFINDTESTDATA("golden/sms.csv")));
        QVERIFY(!dialog.isVisible());
    }

    // One row makes reading fail and the other makes writing fail. Only the start of the message
    // is fixed, since the rest depends on the system or the database engine.
    void failuresAreShownAndKeepTheDialog_data()
    {
        QTest::addColumn<bool>("renameArchive");
        QTest::addColumn<QString>("textStart");
        QTest::newRow("unreadable archive") << true << "Impossibile leggere l'archivio dei messaggi inviati.\r\n";
        QTest::newRow("path under a plain file") << false << "Impossibile scrivere il file ";
    }

    void failuresAreShownAndKeepTheDialog()
    {
        QFETCH(bool, renameArchive);
        QFETCH(QString, textStart);
        const QString folder = freshFolder();
        const QString existing = folder + QStringLiteral("/esistente.csv");
        QVERIFY(writeFile(existing, "vecchio\r\n"));
        // A plain file cannot act as a folder, so a path beneath esistente.csv cannot be created
        // on any platform. The reading failure aims at the existing file itself, to show that it
        // survives.
        const QString path = renameArchive ? existing : existing + QStringLiteral("/dentro.csv");

        frmexportInviatiCSV dialog(*m_form, QStringLiteral("fattura"));
        dialog.show();
        if (renameArchive)
            QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE MessaggiInviati RENAME TO MessaggiInviatiAltrove")));
        runOk(dialog, 0, nullptr, path);
        // Put back before any check on the outcome: a failing check returns from the function at
        // once, and the later tests would then find the shared database without its table.
        if (renameArchive)
            QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE MessaggiInviatiAltrove RENAME TO MessaggiInviati")));

        // Exactly one box, so an unreadable archive is reported without first asking about
        // replacing the file, even though the target exists.
        QCOMPARE(MessageBox::shown().size(), 1);
        const MessageBox::Shown box = MessageBox::shown().first();
        QCOMPARE(box.title, QStringLiteral("Operazione non eseguita"));
        QCOMPARE(box.icon, MessageBox::Critical);
        QVERIFY2(box.text.startsWith(textStart), qPrintable(box.text));
        QVERIFY(box.text.size() > textStart.size() + 2); // the system's or the engine's own words follow
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(readFile(existing), QByteArray("vecchio\r\n"));
        // The old file has to be alone in the folder, so a failed export may not leave a partial
        // or temporary file beside it.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("esistente.csv")});
    }

    void sentPageExportsItsSearchAsSms()
    {
        m_form->MostraFrame(QStringLiteral("INVIATI"));
        auto *page = m_form->page<FrameINVIATI>();
        QVERIFY(page);
        page->ArchMessaggiInviati_txtricerca()->setText(QStringLiteral("fattura"));
        // Read after the search text is set, so the equal count at the end shows that the export
        // itself leaves the page's list alone.
        const int rowsBefore = page->model()->rowCount();
        QVERIFY(rowsBefore > 0);

        const QString path = freshFolder() + QStringLiteral("/esportaInviati.csv");
        QString seenText;
        bool seenModal = false;
        {
            // Set up before the click because the dialog is modal: click() returns only after it
            // has closed, so the lambda has to operate it in the meantime.
            const auto exporting = whenShown<frmexportInviatiCSV>(QStringLiteral("frmexportInviatiCSV"),
                                                                  [&](frmexportInviatiCSV *dialog) {
                                                                      // What the dialog shows is copied out here, since it
                                                                      // no longer exists when the checks run.
                                                                      seenModal = dialog->isModal();
                                                                      seenText = dialog->txtricerca()->text();
                                                                      dialog->cmbmsgType()->setCurrentIndex(1); // SMS
                                                                      cCommonDialog::queueAnswer(path);
                                                                      child<QPushButton>(dialog, "cmdOK")->click();
                                                                  });
            child<QPushButton>(page, "inviati_btn_escsv")->click();
        }

        QVERIFY(seenModal);
        QCOMPARE(seenText, QStringLiteral("fattura"));
        QCOMPARE(boxTexts(),
                 QStringList{QStringLiteral("Esporta file CSV: Esportazione con ricerca eseguita con successo")});
        const QList<QByteArray> lines = readFile(path).split('\n');
        // Splitting at LF leaves the CR on each line, while firstLine() keeps both. Dropping one
        // byte from the expected header makes the two ends equal.
        QCOMPARE(lines.first(), firstLine(readFile(QFINDTESTDATA("golden/sms.csv"))).chopped(1));
        QCOMPARE(lines.size(), 4); // header, the one SMS holding "fattura" (its text spans two lines), end
        QVERIFY(lines.at(1).startsWith("\"SMS\";\"SMSNormal\";\"Negozio\";\"Ciao Mario,\r"));
        QCOMPARE(page->ArchMessaggiInviati_txtricerca()->text(), QStringLiteral("fattura"));
        QCOMPARE(page->model()->rowCount(), rowsBefore);
        QCOMPARE(m_form->currentPage(), static_cast<Page *>(page));
        // The dialog must not stay behind as a child of the form, or one more would gather with
        // each export.
        QVERIFY(!m_form->findChild<frmexportInviatiCSV *>());
    }
};

REVO_TEST_MAIN(ExportDialogTest)
#include "tst_exportdialog.moc"
