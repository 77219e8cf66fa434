/*
 * Checks what clicks, context menus and deletions do to rows of the queue and sent grids, and how
 * a stored message is reopened in its compose page and sent again. Most tests insert rows, show a
 * page so that it reads them, simulate the mouse, and then look at the current page, the recorded
 * menus and message boxes, and the tables. Menu choices and answers are set beforehand, because
 * nobody is there to give them. Before each test the message and contact tables are emptied and
 * the click state is reset, so the tests here do not build on each other's rows.
 */
#include "FixedClock.h"
#include "MainWindowFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestRows.h"

#include "app/ui/Form1.h"
#include "archive/MessageListModel.h"
#include "archive/ui/FrameINVIATI.h"
#include "archive/ui/FrameUSCITA.h"
#include "archive/ui/MessageGridView.h"
#include "archive/ui/ReopenMessage.h"
#include "common/GridRoles.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PopupMenu.h"
#include "compose/ui/AttachmentList.h"
#include "compose/ui/FrameFAX.h"
#include "compose/ui/FramePOSTA.h"
#include "compose/ui/FrameSMS.h"
#include "compose/ui/NumberRecipientGrid.h"
#include "compose/ui/NumberRecipientModel.h"
#include "compose/ui/PostalRecipientModel.h"
#include "store/Database.h"
#include "store/QueueRepository.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Finds a descendant by object name and type, and ends the run if there is none, so the result can
// be used directly. Any QObject may be the parent.
template <typename T> T *child(QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// Asked before selected rows are deleted, on either page. Deleting everything has its own wording,
// different for each table.
const QString Question = QStringLiteral("Sei sicuro di voler cancellare questi invii?\r\n"
                                        "Dopo la cancellazione NON sarà più possibile recuperali");

} // namespace

class RowActionsTest : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;
    // Removes its directory and the document in it when the test object is destroyed.
    QTemporaryDir m_files;
    QString m_document;

    // The window's own database, so the tests and the pages work on the same tables. Usable only
    // after m_main.start() has succeeded.
    Database &db() { return *m_main->database(); }
    AppState &state() { return m_main->state(); }
    FrameUSCITA *queuePage() { return m_main.page<FrameUSCITA>(); }
    FrameINVIATI *sentPage() { return m_main.page<FrameINVIATI>(); }
    FrameSMS *smsPage() { return m_main.page<FrameSMS>(); }
    // Object name of the page on screen, or an empty string when there is none; comparisons then
    // fail instead of crashing.
    QString current() { return m_main->currentPage() ? m_main->currentPage()->objectName() : QString(); }

    qint64 count(const char *table)
    {
        // A table name cannot be bound as a parameter and is joined into the SQL text, so pass
        // nothing but literals here.
        return db().scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).value().toLongLong();
    }
    QString column(const char *table, qint64 id, const char *name)
    {
        // The names are spliced in and the ID is bound. If no row has that ID the result is an
        // empty string, which the deletion tests use as proof that a row is gone.
        return db()
            .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(QLatin1String(name), QLatin1String(table)),
                    {id})
            .value()
            .toString();
    }

    // The grid row of a message (or of the heading before it, with `heading`).
    static int rowOf(MessageGridView *grid, qint64 id)
    {
        // Goes by the ID role and returns the first match. The ID is that of the table the grid
        // shows, so the same number may stand for different messages in the two grids.
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            if (grid->model()->index(r, 0).data(GridRoles::IdRole).toLongLong() == id)
                return r;
        }
        // qFatal ends the program; the return below it merely gives the function a value on every
        // path.
        qFatal("no row for %lld", id);
        return -1;
    }

    // Sends a press and a release to the middle of a cell. The viewport gets them, because that is
    // where an item view receives its mouse events. A failing QVERIFY in here marks the test as
    // failed but returns only from this helper.
    static void click(MessageGridView *grid, int row, int column, Qt::MouseButton button = Qt::LeftButton)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QVERIFY(cell.isValid());
        QTest::mouseClick(grid->viewport(), button, {}, cell.center());
    }

    // Sets the selection through the model, so no mouse event is produced and the counted clicks
    // stay as they are.
    static void select(MessageGridView *grid, const QList<int> &rows)
    {
        grid->clearSelection();
        // Each index is widened to its full row, and without a Clear flag the rows add up.
        for (int r : rows)
            grid->selectionModel()->select(grid->model()->index(r, 1),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Switching to the page makes it read the table, so insert the rows before calling this. The
    // same goes for showSent().
    MessageGridView *showQueue()
    {
        m_main->MostraFrame(QStringLiteral("USCITA"));
        return queuePage()->ArchMessaggi_Grid();
    }
    MessageGridView *showSent()
    {
        m_main->MostraFrame(QStringLiteral("INVIATI"));
        return sentPage()->ArchMessaggiInviati_Grid();
    }

    // Stores an SMS that is complete enough to be reopened and sent. Several numbers are passed as
    // one string, separated by semicolons.
    qint64 queuedSms(const QString &text, const QString &numbers = QStringLiteral("+393330000001"))
    {
        QStringList ids;
        // Contact IDs run parallel to the numbers, so there is one "0" for each: a text with two
        // semicolons holds three numbers and gives "0;0;0".
        for (int i = 0; i < numbers.count(QLatin1Char(';')) + 1; ++i)
            ids << QStringLiteral("0");
        // The delivery time is written day first and the queueing time year first.
        return insertRow(db(), "MessaggiDaInviare",
                         {{"tipomessaggio", "SMS"},
                          {"SMSqualita", "SMSNormal"},
                          {"SMSmittente", "Calvento"},
                          {"SMSmessaggio", text},
                          {"SMSdestinatario", numbers},
                          {"IDUtente", ids.join(';')},
                          {"DeliveryTime", "17/12/2026 10:30:00"},
                          {"dtcoda", "2026/12/16 09:00:00"}});
    }
    // The archive's counterpart of queuedSms(), with one number, another quality, a sending time
    // and a result. The sending time is five seconds after the delivery time, which lets a test
    // tell which of them a page shows.
    qint64 sentSms(const QString &text, const QString &risultato = QStringLiteral("OK - +393330000001"))
    {
        return insertRow(db(), "MessaggiInviati",
                         {{"tipomessaggio", "SMS"},
                          {"SMSqualita", "SMSFast"},
                          {"SMSmittente", "Calvento"},
                          {"SMSmessaggio", text},
                          {"SMSdestinatario", "+393330000001"},
                          {"IDUtente", "0"},
                          {"DeliveryTime", "17/12/2026 10:30:00"},
                          {"dtcoda", "2026/12/16 09:00:00"},
                          {"dtinvio", "2026/12/17 10:30:05"},
                          {"risultato", risultato}});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_main.start());
        m_main->show();
        // Clicks and rendered pictures need a window that is really on screen, so the tests wait
        // for that once.
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        // A small file that really exists, for the fax and letter tests to attach. QFile closes it
        // at the end of this function, which also writes out what is buffered.
        m_document = m_files.filePath(QStringLiteral("documento.pdf"));
        QFile file(m_document);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
    }

    // Resets everything a test may leave behind, even one that stopped halfway at a failed check.
    void init()
    {
        MessageBox::clear();
        PopupMenu::clear();
        // Must come before the tables are emptied: a trigger left over from
        // aRefusedRowOfTheThirdBatchKeepsTheWholeArchive would refuse that very deletion.
        QVERIFY(db().exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.refuse_delete")));
        QVERIFY(emptyTables(db(), {"MessaggiDaInviare", "MessaggiInviati", "Rubrica"}));
        // The click state belongs to the application, not to a grid. A single click left over from
        // one test would turn the first click of the next into the second of a pair.
        state().GridClickCount = 0;
        state().LastClickRow = 0;
        state().LastClickCol = 0;
        state().isResending = false;
        // Starts on a neutral page, so that a later check of the current page cannot pass just
        // because nothing happened.
        m_main->MostraFrame(QStringLiteral("HOME"));
    }

    // ---- The click rule as the grids feed it ----

    void secondClickOnTheSameCellOpens()
    {
        const qint64 id = queuedSms(QStringLiteral("primo"));
        MessageGridView *grid = showQueue();
        const int row = rowOf(grid, id);
        // The first click is only remembered and leaves the page as it is.
        click(grid, row, 2);
        QCOMPARE(current(), QStringLiteral("FrameUSCITA"));
        // A middle click counts like any other button but the right one.
        click(grid, row, 2, Qt::MiddleButton);
        QCOMPARE(current(), QStringLiteral("FrameSMS"));
        // The compose page remembers which row it was opened from, and from which table; sending
        // depends on both.
        QCOMPARE(child<QLabel>(smsPage(), "InviaSMS_IDmsgInUscita_lbl")->text(), QString::number(id));
        QCOMPARE(smsPage()->reopenedFrom(), StoredOrigin::Queue);
    }

    void clicksPairUpWhateverCellsTheyHit()
    {
        const qint64 a = queuedSms(QStringLiteral("primo"));
        const qint64 b = queuedSms(QStringLiteral("secondo"));
        MessageGridView *grid = showQueue();
        // Clicks are counted in twos. The second hits another cell, so it opens nothing, yet it
        // still uses up the pair.
        click(grid, rowOf(grid, a), 2);
        click(grid, rowOf(grid, b), 2); // second of a pair, other cell
        QCOMPARE(current(), QStringLiteral("FrameUSCITA"));
        click(grid, rowOf(grid, b), 2); // starts a new pair
        QCOMPARE(current(), QStringLiteral("FrameUSCITA"));
        // A right click is no click of the rule.
        PopupMenu::preChoose(QString());
        click(grid, rowOf(grid, b), 2, Qt::RightButton);
        QCOMPARE(current(), QStringLiteral("FrameUSCITA"));
        click(grid, rowOf(grid, b), 2); // closes it on the same cell
        QCOMPARE(current(), QStringLiteral("FrameSMS"));
        QCOMPARE(child<QLabel>(smsPage(), "InviaSMS_IDmsgInUscita_lbl")->text(), QString::number(b));
    }

    void aHeadingOpensNothingAndLeavesTheStatusBox()
    {
        const qint64 id = sentSms(QStringLiteral("ciao"));
        MessageGridView *grid = showSent();
        auto *status = sentPage()->lblInviatiMsgStatus();
        status->setPlainText(QStringLiteral("prima"));
        // There is one message, so the row above it is the heading of its group; the next check
        // makes sure of that.
        const int heading = rowOf(grid, id) - 1;
        QVERIFY(grid->model()->index(heading, 1).data(GridRoles::GroupHeaderRole).toBool());
        // Two clicks on one cell would open a message row. On a heading they must neither open
        // anything nor touch the status text.
        click(grid, heading, 1);
        click(grid, heading, 1);
        QCOMPARE(current(), QStringLiteral("FrameINVIATI"));
        QCOMPARE(status->toPlainText(), QStringLiteral("prima"));
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void aPairMayStartOnTheQueueAndEndOnTheArchive()
    {
        // Gives the queue a message in row 1, the same position the archived one takes in its own
        // grid.
        queuedSms(QStringLiteral("in coda"));
        const qint64 sent = sentSms(QStringLiteral("inviato"));
        MessageGridView *queue = showQueue();
        // Both grids feed the same click state, which records a row and a column but not which
        // grid they belong to.
        click(queue, 1, 1);
        MessageGridView *archive = showSent();
        // Makes sure that row 1 is the message here too; the pair only closes on the same row and
        // column.
        QCOMPARE(rowOf(archive, sent), 1);
        click(archive, 1, 1);
        QCOMPARE(current(), QStringLiteral("FrameSMS"));
        // The message opens from the grid that got the second click, hence as a sent one to be
        // sent again.
        QVERIFY(state().isResending);
        QCOMPARE(child<QLabel>(smsPage(), "InviaSMS_IDmsgInUscita_lbl")->text(), QString::number(sent));
        QCOMPARE(smsPage()->reopenedFrom(), StoredOrigin::Archive);
    }

    // ---- Menus ----

    void menusOfBothGrids_data()
    {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<int>("selected"); // message rows; -1: one message and its heading
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("captions");
        // The queue offers the same entries for one row as for several.
        const QStringList queueKeys{"ModificaRiga", "CancellaRiga", "DeleteAll"};
        const QStringList queueCaptions{"&Modifica", "&Elimina", "E&limina tutti"};
        QTest::newRow("queue, one row") << false << 1 << queueKeys << queueCaptions;
        QTest::newRow("queue, two rows") << false << 2 << queueKeys << queueCaptions;
        // The archive offers to modify only while a single row is selected, under a key of its
        // own. Its last caption also differs from the queue's by a capital letter.
        QTest::newRow("sent, one row") << true << 1 << QStringList{"ModificaInviato", "CancellaRiga", "DeleteAll"}
                                       << QStringList{"&Modifica", "&Elimina", "E&limina Tutti"};
        QTest::newRow("sent, two rows") << true << 2 << QStringList{"CancellaRiga", "DeleteAll"}
                                        << QStringList{"&Elimina", "E&limina Tutti"};
        QTest::newRow("sent, a row and its heading")
            << true << -1 << QStringList{"CancellaRiga", "DeleteAll"} << QStringList{"&Elimina", "E&limina Tutti"};
    }

    void menusOfBothGrids()
    {
        QFETCH(bool, sent);
        QFETCH(int, selected);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, captions);
        const qint64 a = sent ? sentSms(QStringLiteral("a")) : queuedSms(QStringLiteral("a"));
        const qint64 b = sent ? sentSms(QStringLiteral("b")) : queuedSms(QStringLiteral("b"));
        MessageGridView *grid = sent ? showSent() : showQueue();
        QList<int> rows{rowOf(grid, a)};
        if (selected == 2)
            rows << rowOf(grid, b);
        if (selected == -1)
            rows << rowOf(grid, a) - 1;
        // Selected before the right click, which must leave this selection alone.
        select(grid, rows);
        // Compared twice below: neither the right click nor the menu key may count towards a pair
        // of clicks.
        const int before = state().GridClickCount;
        click(grid, rowOf(grid, a), 2, Qt::RightButton);
        // The recorded menu is checked by name, action keys and captions, all in the order in
        // which they were offered.
        QCOMPARE(PopupMenu::shown().size(), 1);
        QCOMPARE(PopupMenu::shown().at(0).menu,
                 sent ? QStringLiteral("ArchMessaggiInviati_Grid_menu") : QStringLiteral("ArchMessaggi_Grid_menu"));
        QCOMPARE(PopupMenu::shown().at(0).actions, keys);
        QCOMPARE(PopupMenu::shown().at(0).captions, captions);
        QCOMPARE(state().GridClickCount, before);
        QCOMPARE(grid->selectedRowCount(), selected == 1 ? 1 : 2);

        // The mouse's own context-menu event opens nothing more: the menu
        // came with the release.
        QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(1, 1), QCursor::pos());
        QApplication::sendEvent(grid->viewport(), &mouse);
        QCOMPARE(PopupMenu::shown().size(), 1);
        // The window system sends the menu key as a keyboard context-menu
        // event to the focus widget: the same menu.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(1, 1), QCursor::pos());
        QApplication::sendEvent(grid, &key);
        QCOMPARE(PopupMenu::shown().size(), 2);
        QCOMPARE(PopupMenu::shown().at(1).actions, keys);
        QCOMPARE(state().GridClickCount, before);
    }

    void modifyOnTheSentMenuReopensTheCurrentRow()
    {
        // A second message, so that the test can tell whether the right one was opened.
        sentSms(QStringLiteral("a"));
        const qint64 b = sentSms(QStringLiteral("b"));
        MessageGridView *grid = showSent();
        select(grid, {rowOf(grid, b)});
        // Raised by hand to show that opening the message lowers it again.
        state().DoNotRemoveAttachments = true;
        // Decides in advance what the next menu returns, so the click below runs the action
        // without waiting for a user.
        PopupMenu::preChoose(QStringLiteral("ModificaInviato"));
        click(grid, rowOf(grid, b), 3, Qt::RightButton);
        QVERIFY(!state().DoNotRemoveAttachments);
        QVERIFY(state().isResending);
        QCOMPARE(current(), QStringLiteral("FrameSMS"));
        QCOMPARE(child<QPlainTextEdit>(smsPage(), "InviaSMS_Messaggio_tbx")->toPlainText(), QStringLiteral("b"));
    }

    void menusActOnASearchResult()
    {
        const qint64 keep = sentSms(QStringLiteral("fattura"));
        const qint64 gone = sentSms(QStringLiteral("saluti"));
        MessageGridView *grid = showSent();
        child<QLineEdit>(sentPage(), "ArchMessaggiInviati_txtricerca")->setText(QStringLiteral("saluti"));
        sentPage()->ArchMessaggiInviati_btncerca_Click();
        // One hit and its heading; the other message is filtered out at this point.
        QCOMPARE(grid->model()->rowCount(), 2);
        // A marker text: if the deletion or the right click wrote to the status box, it would be
        // gone.
        sentPage()->lblInviatiMsgStatus()->setPlainText(QStringLiteral("stato"));
        select(grid, {rowOf(grid, gone)});
        PopupMenu::preChoose(QStringLiteral("CancellaRiga"));
        MessageBox::preAnswer(QMessageBox::Ok);
        // The press and release of a right click: the status box stays.
        click(grid, rowOf(grid, gone), 2, Qt::RightButton);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().at(0).text, Question);
        QCOMPARE(MessageBox::shown().at(0).title, QStringLiteral("Richiesta Conferma Cancellazione"));
        QCOMPARE(MessageBox::shown().at(0).icon, MessageBox::NoIcon);
        QCOMPARE(count("MessaggiInviati"), qint64(1));
        // Refilled with the whole archive; search text and status box kept.
        QCOMPARE(rowOf(grid, keep), 1);
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(child<QLineEdit>(sentPage(), "ArchMessaggiInviati_txtricerca")->text(), QStringLiteral("saluti"));
        QCOMPARE(sentPage()->lblInviatiMsgStatus()->toPlainText(), QStringLiteral("stato"));
    }

    // ---- The status box ----

    void aClickShowsEachAnswerOnItsOwnLine()
    {
        // One result can hold an answer for each recipient, divided by a vertical bar. The dashes
        // belong to the answers.
        const qint64 id
            = sentSms(QStringLiteral("ciao"), QStringLiteral("OK - +39111|KO - Numero errato - +39222|OK - +39333"));
        MessageGridView *grid = showSent();
        state().DoNotRemoveAttachments = true;
        // Press and release are sent apart, so that the check between them shows the flag going
        // down with the press already.
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(rowOf(grid, id), 2)).center());
        QVERIFY(!state().DoNotRemoveAttachments);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {},
                            grid->visualRect(grid->model()->index(rowOf(grid, id), 2)).center());
        // Each bar becomes a line break and the text between stays untouched, so three answers
        // give three lines.
        QCOMPARE(sentPage()->lblInviatiMsgStatus()->toPlainText(),
                 QStringLiteral("OK - +39111\nKO - Numero errato - +39222\nOK - +39333"));
    }

    // A click first reads the message's result. When that read fails, the click must leave no
    // trace apart from the error.
    void aFailedStatusReadShowsTheErrorAndChangesNothing()
    {
        const qint64 id = sentSms(QStringLiteral("ciao"));
        MessageGridView *grid = showSent();
        sentPage()->lblInviatiMsgStatus()->setPlainText(QStringLiteral("prima"));
        // Done after the page is shown: the list is already there, and just the read caused by the
        // click fails.
        QVERIFY(db().exec(QStringLiteral("ALTER TABLE MessaggiInviati RENAME TO Altrove")));
        click(grid, rowOf(grid, id), 2);
        click(grid, rowOf(grid, id), 2);
        // Put back before any check, because a failing check would leave the function with the
        // table still renamed.
        QVERIFY(db().exec(QStringLiteral("ALTER TABLE Altrove RENAME TO MessaggiInviati")));
        // One error for each click, since both of them tried to read.
        QCOMPARE(MessageBox::shown().size(), 2);
        QCOMPARE(MessageBox::shown().at(0).title, QStringLiteral("Errore"));
        QVERIFY(MessageBox::shown().at(0).text.contains(QLatin1String("MessaggiInviati")));
        QCOMPARE(sentPage()->lblInviatiMsgStatus()->toPlainText(), QStringLiteral("prima"));
        QCOMPARE(current(), QStringLiteral("FrameINVIATI"));
        // Failed clicks are not counted. Otherwise the second one would have closed a pair and
        // opened the message.
        QCOMPARE(state().GridClickCount, 0);
    }

    // ---- Deletions ----

    void deletingTwoOfFiveQueuedMessages()
    {
        QList<qint64> ids;
        for (int i = 0; i < 5; ++i)
            ids << queuedSms(QStringLiteral("m%1").arg(i));
        MessageGridView *grid = showQueue();
        // Two rows that do not touch, so that deleting a continuous range between them would be
        // noticed.
        select(grid, {rowOf(grid, ids[1]), rowOf(grid, ids[3])});
        PopupMenu::preChoose(QStringLiteral("CancellaRiga"));
        MessageBox::preAnswer(QMessageBox::Ok);
        // The click falls on one of the selected rows, and the action applies to the whole
        // selection.
        click(grid, rowOf(grid, ids[3]), 2, Qt::RightButton);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().at(0).text, Question);
        QCOMPARE(MessageBox::shown().at(0).title, QStringLiteral("Richiesta Conferma"));
        QCOMPARE(MessageBox::shown().at(0).icon, MessageBox::NoIcon);
        QCOMPARE(count("MessaggiDaInviare"), qint64(3));
        QCOMPARE(grid->model()->rowCount(), 4); // heading and three
        QCOMPARE(current(), QStringLiteral("FrameUSCITA"));
    }

    void deleteAllQuestions_data()
    {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("question");
        // The questions differ only in naming messages still to be sent or already sent.
        QTest::newRow("queue") << false
                               << "Sei sicuro di voler cancellare TUTTI i messaggi da inviare?\r\n"
                                  "Non sarà più possibile recuperarli.";
        QTest::newRow("archive") << true
                                 << "Sei sicuro di voler cancellare TUTTI i messaggi inviati?\r\n"
                                    "Non sarà più possibile recuperarli.";
    }

    void deleteAllQuestions()
    {
        QFETCH(bool, sent);
        QFETCH(QString, question);
        for (int i = 0; i < 3; ++i)
            sent ? sentSms(QStringLiteral("s")) : queuedSms(QStringLiteral("q"));
        const char *table = sent ? "MessaggiInviati" : "MessaggiDaInviare";
        MessageGridView *grid = sent ? showSent() : showQueue();
        // One row is selected just to open the menu; deleting everything takes no notice of the
        // selection.
        select(grid, {1});
        PopupMenu::preChoose(QStringLiteral("DeleteAll"));
        // Refused first: the three rows and the heading above them have to stay.
        MessageBox::preAnswer(QMessageBox::Cancel);
        click(grid, 1, 2, Qt::RightButton);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().at(0).text, question);
        QCOMPARE(MessageBox::shown().at(0).title, QStringLiteral("Richiesta Conferma Cancellazione"));
        QCOMPARE(MessageBox::shown().at(0).icon, MessageBox::Warning);
        QCOMPARE(count(table), qint64(3));
        QCOMPARE(grid->model()->rowCount(), 4);

        MessageBox::preAnswer(QMessageBox::Ok);
        // Called directly this time. The question is asked inside the method, so it needs an
        // answer here as well.
        sent ? sentPage()->CancellaTuttiInviati() : queuePage()->CancellaTuttiDaInviare();
        QCOMPARE(count(table), qint64(0));
        Page *page = m_main->currentPage();
        // An empty table brings back the page's note, which shows that the page was refreshed
        // after the deletion.
        QVERIFY(!child<QLabel>(page, sent ? "FrameINVIATINoMsg" : "FrameUSCITANoMsg")->isHidden());
    }

    // A deletion of many rows has to be all or nothing: a refusal in a later batch must undo the
    // earlier ones too.
    void aRefusedRowOfTheThirdBatchKeepsTheWholeArchive()
    {
        // One transaction for all the inserts; committing each of the 2000 rows on its own would
        // be far slower.
        Transaction tx(db());
        QList<qint64> ids;
        for (int i = 0; i < 2000; ++i)
            ids << sentSms(QStringLiteral("m"));
        QVERIFY(tx.commit());
        // Refuses to delete one row well into the list, with a text the test can recognise. Being
        // a TEMP trigger, it belongs to the connection and stays active until init() drops it.
        QVERIFY(db().exec(QStringLiteral("CREATE TEMP TRIGGER refuse_delete BEFORE DELETE ON MessaggiInviati "
                                         "WHEN OLD.ID = %1 BEGIN SELECT RAISE(ABORT, 'riga protetta'); END")
                              .arg(ids.at(1100))));
        showSent();
        MessageBox::preAnswer(QMessageBox::Ok);
        // Called with the IDs directly, so no selection of 2000 rows is needed.
        sentPage()->DeleteSentMessages(ids);
        // The question comes first and the error second.
        QCOMPARE(MessageBox::shown().size(), 2);
        QCOMPARE(MessageBox::shown().at(1).title, QStringLiteral("Errore"));
        QVERIFY(MessageBox::shown().at(1).text.contains(QLatin1String("riga protetta")));
        // All rows are back, including those that came before the refused one.
        QCOMPARE(count("MessaggiInviati"), qint64(2000));
    }

    // ---- Long lists: rows read as they come on screen ----

    void selectionsOfALongListDeleteExactlyTheirRows_data()
    {
        QTest::addColumn<bool>("sent");
        QTest::newRow("queue") << false;
        QTest::newRow("archive") << true;
    }
    void selectionsOfALongListDeleteExactlyTheirRows()
    {
        QFETCH(bool, sent);
        const char *table = sent ? "MessaggiInviati" : "MessaggiDaInviare";
        QList<qint64> ids;
        {
            // The inner block ends the transaction object before the page reads the rows.
            Transaction tx(db());
            for (int i = 0; i < 300; ++i)
                ids << (sent ? sentSms(QStringLiteral("m%1").arg(i)) : queuedSms(QStringLiteral("m%1").arg(i)));
            QVERIFY(tx.commit());
        }
        MessageGridView *grid = sent ? showSent() : showQueue();
        // All rows are counted at once, 300 and a heading, even if their texts are read later.
        QCOMPARE(grid->model()->rowCount(), 301);

        // The end of the list: the last rows show their own messages.
        grid->scrollToBottom();
        // Painting makes the grid ask for the rows now in view at the end of the list.
        QVERIFY(!grid->grab().isNull());
        const int first = sent ? 300 : 1; // newest first on the archive
        const int last = sent ? 1 : 300;
        // ids holds the rows from oldest to newest. The archive turns that order round, so its
        // oldest message is in row 300 and its newest in row 1.
        QCOMPARE(grid->model()->index(first, 0).data().toString(), QString::number(ids.first()));
        QCOMPARE(grid->model()->index(last, 0).data().toString(), QString::number(ids.last()));
        // The message text is in column 4 of the archive and in column 3 of the queue. A row from
        // the middle has to show its own text, not that of a neighbour.
        QCOMPARE(grid->model()->index(rowOf(grid, ids.at(150)), sent ? 4 : 3).data().toString(),
                 QStringLiteral("m150"));

        // A range far from the first rows.
        QList<int> rows{rowOf(grid, ids.at(10)), rowOf(grid, ids.at(11)), rowOf(grid, ids.at(12))};
        select(grid, rows);
        // Checked before anything is deleted: the selection has to turn into exactly these three
        // IDs.
        QCOMPARE(grid->selectedMessageIds().size(), 3);
        PopupMenu::preChoose(QStringLiteral("CancellaRiga"));
        MessageBox::preAnswer(QMessageBox::Ok);
        // The middle one of the three, in either sort order.
        click(grid, rows.at(1), 2, Qt::RightButton);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(count(table), qint64(297));
        // An empty string means that no row has this ID any more; the count alone would not show
        // which rows went.
        for (int i : {10, 11, 12})
            QCOMPARE(column(table, ids.at(i), "ID"), QString());
        // The 297 messages left and the heading.
        QCOMPARE(grid->model()->rowCount(), 298);

        // Every row: the keyboard's select-all, then "&Elimina".
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        // Selecting all takes in the heading too, so there is one more row than there are IDs: 298
        // against 297.
        QCOMPARE(grid->selectedRowCount(), 298);
        QCOMPARE(grid->selectedMessageIds().size(), 297);
        PopupMenu::preChoose(QStringLiteral("CancellaRiga"));
        MessageBox::preAnswer(QMessageBox::Ok);
        click(grid, 1, 2, Qt::RightButton);
        // The record was not cleared in between: one question from the first deletion, one from
        // this.
        QCOMPARE(MessageBox::shown().size(), 2);
        QCOMPARE(count(table), qint64(0));
        QVERIFY(!child<QLabel>(m_main->currentPage(), sent ? "FrameINVIATINoMsg" : "FrameUSCITANoMsg")->isHidden());
    }

    void aBlockThatCannotBeReadShowsTheErrorOnce()
    {
        {
            Transaction tx(db());
            for (int i = 0; i < 300; ++i)
                sentSms(QStringLiteral("m%1").arg(i));
            QVERIFY(tx.commit());
        }
        // Shown while the table can still be read, so the number of rows and the first texts are
        // already there.
        MessageGridView *grid = showSent();
        QVERIFY(db().exec(QStringLiteral("ALTER TABLE MessaggiInviati RENAME TO Altrove")));
        // Brings rows on screen whose texts have not been read yet, which now fails.
        grid->scrollToBottom();
        QVERIFY(!grid->grab().isNull());
        // The second picture paints the same rows again; the error must not appear once more for
        // them.
        QVERIFY(!grid->grab().isNull());
        QVERIFY(db().exec(QStringLiteral("ALTER TABLE Altrove RENAME TO MessaggiInviati")));
        // Handles what the painting may have left in the event queue, so that a box raised from
        // there is counted as well.
        QCoreApplication::processEvents();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().at(0).title, QStringLiteral("Errore"));
        QVERIFY(MessageBox::shown().at(0).text.contains(QLatin1String("MessaggiInviati")));
        // The rows of that block show empty; the first ones as they were.
        QVERIFY(grid->model()->index(300, 4).data().toString().isEmpty());
        QCOMPARE(grid->model()->index(1, 4).data().toString(), QStringLiteral("m299"));
        QCOMPARE(current(), QStringLiteral("FrameINVIATI"));
    }

    // ---- Reopening ----

    void resentSmsIsQueuedAgainAndTheArchiveStays()
    {
        // Holds the present time fixed while this object lives, so the date picker can be compared
        // exactly.
        FixedClock clock;
        // The text is stored with its ampersand escaped. It has to show as a plain "&" in the
        // editor and be escaped again when it is queued.
        const qint64 id
            = sentSms(QStringLiteral("Ciao &amp; arrivederci"), QStringLiteral("OK - +39111|OK - +39222|OK - +39333"));
        MessageGridView *grid = showSent();
        // The first click fills the status box and the second, on the same cell, opens the
        // message.
        click(grid, rowOf(grid, id), 3);
        QCOMPARE(sentPage()->lblInviatiMsgStatus()->toPlainText().split(QLatin1Char('\n')).size(), 3);
        click(grid, rowOf(grid, id), 3);
        QCOMPARE(current(), QStringLiteral("FrameSMS"));
        FrameSMS *sms = smsPage();
        // The heading gives the stored delivery time, 10:30:00, and not the sending time, which is
        // five seconds later.
        QCOMPARE(child<QLabel>(sms, "Intestazioni_4")->text(),
                 QStringLiteral("Data spedizione (Già inviato il 17/12/2026 alle ore 10:30:00)"));
        QCOMPARE(child<QComboBox>(sms, "InviaSMS_TipoMessaggio_combo")->currentText(), QStringLiteral("SMS Fast"));
        QCOMPARE(child<QPlainTextEdit>(sms, "InviaSMS_Messaggio_tbx")->toPlainText(),
                 QStringLiteral("Ciao & arrivederci"));
        // One recipient, though the result lists three answers: recipients are taken from the
        // stored numbers, never from the result.
        QCOMPARE(sms->recipientModel()->rowCount(), 1);
        // A message sent again starts from the present time, since its stored delivery time
        // belongs to the first sending.
        QCOMPARE(child<QDateTimeEdit>(sms, "Invia_SMS_DateTimePicker")->dateTime(), FixedClock::defaultTime());

        // Sending an archived message again asks first; the answer is set ahead of the click.
        MessageBox::preAnswer(QMessageBox::Yes);
        child<QPushButton>(sms, "InviaSMS_Invio_btn")->click();
        QCOMPARE(MessageBox::shown().size(), 2);
        QCOMPARE(MessageBox::shown().at(0).text, QStringLiteral("Volete rispedire questo SMS?"));
        QCOMPARE(MessageBox::shown().at(1).text, QStringLiteral("Messaggi accodati per l'invio."));
        // A new queue row is written and the archived row is left as it was, text included.
        QCOMPARE(count("MessaggiDaInviare"), qint64(1));
        QCOMPARE(count("MessaggiInviati"), qint64(1));
        QCOMPARE(column("MessaggiInviati", id, "SMSmessaggio"), QStringLiteral("Ciao &amp; arrivederci"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT SMSmessaggio FROM MessaggiDaInviare")).value().toString(),
                 QStringLiteral("Ciao &amp; arrivederci"));
        QCOMPARE(current(), QStringLiteral("FrameUSCITA"));
        QVERIFY(!state().isResending);

        // The next new SMS has the page's own heading again.
        m_main->navigationItemClicked(QStringLiteral("SMS"));
        QCOMPARE(child<QLabel>(sms, "Intestazioni_4")->text(), QStringLiteral("Data Spedizione"));
    }

    void queuedSmsEditedThroughTheMenuIsSavedInPlace()
    {
        // A second message that must come out untouched; it would also reveal an edit that hit the
        // wrong row.
        queuedSms(QStringLiteral("altro"));
        const qint64 id = queuedSms(QStringLiteral("prima"));
        MessageGridView *grid = showQueue();
        select(grid, {rowOf(grid, id)});
        PopupMenu::preChoose(QStringLiteral("ModificaRiga"));
        click(grid, rowOf(grid, id), 2, Qt::RightButton);
        QCOMPARE(current(), QStringLiteral("FrameSMS"));
        FrameSMS *sms = smsPage();
        QCOMPARE(child<QLabel>(sms, "Intestazioni_4")->text(), QStringLiteral("Data Spedizione"));
        // For a message still in the queue the stored delivery time is kept, unlike for one that
        // is sent again.
        QCOMPARE(child<QDateTimeEdit>(sms, "Invia_SMS_DateTimePicker")->dateTime(),
                 QDateTime(QDate(2026, 12, 17), QTime(10, 30)));
        auto *text = child<QPlainTextEdit>(sms, "InviaSMS_Messaggio_tbx");
        QCOMPARE(text->toPlainText(), QStringLiteral("prima"));
        text->setPlainText(QStringLiteral("dopo"));
        child<QPushButton>(sms, "InviaSMS_Invio_btn")->click();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().at(0).text, QStringLiteral("Messaggi accodati per l'invio."));
        // Still two rows: the edited message was rewritten under its own ID instead of being
        // added.
        QCOMPARE(count("MessaggiDaInviare"), qint64(2));
        QCOMPARE(column("MessaggiDaInviare", id, "SMSmessaggio"), QStringLiteral("dopo"));
        // After saving, the page forgets the row it came from. With the ID still there, the next
        // message could overwrite it.
        QVERIFY(child<QLabel>(smsPage(), "InviaSMS_IDmsgInUscita_lbl")->text().isEmpty());
    }

    void resendThenNavigationItemInsertsAndLeavesTheSameQueueId()
    {
        // Both tables get a row with ID 5. The compose page holds an archive ID, which must never
        // be taken for the queue row of the same number.
        insertRow(db(), "MessaggiDaInviare",
                  {{"ID", 5},
                   {"tipomessaggio", "SMS"},
                   {"SMSmessaggio", "in coda"},
                   {"SMSdestinatario", "+393330000009"},
                   {"IDUtente", "0"}});
        insertRow(db(), "MessaggiInviati",
                  {{"ID", 5},
                   {"tipomessaggio", "SMS"},
                   {"SMSmessaggio", "archiviato"},
                   {"SMSmittente", "Calvento"},
                   {"SMSqualita", "SMSNormal"},
                   {"SMSdestinatario", "+393330000001"},
                   {"IDUtente", "0"}});
        // Set by hand because ResendSentMessage() is called without the grid.
        state().isResending = true;
        ResendSentMessage(*m_main, 5);
        QCOMPARE(current(), QStringLiteral("FrameSMS"));
        // Choosing the navigation item ends the resending but leaves the 5 in the ID label, so the
        // label alone cannot tell where the message came from.
        m_main->navigationItemClicked(QStringLiteral("SMS"));
        QVERIFY(!state().isResending);
        QCOMPARE(child<QLabel>(smsPage(), "InviaSMS_IDmsgInUscita_lbl")->text(), QStringLiteral("5"));
        child<QPushButton>(smsPage(), "InviaSMS_Invio_btn")->click();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().at(0).text, QStringLiteral("Messaggi accodati per l'invio."));
        // The message was added as a new row, without the question about sending it again, and
        // queue row 5 still has its own text.
        QCOMPARE(count("MessaggiDaInviare"), qint64(2));
        QCOMPARE(column("MessaggiDaInviare", 5, "SMSmessaggio"), QStringLiteral("in coda"));
    }

    void reopenedQueuedSmsOfThirtyRecipientsRewritesItsRowAndInsertsOne()
    {
        QStringList numbers;
        // Pads the counter to two digits, so 7 ends in "07"; all numbers are different and equally
        // long.
        for (int i = 0; i < 30; ++i)
            numbers << QStringLiteral("+3933300000%1").arg(i, 2, 10, QLatin1Char('0'));
        // queuedSms() counts the semicolons, so the thirty numbers get thirty contact IDs.
        const qint64 id = queuedSms(QStringLiteral("trenta"), numbers.join(QLatin1Char(';')));
        EditQueuedMessage(*m_main, {id});
        QCOMPARE(smsPage()->recipientModel()->rowCount(), 30);
        child<QPushButton>(smsPage(), "InviaSMS_Invio_btn")->click();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(count("MessaggiDaInviare"), qint64(2));
        // The recipients do not stay in one row: the reopened row is rewritten with 21 of them,
        // and one further row is inserted.
        QCOMPARE(column("MessaggiDaInviare", id, "SMSdestinatario").split(QLatin1Char(';')).size(), 21);
    }

    void aRewriteWhoseRowIsGoneFailsAndInsertsNothing()
    {
        const qint64 id = queuedSms(QStringLiteral("prima"));
        EditQueuedMessage(*m_main, {id});
        // Takes the row away while the compose page is still holding its ID.
        QVERIFY(db().run(QStringLiteral("DELETE FROM MessaggiDaInviare WHERE ID = ?"), {id}));
        child<QPushButton>(smsPage(), "InviaSMS_Invio_btn")->click();
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY(MessageBox::shown().at(0).text.contains(QueueRepository::missingRowText()));
        // Falling back to an insert would bring a deleted message back, so the queue has to stay
        // empty.
        QCOMPARE(count("MessaggiDaInviare"), qint64(0));
    }

    void typedAmpersandsSurviveAReopen()
    {
        m_main->navigationItemClicked(QStringLiteral("SMS"));
        FrameSMS *sms = smsPage();
        // Adds a recipient the way a user does: the button, the number typed into the editor, and
        // Return to confirm it.
        child<QPushButton>(sms, "Add_user_SMS")->click();
        QLineEdit *editor = child<QLineEdit>(sms, "Invia_SMS_tbx");
        QTest::keyClicks(editor, QStringLiteral("3330000001"));
        QTest::keyClick(editor, Qt::Key_Return);
        child<QLineEdit>(sms, "InviaSMS_Mittente_tbx")->setText(QStringLiteral("A&B"));
        child<QPlainTextEdit>(sms, "InviaSMS_Messaggio_tbx")->setPlainText(QStringLiteral("x & y"));
        child<QPushButton>(sms, "InviaSMS_Invio_btn")->click();
        QCOMPARE(count("MessaggiDaInviare"), qint64(1));
        const qint64 id = db().scalar(QStringLiteral("SELECT ID FROM MessaggiDaInviare")).value().toLongLong();
        // Escaped once on the way into the table: "A&B" becomes "A&amp;B".
        QCOMPARE(column("MessaggiDaInviare", id, "SMSmittente"), QStringLiteral("A&amp;B"));

        EditQueuedMessage(*m_main, {id});
        // Reopening turns the stored form back into what was typed.
        QCOMPARE(child<QLineEdit>(sms, "InviaSMS_Mittente_tbx")->text(), QStringLiteral("A&B"));
        QCOMPARE(child<QPlainTextEdit>(sms, "InviaSMS_Messaggio_tbx")->toPlainText(), QStringLiteral("x & y"));
        child<QPushButton>(sms, "InviaSMS_Invio_btn")->click();
        QCOMPARE(count("MessaggiDaInviare"), qint64(1));
        // Escaping on saving and unescaping on opening have to cancel out. If opening left the
        // text as stored, the second save would give "A&amp;amp;B".
        QCOMPARE(column("MessaggiDaInviare", id, "SMSmittente"), QStringLiteral("A&amp;B"));
        QCOMPARE(column("MessaggiDaInviare", id, "SMSmessaggio"), QStringLiteral("x &amp; y"));
    }

    void contactRecipientsShowTheirPresentNumber()
    {
        FixedClock clock;
        const qint64 contact
            = insertRow(db(), "Rubrica",
                        {{"nome", "Mario"}, {"cognome", "Rossi"}, {"numerocellulare", "+393339999999"}});
        // The second number is linked to the contact but differs from the one the contact has now.
        const qint64 id = insertRow(db(), "MessaggiDaInviare",
                                    {{"tipomessaggio", "SMS"},
                                     {"SMSdestinatario", "+39111111111;+39222222222"},
                                     {"IDUtente", QStringLiteral("0;%1").arg(contact)}});
        // The first ID exists in no row and is passed over; the message behind the second one
        // opens.
        EditQueuedMessage(*m_main, {id + 100, id});
        NumberRecipientModel *model = smsPage()->recipientModel();
        QCOMPARE(model->rowCount(), 2);
        // The contact ID 0 means a number without a contact: the stored number is used and the
        // recipient's ID stays empty.
        QCOMPARE(model->recipient(0).number, QStringLiteral("+39111111111"));
        QVERIFY(model->recipient(0).id.isEmpty());
        QCOMPARE(model->recipient(1).id, QString::number(contact));
        QCOMPARE(model->recipient(1).name, QStringLiteral("Rossi Mario"));
        // The contact's number of today replaces the +39222222222 stored with the message.
        QCOMPARE(model->recipient(1).number, QStringLiteral("+393339999999"));
        // An empty delivery time puts the present time in the picker.
        QCOMPARE(child<QDateTimeEdit>(smsPage(), "Invia_SMS_DateTimePicker")->dateTime(), FixedClock::defaultTime());
    }

    void voiceRowsAndMissingIdsChangeNothing()
    {
        // Voice messages are stored and listed, but reopening one leads to no compose page.
        const qint64 voice
            = insertRow(db(), "MessaggiInviati", {{"tipomessaggio", "VOCE"}, {"PHONEDestinatario", "+39111"}});
        showSent();
        state().DoNotRemoveAttachments = true;
        ResendSentMessage(*m_main, voice);
        // The flag goes down even though nothing is opened.
        QVERIFY(!state().DoNotRemoveAttachments);
        // IDs that are not in the table, tried on the archive and on the queue, must change no
        // page and raise no error.
        ResendSentMessage(*m_main, voice + 50);
        EditQueuedMessage(*m_main, {voice + 50});
        QCOMPARE(current(), QStringLiteral("FrameINVIATI"));
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void sentFaxAndLetterAreQueuedAgain_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("button");
        // Each kind has its own page, question, heading and button. The letter's heading also
        // differs in wording and has no blank before the bracket.
        QTest::newRow("fax") << "FAX"
                             << "FrameFAX"
                             << "Volete rispedire questo FAX?"
                             << "Data spedizione (Già inviato il 17/12/2026 alle ore 10:30:00)"
                             << "InviaFAX_Invio_btn";
        QTest::newRow("letter") << "RACCOMANDATA"
                                << "FramePOSTA"
                                << "Volete rispedire questa lettera?"
                                << "Data spedizione/elaborazione(Già inviato il 17/12/2026 alle ore 10:30:00)"
                                << "InviaPOSTA_Invio_butt";
    }

    void sentFaxAndLetterAreQueuedAgain()
    {
        QFETCH(QString, kind);
        QFETCH(QString, page);
        QFETCH(QString, question);
        QFETCH(QString, heading);
        QFETCH(QString, button);
        const qint64 contact
            = insertRow(db(), "Rubrica", {{"nome", "Mario"}, {"cognome", "Rossi"}, {"numerofax", "+390212345678"}});
        // One row carries the columns of both kinds; its kind decides which of them are used. The
        // stored fax number is not the contact's, so the test can tell which one is shown.
        const qint64 id = insertRow(db(), "MessaggiInviati",
                                    {{"tipomessaggio", kind},
                                     {"IDUtente", QString::number(contact)},
                                     {"FAXdestinatario", "+390200000000"},
                                     {"FAXelencofiles", m_document},
                                     {"POSTAFileNamesStr", m_document},
                                     {"POSTAxmlDestinatari",
                                      "<destinatari><destinatario><nome>Anna</nome><cognome>Verdi</cognome>"
                                      "<denominazione></denominazione><indirizzo>Via Po 2</indirizzo><cap>10100</cap>"
                                      "<comune>Torino</comune><provincia>TO</provincia></destinatario></destinatari>"},
                                     {"POSTAmittenteLettera", "Bianchi"},
                                     {"POSTAindirizzoMitLettera", "Via Roma 1"},
                                     {"POSTAcapMitLettera", "00100"},
                                     {"POSTAcittaMitLettera", "Roma"},
                                     {"POSTAprovinciaMitLettera", "RM"},
                                     {"POSTAstatoMitLettera", "Italia"},
                                     {"POSTATestoLettera", "Egregio &amp; caro"},
                                     {"POSTAcolori", "NO"},
                                     {"POSTAfronteRetro", "SI"},
                                     {"DeliveryTime", "17/12/2026 10:30:00"},
                                     {"dtinvio", "2026/12/17 10:30:05"},
                                     {"risultato", "OK"}});
        // The stored sender's address stands over a reopened letter's own.
        QVERIFY(db().run(QStringLiteral("DELETE FROM DatiAmministratore")));
        QVERIFY(db().run(QStringLiteral("INSERT INTO DatiAmministratore (Mittente, Indirizzo, cap, citta, provincia, "
                                        "stato) VALUES ('Altro', 'Via Po 2', '20100', 'Milano', 'MI', 'Italia')")));
        MessageGridView *grid = showSent();
        // Two clicks on the same cell open the message, whatever its kind.
        click(grid, rowOf(grid, id), 2);
        click(grid, rowOf(grid, id), 2);
        QCOMPARE(current(), page);
        QVERIFY(state().isResending);
        QVERIFY(!state().DoNotRemoveAttachments);
        Page *shown = m_main->currentPage();
        // The heading label has a different object name on each page.
        const char *headingName = kind == QLatin1String("FAX") ? "Label2_2" : "Label3_11";
        QCOMPARE(child<QLabel>(shown, headingName)->text(), heading);
        if (kind == QLatin1String("FAX")) {
            auto *fax = qobject_cast<FrameFAX *>(shown);
            QCOMPARE(fax->attachmentList()->paths(), QStringList{m_document});
            // As with an SMS, the contact's present number wins over the one stored with the fax.
            QCOMPARE(fax->InviaFAX_destinatari_vbalGrid()->recipientModel()->recipient(0).number,
                     QStringLiteral("+390212345678"));
        } else {
            auto *letter = qobject_cast<FramePOSTA *>(shown);
            QCOMPARE(letter->recipientModel()->rowCount(), 1);
            // The recipient's XML names no state, and "Italia" is expected in its place.
            QCOMPARE(letter->recipientModel()->recipients().first().stato, QStringLiteral("Italia"));
            QCOMPARE(letter->recipientModel()->recipients().first().id, QString::number(contact));
            // The sender kept in DatiAmministratore is shown, not the "Bianchi" stored with the
            // letter.
            QCOMPARE(child<QLineEdit>(letter, "InviaPOSTA_Mittente_tbx")->text(), QStringLiteral("Altro"));
            // In contrast to an SMS, the letter's text is handed on as stored, with the ampersand
            // still escaped.
            QCOMPARE(letter->letterText(), QStringLiteral("Egregio &amp; caro"));
            // The stored "NO" for colour selects black and white, and the "SI" below selects
            // printing on both sides.
            QCOMPARE(child<QComboBox>(letter, "InviaPOSTA_coloriBn_OPT")->currentText(),
                     QStringLiteral("Bianco e nero"));
            QCOMPARE(child<QComboBox>(letter, "InviaPOSTA_fronteRetro_OPT")->currentText(),
                     QStringLiteral("Fronte/Retro"));
            QCOMPARE(child<QComboBox>(letter, "InviaPOSTA_TipoLettera_Cbox")->currentText(),
                     QStringLiteral("Raccomandata"));
        }
        MessageBox::preAnswer(QMessageBox::Yes);
        child<QPushButton>(shown, qPrintable(button))->click();
        QVERIFY(!MessageBox::shown().isEmpty());
        // Only the first and the last box are compared, so a page may show others in between.
        QCOMPARE(MessageBox::shown().first().text, question);
        QCOMPARE(MessageBox::shown().last().text, QStringLiteral("Messaggi accodati per l'invio."));
        QCOMPARE(count("MessaggiDaInviare"), qint64(1));
        QCOMPARE(count("MessaggiInviati"), qint64(1));
        // The new queue row has to keep the kind of the archived message.
        QCOMPARE(db().scalar(QStringLiteral("SELECT tipomessaggio FROM MessaggiDaInviare")).value().toString(), kind);
    }

    void aQueuedLetterWithUnreadableRecipientsSaysSo()
    {
        // The recipients' XML is malformed: its elements are never closed and a bare "<" stands
        // inside a name.
        const qint64 id = insertRow(db(), "MessaggiDaInviare",
                                    {{"tipomessaggio", "NORMALE"},
                                     {"POSTAxmlDestinatari", "<destinatari><nome>A<B"},
                                     {"IDUtente", "3"},
                                     {"POSTATestoLettera", "testo"},
                                     {"POSTAmittenteLettera", "Io"}});
        showQueue();
        EditQueuedMessage(*m_main, {id});
        QCOMPARE(current(), QStringLiteral("FramePOSTA"));
        auto *letter = qobject_cast<FramePOSTA *>(m_main->currentPage());
        // The letter still opens with its text and queue ID and just lacks recipients, so the rest
        // of it can be saved.
        QCOMPARE(letter->recipientModel()->rowCount(), 0);
        QCOMPARE(letter->letterText(), QStringLiteral("testo"));
        QCOMPARE(child<QLabel>(letter, "InviaPOSTA_IDmsgInUscita_lbl")->text(), QString::number(id));
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().at(0).title, QStringLiteral("Errore"));
        QCOMPARE(MessageBox::shown().at(0).icon, MessageBox::Warning);
        QCOMPARE(MessageBox::shown().at(0).text,
                 QStringLiteral("I destinatari della lettera non sono leggibili: la lettera è stata aperta senza "
                                "destinatari."));
    }

    void aFailedReadShowsTheErrorAndLeavesThePages()
    {
        const qint64 id = queuedSms(QStringLiteral("prima"));
        showQueue();
        // The message itself can still be read, but the contacts table cannot. That is enough to
        // stop the reopening, although this SMS is linked to no contact.
        QVERIFY(db().exec(QStringLiteral("ALTER TABLE Rubrica RENAME TO Altrove")));
        EditQueuedMessage(*m_main, {id});
        QVERIFY(db().exec(QStringLiteral("ALTER TABLE Altrove RENAME TO Rubrica")));
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().at(0).title, QStringLiteral("Errore"));
        QCOMPARE(current(), QStringLiteral("FrameUSCITA"));
        // The failure comes before the compose page is touched: no ID is set there and the queue
        // stays on screen.
        QVERIFY(child<QLabel>(smsPage(), "InviaSMS_IDmsgInUscita_lbl")->text().isEmpty());
    }
};

// As the class is declared in a .cpp file, its moc output has to be included after it.
REVO_TEST_MAIN(RowActionsTest)
#include "tst_rowactions.moc"
