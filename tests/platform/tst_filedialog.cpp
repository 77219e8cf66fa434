/*
 * Tests the file chooser used for attachments, from the filter text to the chosen path, and the
 * rule that turns two grid clicks into an opening. Most chooser checks run in a test mode where
 * queued answers replace the user; one switches that mode off and inspects the real QFileDialog
 * through a handler. The click rule is driven from a table of click sequences, with one expected
 * result per click.
 */
#include "TestMain.h"

#include "app/AppState.h"
#include "app/GridClick.h"
#include "compose/Attachments.h"
#include "platform/FileFilter.h"
#include "platform/ui/cCommonDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

Q_DECLARE_METATYPE(QList<FileType>)

namespace {
struct Click {
    int row;
    int column;
    bool heading;
    bool right; // a right click: the rule is not applied
};
} // namespace
Q_DECLARE_METATYPE(QList<Click>)

class FileDialogTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Runs before each test and each data row, so queued answers and recorded requests do not
    // carry over.
    void init() { cCommonDialog::clearTestState(); }

    void attachmentFilterOffersTenTypes()
    {
        const QList<FileType> types = parseFileFilter(Attachments::dialogFilter());
        QCOMPARE(Attachments::dialogFilter().size(), 431);
        QCOMPARE(types.size(), 10);
        QCOMPARE(types.first().description, QStringLiteral("All Files (*.*)"));
        QCOMPARE(types.first().patterns, QStringList{QStringLiteral("*")});
        // The semicolons stay in the description, while the pattern part of the same type is split
        // into four entries.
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
        QCOMPARE(shifted.size(), 2);
        QCOMPARE(shifted.at(0).description, QStringLiteral("Note"));
        QCOMPARE(shifted.at(0).patterns, QStringList{QStringLiteral("testo")});
        QCOMPARE(shifted.at(1).description, QStringLiteral("*.txt"));
        QCOMPARE(shifted.at(1).patterns, QStringList{QStringLiteral("Tutti")});
    }

    void answersNameTheTypeLeftSelected()
    {
        cCommonDialog d;
        d.Filter = Attachments::dialogFilter();
        d.FilterIndex = 1;
        d.flags = Attachments::DialogFlags;
        const QString path = m_dir.filePath(QStringLiteral("scan.pdf"));
        // The answer carries the path and the type left selected, so FilterIndex goes from 1 to 4.
        // Filter then holds just that type's description and pattern with a null character between
        // them, which is why the full filter is assigned again before the next call.
        cCommonDialog::queueAnswer(path, 4);
        d.ShowOpen();
        QCOMPARE(d.Filename, path);
        QCOMPARE(d.FilterIndex, 4);
        QCOMPARE(d.Filter, QStringLiteral("Adobe PDF") + QChar(0) + QStringLiteral("*.pdf"));

        // The next chooser that sets no name proposes the last path.
        d.Filter = Attachments::dialogFilter();
        // An answer without a path acts as a cancel. CancelError is not set yet, so the call
        // returns normally with Filename, Filter and flags cleared, while FilterIndex keeps the 4
        // from the previous answer.
        cCommonDialog::queueAnswer(QString());
        d.ShowOpen();
        QCOMPARE(cCommonDialog::requests().last().filename, path);
        QCOMPARE(d.Filename, QString());
        QCOMPARE(d.Filter, QString());
        QCOMPARE(d.flags, 0);
        QCOMPARE(d.FilterIndex, 4);

        // No answer is queued for this call, which also counts as a cancel. With CancelError set
        // it has to arrive as an exception, and QFAIL is reached if the call returns.
        d.CancelError = true;
        try {
            d.ShowOpen();
            QFAIL("a cancelled dialog with CancelError raises");
        } catch (const CommonDialogError &e) {
            QCOMPARE(e.number, 20001);
            QCOMPARE(e.description, QStringLiteral("User selected cancel."));
        }
    }

    void flagsSetTheRealDialog_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("fileMode");
        // Compared for the save rows alone; the value in the open rows has no effect.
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
        // Outside test mode a real QFileDialog is built, which is what the handler below receives.
        cCommonDialog::setTestMode(false);
        cCommonDialog d;
        d.DialogTitle = QStringLiteral("Scegliere il file da allegare");
        d.Filter = Attachments::dialogFilter();
        d.flags = flags;
        // No row expects Directory, so a handler that is not called shows up as a wrong mode.
        QFileDialog::FileMode mode = QFileDialog::Directory;
        bool confirms = false;
        QString title;
        cCommonDialog::setShownHandler([&](QFileDialog *dialog) {
            mode = dialog->fileMode();
            confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            title = dialog->windowTitle();
            // Closes the dialog from inside the handler; without it the call would wait for a
            // user.
            dialog->reject();
        });
        if (save)
            d.ShowSave();
        else
            d.ShowOpen();
        // The handler refers to local variables and must be gone before they are. Both settings
        // are put back ahead of the comparisons, because a failing comparison returns from the
        // function at once.
        cCommonDialog::setShownHandler({});
        cCommonDialog::setTestMode(true);
        QTEST(int(mode), "fileMode");
        if (save)
            QTEST(confirms, "confirmsOverwrite");
        QCOMPARE(title, QStringLiteral("Scegliere il file da allegare"));
        QCOMPARE(d.Filename, QString());
    }

    void secondClickRule_data()
    {
        QTest::addColumn<QList<Click>>("clicks");
        QTest::addColumn<QList<bool>>("opens");
        QTest::newRow("same cell twice") << QList<Click>{{1, 1, false, false}, {1, 1, false, false}}
                                         << QList<bool>{false, true};
        // The click on (2,1) breaks the pair begun at (1,1) but does not begin a new one. The
        // third click therefore counts as a first click, and the fourth one opens.
        QTest::newRow("another cell, then two more")
            << QList<Click>{{1, 1, false, false}, {2, 1, false, false}, {2, 1, false, false}, {2, 1, false, false}}
            << QList<bool>{false, false, false, true};
        QTest::newRow("a heading") << QList<Click>{{3, 1, true, false}, {3, 1, true, false}}
                                   << QList<bool>{false, false};
        // Rows and columns only: a pair may start in one list and end in another.
        QTest::newRow("a pair across lists")
            << QList<Click>{{2, 1, false, false}, {2, 1, false, false}} << QList<bool>{false, true};
        // The right click at (5,1) does not reach the rule, so the click at (1,1) is still
        // remembered and the third click completes the pair.
        QTest::newRow("a right click between")
            << QList<Click>{{1, 1, false, false}, {5, 1, false, true}, {1, 1, false, false}}
            << QList<bool>{false, false, true};
    }

    void secondClickRule()
    {
        QFETCH(QList<Click>, clicks);
        QFETCH(QList<bool>, opens);
        // Carries the remembered cell from one click to the next; a new one for each data row
        // starts without an earlier click.
        AppState state;
        QList<bool> got;
        for (const Click &c : clicks) {
            if (c.right) {
                // Keeps the results in step with the clicks, since the lists are compared entry by
                // entry.
                got << false;
                continue;
            }
            got << IsGridDoubleClick(state, c.row, c.column, c.heading);
        }
        QCOMPARE(got, opens);
    }
};

REVO_TEST_MAIN(FileDialogTest)
#include "tst_filedialog.moc"
