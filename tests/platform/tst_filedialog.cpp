/*
 * Drives the program's file chooser, its filter parser and its attachment lists, and checks the
 * strings, flag words and opened files that come back. Chooser tests work in two ways: most queue
 * an answer and read the fields ShowOpen or ShowSave left behind, while two turn test mode off and
 * steer a real QFileDialog from a shown-handler. The click tests feed cells to IsGridDoubleClick,
 * first directly and then through two lists sharing one AppState. Queued answers, recorded
 * openings and shown menus are shared by the whole program, so init() empties them before each
 * test.
 */
#include "TestMain.h"

#include "OpenedUrls.h"

#include "app/ui/ApplicationSetup.h"
#include "common/AppState.h"
#include "common/GridClick.h"
#include "compose/Attachments.h"
#include "compose/ui/AttachmentList.h"
#include "platform/FileFilter.h"
#include "platform/ui/cCommonDialog.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>

Q_DECLARE_METATYPE(QList<FileType>)

namespace {
// One click of a secondClickRule row: the cell it lands on and whether it hit the heading.
struct Click {
    int row;
    int column;
    bool heading;
};
} // namespace
// Lets a list of clicks travel in a QVariant, as addColumn and QFETCH need. The macro specialises
// a template of the global namespace, so it stands after the unnamed namespace is closed.
Q_DECLARE_METATYPE(QList<Click>)

class FileDialogTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Makes a one-byte file in the temporary folder and returns its path. It stops the program on
    // failure because QVERIFY returns without a value and can't be used in a function that gives
    // one back. The file is closed, and so flushed, when `f` goes out of scope.
    QString writeFile(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        f.write("x");
        return path;
    }

    // Clicks the middle of column 0 in the given row. The event goes to the viewport because
    // visualRect() answers in the viewport's coordinates, which leave out the headings.
    static void clickCell(QTableView *list, int row, Qt::MouseButton button)
    {
        QTest::mouseClick(list->viewport(), button, {}, list->visualRect(list->model()->index(row, 0)).center());
    }

private slots:
    void initTestCase()
    {
        // The program's language, and Qt's own texts in it.
        setUpApplication(*qApp);
        Launcher::setTestMode(true);
    }

    // Qt Test calls this before every data row too, so a queued answer or a recorded opening can't
    // reach the next row.
    void init()
    {
        cCommonDialog::clearTestState();
        Launcher::recorded().clear();
        PopupMenu::clear();
    }

    void attachmentFilterOffersTenTypes()
    {
        const QList<FileType> types = parseFileFilter(Attachments::dialogFilter());
        // The length pins the whole filter text: a changed pattern or description shows up here
        // even when there are still ten types.
        QCOMPARE(Attachments::dialogFilter().size(), 431);
        QCOMPARE(types.size(), 10);
        QCOMPARE(types.first().description, QStringLiteral("All Files (*.*)"));
        // "*.*" turns into "*", since as a Qt wildcard it would ask for a dot and hide names
        // without an extension.
        QCOMPARE(types.first().patterns, QStringList{QStringLiteral("*")});
        // Semicolons split the patterns but not the description, which keeps the ones it has.
        QCOMPARE(types.at(6).description, QStringLiteral("Microsoft Word 97; 2000; XP; 2003"));
        QCOMPARE(types.at(6).patterns, (QStringList{QStringLiteral("*.doc"), QStringLiteral("*.rtf"),
                                                    QStringLiteral("*.wks"), QStringLiteral("*.wri")}));
        QCOMPARE(types.last().patterns.size(), 14);
    }

    void filterPiecesAreTrimmedAndColonsSeparate()
    {
        const QList<FileType> db = parseFileFilter(QStringLiteral("database.mdb | database.mdb"));
        QCOMPARE(db.size(), 1);
        QCOMPARE(db.first().description, QStringLiteral("database.mdb"));
        QCOMPARE(db.first().patterns, QStringList{QStringLiteral("database.mdb")});

        // A ":" inside a description starts a new piece: every later pair shifts.
        const QList<FileType> shifted = parseFileFilter(QStringLiteral("Note: testo|*.txt|Tutti|*.*"));
        // The text cuts into five pieces: Note, testo, *.txt, Tutti, *.*. They pair up from the
        // left, and the fifth has no partner, so two types come out.
        QCOMPARE(shifted.size(), 2);
        QCOMPARE(shifted.at(0).description, QStringLiteral("Note"));
        QCOMPARE(shifted.at(0).patterns, QStringList{QStringLiteral("testo")});
        QCOMPARE(shifted.at(1).description, QStringLiteral("*.txt"));
        QCOMPARE(shifted.at(1).patterns, QStringList{QStringLiteral("Tutti")});
    }

    // The answer's Filter is the entry as the request wrote it: blanks and
    // "*.*" as they stand, whatever the type list made of them.
    void chosenEntryKeepsItsOwnText_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("entry");
        // The character between description and patterns in the answer, where the request has a
        // bar.
        const QChar nul(0);
        QTest::newRow("every file") << Attachments::dialogFilter() << 1
                                    << QStringLiteral("All Files (*.*)") + nul + QStringLiteral("*.*");
        QTest::newRow("blanks around the bar")
            << QStringLiteral("database.mdb | database.mdb") << 1
            << QStringLiteral("database.mdb ") + nul + QStringLiteral(" database.mdb");
        QTest::newRow("the last type") << Attachments::dialogFilter() << 10
                                       << QStringLiteral("Formati grafici") + nul
                                              + QStringLiteral(
                                                  "*.bmp;*.fax;*.gif;*.ico;*.jpeg;*.jpg;*.pcd;*.pcds;*.pcx;"
                                                  "*.png;*.psd;*.tga;*.tiff;*.wmf");
        // Entries are counted after the colon has cut, from 1: position 2 is the pair made of the
        // third and fourth pieces.
        QTest::newRow("a colon cuts") << QStringLiteral("Note: testo|*.txt|Tutti|*.*") << 2
                                      << QStringLiteral("*.txt") + nul + QStringLiteral("Tutti");
        // The filter has ten types, so position 11 names none and gives an empty text rather than
        // the nearest entry.
        QTest::newRow("beyond the list") << Attachments::dialogFilter() << 11 << QString();
        QTest::newRow("no filter") << QString() << 1 << QString();
    }

    void chosenEntryKeepsItsOwnText()
    {
        QFETCH(QString, filter);
        QFETCH(int, position);
        QTEST(filterPair(filter, position), "entry");
    }

    // Each row gives the flags before the call and the word left in them after it. With the hook,
    // 0x80000 and 0x20 are added and 0x800 is dropped: 6148 is 0x1804 and comes back from an open
    // as 0x81024. A save also drops 0x1000 and adds 0x4, so 6146, which is 0x1802, becomes
    // 0x80026. The row without the hook gets its flags back unchanged.
    void returnedWordFollowsTheChooser_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("hooked");
        QTest::addColumn<int>("word");
        QTest::newRow("attachments") << false << 6148 << true << 0x81024;
        QTest::newRow("csv import") << false << 6144 << true << 0x81020;
        QTest::newRow("database location") << true << 6144 << true << 0x80024;
        QTest::newRow("csv exports") << true << 6146 << true << 0x80026;
        QTest::newRow("read-only ticked, no hook") << false << 0x1001 << false << 0x1001;
    }

    void returnedWordFollowsTheChooser()
    {
        QFETCH(bool, save);
        QFETCH(int, flags);
        QFETCH(bool, hooked);
        cCommonDialog d;
        d.Filter = Attachments::dialogFilter();
        d.flags = flags;
        d.HookDialog = hooked;
        // Nothing creates this file: a queued answer is taken as given, even in the rows whose
        // flags hold 0x1000.
        cCommonDialog::queueAnswer(m_dir.filePath(QStringLiteral("scelto.pdf")));
        if (save)
            d.ShowSave();
        else
            d.ShowOpen();
        QTEST(d.flags, "word");
        // The static function must work out the same word from the original flags, as d.flags has
        // been overwritten by now.
        QCOMPARE(cCommonDialog::returnedFlags(save, flags, hooked), d.flags);
    }

    // Follows one object through an answer, a cancel and a cancel that raises. What each call
    // leaves in the fields is what the next one starts from.
    void answersNameTheTypeLeftSelected()
    {
        cCommonDialog d;
        d.Filter = Attachments::dialogFilter();
        d.FilterIndex = 1;
        d.flags = Attachments::DialogFlags;
        d.HookDialog = true;
        const QString path = m_dir.filePath(QStringLiteral("scan.pdf"));
        // The second argument is the type left selected, counted from 1. It replaces the
        // FilterIndex of 1 set above, and Filter shrinks to that type's own entry.
        cCommonDialog::queueAnswer(path, 4);
        d.ShowOpen();
        QCOMPARE(d.Filename, path);
        QCOMPARE(d.FilterIndex, 4);
        QCOMPARE(d.Filter, QStringLiteral("Adobe PDF") + QChar(0) + QStringLiteral("*.pdf"));
        QCOMPARE(d.flags, 0x81024);

        // The next chooser that sets no name proposes the last path.
        d.Filter = Attachments::dialogFilter();
        // An empty path stands for a cancel. It clears Filename, Filter and flags but leaves
        // FilterIndex at 4, so a caller can't use the index to tell whether a file was chosen.
        cCommonDialog::queueAnswer(QString());
        d.ShowOpen();
        QCOMPARE(cCommonDialog::requests().last().filename, path);
        QCOMPARE(d.Filename, QString());
        QCOMPARE(d.Filter, QString());
        QCOMPARE(d.flags, 0);
        QCOMPARE(d.FilterIndex, 4);

        d.CancelError = true;
        try {
            // No answer is queued for this call, which counts as a cancel as well. With
            // CancelError set it must raise instead of returning.
            d.ShowOpen();
            QFAIL("a cancelled dialog with CancelError raises");
        } catch (const CommonDialogError &e) {
            QCOMPARE(e.number, 20001);
            QCOMPARE(e.description, QStringLiteral("User selected cancel."));
        }
    }

    // 0x1000 limits an open to existing files, and 0x2 makes a save ask before replacing. The last
    // column is compared for saves only, so its value in the open rows has no effect.
    void flagsSetTheRealDialog_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<bool>("confirmsOverwrite");
        QTest::newRow("open, existing only") << false << 0x1000 << int(QFileDialog::ExistingFile) << true;
        QTest::newRow("open, any name") << false << 0 << int(QFileDialog::AnyFile) << true;
        QTest::newRow("save, asks before replacing") << true << 0x2 << int(QFileDialog::AnyFile) << true;
        QTest::newRow("save, replaces silently") << true << 0 << int(QFileDialog::AnyFile) << false;
    }

    void flagsSetTheRealDialog()
    {
        QFETCH(bool, save);
        QFETCH(int, flags);
        cCommonDialog::setTestMode(false);
        cCommonDialog d;
        d.DialogTitle = QStringLiteral("Scegliere il file da allegare");
        d.Filter = Attachments::dialogFilter();
        d.flags = flags;
        // A mode no row expects, so the test fails if the handler below never runs.
        QFileDialog::FileMode mode = QFileDialog::Directory;
        bool confirms = false;
        QString title;
        cCommonDialog::setShownHandler([&](QFileDialog *dialog) {
            mode = dialog->fileMode();
            confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            title = dialog->windowTitle();
            // Closes the chooser as a cancel would; otherwise it would stay open waiting for a
            // user. This is also why Filename must be empty at the end.
            dialog->reject();
        });
        if (save)
            d.ShowSave();
        else
            d.ShowOpen();
        // The handler holds references to this function's locals, so it's removed before they go.
        // Test mode comes back before the checks because a failing check returns at once and would
        // skip it.
        cCommonDialog::setShownHandler({});
        cCommonDialog::setTestMode(true);
        QTEST(int(mode), "fileMode");
        if (save)
            QTEST(confirms, "confirmsOverwrite");
        QCOMPARE(title, QStringLiteral("Scegliere il file da allegare"));
        QCOMPARE(d.Filename, QString());
    }

    // The real chooser: the request's type and name are what the user sees,
    // the type left selected is what comes back, patterns ignore case, and
    // its columns speak Italian and show their whole headings.
    void realDialogTakesTheRequestAndAnswersWithTheChoice()
    {
        const QString scan = writeFile(QStringLiteral("SCAN.PDF"));
        const QString note = writeFile(QStringLiteral("nota.txt"));
        cCommonDialog::setTestMode(false);
        cCommonDialog d;
        d.DialogTitle = QStringLiteral("Scegliere il file da allegare");
        d.Filter = Attachments::dialogFilter();
        d.FilterIndex = 2;
        d.flags = Attachments::DialogFlags;
        d.HookDialog = true;
        d.Filename = note;
        QString preselected, proposedName, dateText;
        QStringList pdfRows;
        QList<int> cut;
        cCommonDialog::setShownHandler([&](QFileDialog *dialog) {
            const QStringList types = dialog->nameFilters();
            preselected = dialog->selectedNameFilter();
            proposedName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
            // The names count from 0 and FilterIndex from 1, so entry 3 is the type that comes
            // back as 4.
            dialog->selectNameFilter(types.value(3));
            auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            const auto rows = [view] {
                QStringList names;
                for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
                    names << view->model()->index(r, 0, view->rootIndex()).data().toString();
                return names;
            };
            // Qt fills the file list in the background, so the rows are polled until they settle.
            // Only SCAN.PDF may remain: "*.pdf" has to match capitals and nota.txt has to drop
            // out.
            QTRY_COMPARE(rows(), QStringList{QStringLiteral("SCAN.PDF")});
            pdfRows = rows();
            dateText = view->model()->index(0, 3, view->rootIndex()).data().toString();
            QHeaderView *header = view->header();
            // Collects the columns too narrow for their heading. Column 3, the date, must also fit
            // the text of its first row, so a cut column of either kind leaves `cut` non-empty.
            for (int section = 0; section < 4; ++section) {
                if (header->sectionSize(section) < header->sectionSizeHint(section))
                    cut << section;
            }
            if (header->sectionSize(3) < header->fontMetrics().horizontalAdvance(dateText))
                cut << 3;
            // The user types the name over the proposed one, and presses Ok.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            // The proposed nota.txt is still in the box and would otherwise mix with the typed
            // name.
            name->clear();
            QTest::keyClicks(name, QStringLiteral("SCAN.PDF"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        d.ShowOpen();
        cCommonDialog::setShownHandler({});
        cCommonDialog::setTestMode(true);

        QVERIFY2(preselected.startsWith(QStringLiteral("Formati CAD")), qPrintable(preselected));
        QCOMPARE(proposedName, QStringLiteral("nota.txt"));
        QCOMPARE(pdfRows, QStringList{QStringLiteral("SCAN.PDF")});
        QCOMPARE(d.Filename, scan);
        QCOMPARE(d.FilterIndex, 4);
        QCOMPARE(d.Filter, QStringLiteral("Adobe PDF") + QChar(0) + QStringLiteral("*.pdf"));
        QCOMPARE(d.flags, 0x81024);
        // The expected date is built from an explicit Italian locale, so the result doesn't depend
        // on the language of the machine running the test.
        const QLocale italian(QLocale::Italian, QLocale::Italy);
        const QDateTime modified = QFileInfo(scan).lastModified();
        QCOMPARE(dateText, italian.toString(modified, QStringLiteral("dd MMM yyyy HH:mm")));
        QVERIFY2(dateText.contains(italian.monthName(modified.date().month(), QLocale::ShortFormat)),
                 qPrintable(dateText));
        QCOMPARE(cut, QList<int>());
    }

    void secondClickRule_data()
    {
        QTest::addColumn<QList<Click>>("clicks");
        QTest::addColumn<QList<bool>>("opens");
        QTest::newRow("same cell twice") << QList<Click>{{1, 1, false}, {1, 1, false}} << QList<bool>{false, true};
        // A click on another cell only ends the open pair. Here the first click on row 2 closes
        // the one begun on row 1, the second starts a new pair and the third completes it.
        QTest::newRow("another cell, then two more")
            << QList<Click>{{1, 1, false}, {2, 1, false}, {2, 1, false}, {2, 1, false}}
            << QList<bool>{false, false, false, true};
        QTest::newRow("a heading") << QList<Click>{{3, 1, true}, {3, 1, true}} << QList<bool>{false, false};
        QTest::newRow("the pair ends, a third click starts anew")
            << QList<Click>{{1, 1, false}, {1, 1, false}, {1, 1, false}} << QList<bool>{false, true, false};
    }

    void secondClickRule()
    {
        QFETCH(QList<Click>, clicks);
        QFETCH(QList<bool>, opens);
        // One state for the whole row: it carries the pending cell from click to click, and a
        // fresh one per row keeps rows apart.
        AppState state;
        QList<bool> got;
        for (const Click &c : clicks)
            got << IsGridDoubleClick(state, c.row, c.column, c.heading);
        QCOMPARE(got, opens);
    }

    // Real attachment lists sharing the main window's click state: a right
    // click (its menu shown and dismissed) leaves a pair open, and a pair
    // begun in one list ends in the other.
    void rightClickBetweenAndPairsAcrossLists()
    {
        const QString first = writeFile(QStringLiteral("primo.pdf"));
        const QString second = writeFile(QStringLiteral("secondo.pdf"));
        AppState state;
        // Declared before the lists, which are its children but live on the stack. They're
        // destroyed first and detach themselves, so the window never tries to delete them.
        QWidget window;
        AttachmentList fax(
            QStringLiteral("fax"), QStringLiteral("fax_menu"), state, [] { return true; }, &window);
        AttachmentList letter(
            QStringLiteral("lettera"), QStringLiteral("lettera_menu"), state, [] { return true; }, &window);
        letter.move(0, 200);
        fax.setPaths({first});
        letter.setPaths({second});
        window.resize(500, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        clickCell(&fax, 0, Qt::LeftButton);
        // The menu opens, yet the pending left click survives, so the next left click on the cell
        // completes the pair.
        clickCell(&fax, 0, Qt::RightButton);
        QCOMPARE(PopupMenu::shown().size(), 1);
        QVERIFY(openedUrls().isEmpty());
        clickCell(&fax, 0, Qt::LeftButton);
        QCOMPARE(openedUrls(), QList<QUrl>{QUrl::fromLocalFile(first)});

        // The pair above is complete, so the click on `fax` below starts a new one. Clearing the
        // records leaves only what that pair opens.
        Launcher::recorded().clear();
        clickCell(&fax, 0, Qt::LeftButton);
        // The shared state compares row and column, not the list, so cell 0 here matches cell 0 of
        // `fax`. The file opened belongs to the list that got the second click.
        clickCell(&letter, 0, Qt::LeftButton);
        QCOMPARE(openedUrls(), QList<QUrl>{QUrl::fromLocalFile(second)});
    }
};

REVO_TEST_MAIN(FileDialogTest)
#include "tst_filedialog.moc"
