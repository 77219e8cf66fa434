/*
 * Drives the SMS compose page, together with the contact form and the contact picker that feed it,
 * by clicking and typing into real widgets over a test database. The checks look at what the user
 * would see and at the rows that land in MessaggiDaInviare. One main window is started once and
 * shared; init() empties both tables and returns to HOME before each test. Some tests use the
 * window's own pages, others build a page on the stack to get one in its first state. Message
 * boxes and popup menus are recorded rather than answered by hand, so an answer has to be queued
 * before the click that opens them.
 */
#include "ActiveWindow.h"
#include "FixedClock.h"
#include "MainWindowFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "WhenShown.h"

#include "addressbook/ui/AggiungiDestinatariDaRubrica.h"
#include "addressbook/ui/FrameNUOVOCONTATTO.h"
#include "addressbook/ui/InviaMessaggio.h"
#include "app/ui/Form1.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PopupMenu.h"
#include "compose/ui/FrameSMS.h"
#include "compose/ui/NumberRecipientModel.h"
#include "store/Database.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

// Qt Test runs each private slot as a test, apart from the reserved ones: initTestCase() runs once
// at the start, init() before every test and every data row, and a slot ending in _data supplies
// the rows for its namesake. Pages of m_main keep their state between tests unless something
// resets it.
class SmsPageTest : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;

    // Goes through the window, so it can be used only once initTestCase() has started m_main.
    Database &db() { return *m_main->database(); }

    // Looks through all descendants for an object of type T with this object name. A missing one
    // ends the whole run through qFatal() instead of failing one test, which is why callers use
    // the result without a null check. T may be any QObject class, so actions can be fetched as
    // well as widgets.
    template <typename T> static T *child(QObject *parent, const char *name)
    {
        T *w = parent->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no child %s", name);
        return w;
    }

    // Adds a contact the way a user does and returns its ID, or -1 when the last message box is
    // not the success text. The ID is read back as max(ID), which names the new row as long as IDs
    // grow with every insert. Callers that need only the row to exist ignore the result.
    qint64 createContactThroughForm(const QString &nome, const QString &cognome, const QString &cell)
    {
        FrameNUOVOCONTATTO &form = *m_main.page<FrameNUOVOCONTATTO>();
        m_main->MostraFrame(QStringLiteral("NUOVOCONTATTO"));
        // The form is a shared page and keyClicks() adds to whatever a box already holds, so the
        // boxes have to be emptied before typing.
        form.clearBoxes();
        form.prepareAndShow();
        QTest::keyClicks(child<QLineEdit>(&form, "NuovoContatto_Nome_tbx"), nome);
        QTest::keyClicks(child<QLineEdit>(&form, "NuovoContatto_Cognome_tbx"), cognome);
        QTest::keyClicks(child<QLineEdit>(&form, "NuovoContatto_Cellulare_tbx"), cell);
        // Cleared right before the click, so that last() below cannot be a box left from an
        // earlier contact.
        MessageBox::clear();
        child<QPushButton>(&form, "NuovoContatto_Inserisci_btn")->click();
        // The empty test has to come first: last() must not be called on an empty list.
        if (MessageBox::shown().isEmpty()
            || MessageBox::shown().last().text != QLatin1String("Contatto inserito correttamente"))
            return -1;
        return db().scalar(QStringLiteral("SELECT max(ID) FROM Rubrica")).value().toLongLong();
    }

    // Counts the whole table. init() empties it, so 0 means that the running test has queued
    // nothing.
    int queueCount() { return db().scalar(QStringLiteral("SELECT count(*) FROM MessaggiDaInviare")).value().toInt(); }

    // Adds a recipient row by hand and commits it with Enter. The editor opens with "+39" already
    // in it, so pass the number without the prefix: "3391234567" ends up as "+393391234567".
    void typeNumber(FrameSMS &sms, const QString &digits)
    {
        child<QPushButton>(&sms, "Add_user_SMS")->click();
        QLineEdit *editor = child<QLineEdit>(&sms, "Invia_SMS_tbx");
        QTest::keyClicks(editor, digits);
        QTest::keyClick(editor, Qt::Key_Return);
    }

private slots:
    // The window has to be shown here because isVisible() on a child is true only when all its
    // ancestors are shown too, and several tests rely on that.
    void initTestCase()
    {
        QVERIFY(m_main.start());
        m_main->show();
    }

    // Brings shared state back to a known point. A temporary trigger lives as long as the database
    // connection, so the one made by the database failure test would otherwise break later
    // inserts. Some tests end with isResending still true. Going to HOME makes the next
    // MostraFrame("SMS") a new visit, which starts with an empty grid.
    void init()
    {
        MessageBox::clear();
        QVERIFY(db().exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.fail_insert")));
        QVERIFY(emptyTables(db(), {"MessaggiDaInviare", "Rubrica"}));
        m_main->state().isResending = false;
        m_main->MostraFrame(QStringLiteral("HOME"));
    }

    // Follows the whole path of a message: a contact chosen in the picker and a number typed by
    // hand become two grid rows, then one single row in the queue.
    void contactPickedAndNumberTypedAreQueuedTogether()
    {
        const qint64 id = createContactThroughForm(QStringLiteral("Mario"), QStringLiteral("Rossi"),
                                                   QStringLiteral("+393331112222"));
        QVERIFY(id > 0);
        createContactThroughForm(QStringLiteral("Senza"), QStringLiteral("Cellulare"), QString());

        FrameSMS sms(*m_main);
        sms.resize(550, 540);
        sms.show();
        sms.prepareAndShow();
        QCOMPARE(child<QComboBox>(&sms, "InviaSMS_TipoMessaggio_combo")->currentText(), QStringLiteral("SMS Fast"));
        QVERIFY(!child<QLabel>(&sms, "InviaSMS_IDmsgInUscita_lbl")->isVisible());
        QCOMPARE(child<QDateTimeEdit>(&sms, "Invia_SMS_DateTimePicker")->displayFormat(),
                 QStringLiteral("'Il' dd/MM/yyyy 'alle ore' HH:mm"));

        // Set from inside the hook. Without this flag a picker that never opened would skip the
        // checks in the lambda unnoticed. A failing QCOMPARE there returns from the lambda only,
        // not from the test.
        bool hookRan = false;
        // Registered before the button is clicked, because the picker opens, is filled in and is
        // closed all within that click.
        const auto picking = whenShown<AggiungiDestinatariDaRubrica>(
            QStringLiteral("AggiungiDestinatariDaRubrica"), [&](AggiungiDestinatariDaRubrica *picker) {
                hookRan = true;
                auto *grid = child<QTableView>(picker, "DestinatariDaRubrica_vbalGrid");
                QCOMPARE(grid->model()->rowCount(), 2); // every contact, with or without a mobile
                QCOMPARE(child<QLabel>(picker, "RUBRICA_NumeroContatti")->text(), QStringLiteral("Totale Contatti: 2"));
                // Pick both: the one without a mobile number is left out silently.
                const qint64 other
                    = db().scalar(QStringLiteral("SELECT ID FROM Rubrica WHERE ID <> ?"), {id}).value().toLongLong();
                picker->selectContacts({id, other});
                child<QPushButton>(picker, "Button_OK")->click();
            });
        child<QPushButton>(&sms, "SMS_rubrica_btn")->click();
        QVERIFY(hookRan);

        NumberRecipientModel *model = sms.recipientModel();
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->recipient(0).id, QString::number(id));
        // The name column puts the surname first: nome "Mario" and cognome "Rossi" give "Rossi
        // Mario".
        QCOMPARE(model->recipient(0).name, QStringLiteral("Rossi Mario"));
        QCOMPARE(model->recipient(0).number, QStringLiteral("+393331112222"));

        // The editor starts at "+39" and takes only digits, "+" and ";".
        child<QPushButton>(&sms, "Add_user_SMS")->click();
        QLineEdit *editor = child<QLineEdit>(&sms, "Invia_SMS_tbx");
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("+39"));
        // The "x" and the blank are dropped one key at a time while the rest goes through: "33x3
        // 4445555" leaves 3334445555 behind the "+39".
        QTest::keyClicks(editor, QStringLiteral("33x3 4445555"));
        QCOMPARE(editor->text(), QStringLiteral("+393334445555"));
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!editor->isVisible());
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->recipient(1).number, QStringLiteral("+393334445555"));

        QTest::keyClicks(child<QLineEdit>(&sms, "InviaSMS_Mittente_tbx"), QStringLiteral("A&B"));
        QPlainTextEdit *text = child<QPlainTextEdit>(&sms, "InviaSMS_Messaggio_tbx");
        QTest::keyClicks(text, QStringLiteral("Pane & vino"));
        // "Pane & vino" has 11 characters, and 160 - 11 = 149. The "&" counts as one here,
        // although it is stored as "&amp;".
        QCOMPARE(child<QLabel>(&sms, "InviaSMS_CharDisponibili_lbl")->text(),
                 QStringLiteral("Caratteri disponibili: 149"));

        MessageBox::clear();
        child<QPushButton>(&sms, "InviaSMS_Invio_btn")->click();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Operazione eseguita"));
        QCOMPARE(MessageBox::shown().first().text, QStringLiteral("Messaggi accodati per l'invio."));

        auto stmt
            = db().prepare(QStringLiteral("SELECT IDUtente, SMSdestinatario, SMSmittente, SMSmessaggio, SMSqualita, "
                                          "tipomessaggio, DeliveryTime FROM MessaggiDaInviare"));
        Statement &s = stmt.value();
        QVERIFY(s.next());
        // The ids and the numbers in the next column are parallel lists joined by ";". A number
        // typed by hand belongs to no contact and gets 0, which keeps both lists the same length
        // and in the same order.
        QCOMPARE(s.text(0), QString::number(id) + QStringLiteral(";0"));
        QCOMPARE(s.text(1), QStringLiteral("+393331112222;+393334445555"));
        // Sender and message are both stored with "&" escaped, while the widgets go on holding the
        // plain text.
        QCOMPARE(s.text(2), QStringLiteral("A&amp;B"));
        QCOMPARE(s.text(3), QStringLiteral("Pane &amp; vino"));
        // The stored quality has no blank, unlike the combo's caption "SMS Fast".
        QCOMPARE(s.text(4), QStringLiteral("SMSFast"));
        QCOMPARE(s.text(5), QStringLiteral("SMS"));
        // The queued time is the content of the delivery time box, not the text the date picker
        // displays.
        QCOMPARE(s.text(6), child<QLineEdit>(&sms, "Invia_SMS_deliveryTime_tbx")->text());
        // Both recipients share one row, so a second next() must find nothing.
        QVERIFY(!s.next());
        // The boxes keep what the user typed.
        QCOMPARE(text->toPlainText(), QStringLiteral("Pane & vino"));

        // Typing stops at 160 characters and Enter gives a blank; a stored
        // longer text is shown whole.
        text->clear();
        QTest::keyClicks(text, QStringLiteral("a"));
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, QString(170, QLatin1Char('b')));
        // "a" and the blank that Enter gives take 2 of the 160 places, so 158 of the 170 typed
        // letters fit and the last 12 are refused.
        QCOMPARE(text->toPlainText(), QStringLiteral("a ") + QString(158, QLatin1Char('b')));
        QCOMPARE(child<QLabel>(&sms, "InviaSMS_CharDisponibili_lbl")->text(),
                 QStringLiteral("Caratteri disponibili: 0"));
        sms.setMessageText(QString(160, QLatin1Char('x')) + QStringLiteral("&amp;"));
        // 160 + 5 = 165: the entity is shown as its five characters and not turned back into "&",
        // which would give 161. The counter goes below zero instead of stopping there: 160 - 165 =
        // -5.
        QCOMPARE(text->toPlainText().size(), 165);
        QCOMPARE(child<QLabel>(&sms, "InviaSMS_CharDisponibili_lbl")->text(),
                 QStringLiteral("Caratteri disponibili: -5"));
    }

    // Three checks fail in the same press: number, sender and message text. They are gathered into
    // one box, nothing is queued, and the grid marks just the row that is at fault.
    void failedChecksShowOneBoxAndMarkRowsRed()
    {
        FrameSMS &sms = *m_main.page<FrameSMS>();
        m_main->MostraFrame(QStringLiteral("SMS"));
        child<QPushButton>(&sms, "Add_user_SMS")->click();
        // A bare "+39" is not an empty number, so Enter keeps the row. It becomes row 0, the one
        // to be rejected when sending.
        QTest::keyClick(child<QLineEdit>(&sms, "Invia_SMS_tbx"), Qt::Key_Return); // "+39" and nothing more
        typeNumber(sms, QStringLiteral("3391234567"));
        // These are 11 characters as typed, yet the limit of 11 is reported as exceeded. With "&"
        // in its escaped form "&amp;" the sender is 15 long.
        QTest::keyClicks(child<QLineEdit>(&sms, "InviaSMS_Mittente_tbx"), QStringLiteral("Abc&defghij"));

        // Pressed twice to show that checking has no lasting effect on the input. If the escaped
        // sender were written back into its box, the second press would start from different text.
        for (int press = 0; press < 2; ++press) {
            MessageBox::clear();
            child<QPushButton>(&sms, "InviaSMS_Invio_btn")->click();
            QCOMPARE(MessageBox::shown().size(), 1);
            const MessageBox::Shown box = MessageBox::shown().first();
            QCOMPARE(box.title, QStringLiteral("Operazione non eseguita"));
            QCOMPARE(box.icon, MessageBox::Critical);
            QCOMPARE(box.text,
                     QStringLiteral(
                         "Errore:\r\n\r\nIl numero di cellulare '+39' non è valido.\r\n"
                         "Inserire il prefisso internazionale (+39 per l'italia)\r\n"
                         "e solo numeri senza spazi o altri caratteri"
                         "\r\n\r\n- Il mittente in formato alfanumerico non può superare il limite di 11 caratteri."
                         "\r\n\r\n- Il messaggio da inviare è vuoto."));
            // A second press checks the same typed text again.
            QCOMPARE(child<QLineEdit>(&sms, "InviaSMS_Mittente_tbx")->text(), QStringLiteral("Abc&defghij"));
        }
        // The mark is kept per row: row 0 holds the bare prefix, row 1 a complete number.
        QVERIFY(sms.recipientModel()->isRejected(0));
        QVERIFY(!sms.recipientModel()->isRejected(1));
        // The red is part of the model's data, under BackgroundRole. The screenshot below checks
        // separately that painting a selected cell still respects it.
        const QModelIndex bad = sms.recipientModel()->index(0, NumberRecipientModel::NumberColumn);
        QCOMPARE(bad.data(Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
        QCOMPARE(queueCount(), 0);

        // Selected, the rejected row stays red (darker), not the selection's blue.
        QTableView *grid = sms.InviaSMS_Destinatari_vbalGrid();
        grid->setFocus();
        grid->selectRow(0);
        QVERIFY(grid->selectionModel()->isRowSelected(0, QModelIndex()));
        // visualRect() and the grabbed image both use viewport coordinates, so the cell can be
        // found in the picture. The sample is taken 3 pixels in from the right edge, level with
        // the cell's centre, to hit the fill and not the short text "+39".
        const QRect cell = grid->visualRect(bad);
        const QImage shot = grid->viewport()->grab().toImage();
        const QColor drawn = shot.pixelColor(cell.right() - 3, cell.center().y());
        // Ranges are used instead of an exact colour because the selected row is drawn in a darker
        // red. A blue selection fails on the blue part, a white cell on green and blue.
        QVERIFY2(drawn.red() > 120 && drawn.green() < 40 && drawn.blue() < 40, qPrintable(drawn.name()));
    }

    // Each row gives the number of recipients, the selected row, the menu answer queued in advance
    // and the expected outcome. An empty choice stands for closing the menu without picking an
    // item.
    void rowMenuNeedsASelectedRow_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("selected"); // -1: none
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("menuShown");
        QTest::addColumn<int>("rowsAfter");
        QTest::newRow("empty grid") << 0 << -1 << "CancellaRiga" << false << 0;
        QTest::newRow("rows, none selected") << 2 << -1 << "CancellaRiga" << false << 2;
        QTest::newRow("selected, Elimina") << 2 << 1 << "CancellaRiga" << true << 1;
        QTest::newRow("selected, dismissed") << 2 << 0 << "" << true << 2;
    }

    void rowMenuNeedsASelectedRow()
    {
        QFETCH(int, rows);
        QFETCH(int, selected);
        QFETCH(QString, choice);
        QFETCH(bool, menuShown);
        QFETCH(int, rowsAfter);
        FrameSMS &sms = *m_main.page<FrameSMS>();
        m_main->MostraFrame(QStringLiteral("SMS"));
        // Each row gets its own number: 10 + i gives 3391234510, then 3391234511. That lets the
        // last check tell which row was removed.
        for (int i = 0; i < rows; ++i)
            typeNumber(sms, QStringLiteral("33912345%1").arg(10 + i));
        QTableView *grid = sms.InviaSMS_Destinatari_vbalGrid();
        // Adding rows may leave one of them selected or current. Both are reset so that the
        // "selected" column alone decides.
        grid->clearSelection();
        grid->setCurrentIndex(QModelIndex());
        if (selected >= 0)
            grid->selectRow(selected);
        PopupMenu::clear();
        // Queued first, since the menu is opened and answered while sendEvent() below is still
        // running.
        PopupMenu::preChoose(choice);
        // The event is aimed at row 0 even when row 1 is the selected one, so the "Elimina" case
        // shows that removal follows the selection and not the mouse. An empty grid has no cell to
        // aim at and gets a fixed point.
        const QPoint at
            = rows > 0 ? grid->visualRect(sms.recipientModel()->index(0, NumberRecipientModel::NumberColumn)).center()
                       : QPoint(10, 10);
        // Only the context menu event is sent, with no mouse press before it that could select the
        // row underneath. It goes to the viewport, because that is where an item view receives its
        // mouse events and the coordinates it expects.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &event);
        QCOMPARE(PopupMenu::shown().size(), menuShown ? 1 : 0);
        if (menuShown)
            QCOMPARE(PopupMenu::shown().first().captions, QStringList{QStringLiteral("&Elimina")});
        QCOMPARE(sms.recipientModel()->rowCount(), rowsAfter);
        // With row 1 selected and deleted, the first number, the one ending in 10, is what
        // remains.
        if (rowsAfter == 1)
            QCOMPARE(sms.recipientModel()->recipient(0).number, QStringLiteral("+3933912345") + QStringLiteral("10"));
        PopupMenu::clear();
    }

    // Picking contacts drops grid rows that have no number, adds the new ones at the end and
    // scrolls to the last.
    void pickedRowsReplaceEmptyOnesAndComeIntoView()
    {
        QList<qint64> ids;
        // Twelve contacts, numbered +393330001000 to +393330001011, in the order of ids.
        for (int i = 0; i < 12; ++i)
            ids << createContactThroughForm(QStringLiteral("N%1").arg(i), QStringLiteral("C%1").arg(i),
                                            QStringLiteral("+39333000%1").arg(1000 + i));
        FrameSMS &sms = *m_main.page<FrameSMS>();
        m_main->MostraFrame(QStringLiteral("SMS"));
        // A typed row without a number and one with.
        child<QPushButton>(&sms, "Add_user_SMS")->click();
        // Escape on a fresh row leaves it in the grid with an empty number, which is the row that
        // picking should clear away.
        QTest::keyClick(child<QLineEdit>(&sms, "Invia_SMS_tbx"), Qt::Key_Escape);
        typeNumber(sms, QStringLiteral("3391234567"));
        NumberRecipientModel *model = sms.recipientModel();
        QCOMPARE(model->rowCount(), 2);

        // The hook captures this list by reference, so assigning to it later changes what the
        // second opening of the picker selects.
        QList<qint64> pick = ids;
        const auto picking
            = whenShown<AggiungiDestinatariDaRubrica>(QStringLiteral("AggiungiDestinatariDaRubrica"),
                                                      [&](AggiungiDestinatariDaRubrica *picker) {
                                                          picker->selectContacts(pick);
                                                          child<QPushButton>(picker, "Button_OK")->click();
                                                      });
        child<QPushButton>(&sms, "SMS_rubrica_btn")->click();
        // The row without a number is gone; the typed number stays first.
        QCOMPARE(model->rowCount(), 13);
        // 13 rows are the one typed number plus 12 contacts. The typed one moved up from row 1 to
        // row 0 when the empty row went.
        QCOMPARE(model->recipient(0).number, QStringLiteral("+393391234567"));
        QTableView *grid = sms.InviaSMS_Destinatari_vbalGrid();
        const QModelIndex last = model->index(model->rowCount() - 1, NumberRecipientModel::NumberColumn);
        // The rectangle of a row scrolled out of view lies outside the viewport, so this holds
        // only if the grid has moved to its last row.
        QVERIFY(grid->viewport()->rect().contains(grid->visualRect(last)));

        // A contact picked again gets a second row.
        pick = {ids.first()};
        child<QPushButton>(&sms, "SMS_rubrica_btn")->click();
        // Picked contacts are not compared with those already in the grid: the first contact now
        // fills both row 1 and row 13.
        QCOMPARE(model->rowCount(), 14);
        QCOMPARE(model->recipient(13).id, QString::number(ids.first()));
        QCOMPARE(model->recipient(13).number, QStringLiteral("+393330001000"));
        QVERIFY(
            grid->viewport()->rect().contains(grid->visualRect(model->index(13, NumberRecipientModel::NumberColumn))));
    }

    // One long sequence on a single page, where each step starts from the rows the previous one
    // left. Moving or removing a step changes the row counts and indexes expected after it.
    void editorRulesForEmptyRowsAndCancel()
    {
        FrameSMS &sms = *m_main.page<FrameSMS>();
        m_main->MostraFrame(QStringLiteral("SMS"));
        NumberRecipientModel *model = sms.recipientModel();
        // A single editor serves every row of the grid, so this pointer stays usable while rows
        // come and go.
        QLineEdit *editor = child<QLineEdit>(&sms, "Invia_SMS_tbx");

        // Every way of pasting passes the key filter: digits, "+" and ";" in,
        // letters and blanks out.
        child<QPushButton>(&sms, "Add_user_SMS")->click();
        // The clipboard stays the same for the three pastes that follow. Each adds only the "12"
        // of "abc 12", so the text grows from +39 to +3912, +391212 and +39121212.
        QGuiApplication::clipboard()->setText(QStringLiteral("abc 12"));
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(editor->text(), QStringLiteral("+3912"));
        QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(editor->text(), QStringLiteral("+391212"));
        editor->paste(); // the context menu's item
        QCOMPARE(editor->text(), QStringLiteral("+39121212"));
        editor->insert(QStringLiteral("x;5 ")); // how the middle button pastes
        QCOMPARE(editor->text(), QStringLiteral("+39121212;5"));
        editor->setText(QStringLiteral("+39"));
        QCOMPARE(editor->text(), QStringLiteral("+39"));
        // The prefix is ordinary text and not protected: Backspace takes the 9, and Home followed
        // by Delete takes the "+".
        QTest::keyClick(editor, Qt::Key_Backspace);
        QCOMPARE(editor->text(), QStringLiteral("+3"));
        QTest::keyClick(editor, Qt::Key_Home);
        QTest::keyClick(editor, Qt::Key_Delete);
        QCOMPARE(editor->text(), QStringLiteral("3"));

        // Emptying the editor of a fresh row and pressing Enter removes the row.
        editor->clear();
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(model->rowCount(), 0);

        // Cancelling a fresh row keeps it with an empty number.
        child<QPushButton>(&sms, "Add_user_SMS")->click();
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->recipient(0).number, QString());

        // Emptying the editor of a row with a number keeps the old number.
        typeNumber(sms, QStringLiteral("3390000000"));
        // The empty row from the previous step is still row 0. Adding a row by hand does not clear
        // it away, unlike picking from the address book.
        QCOMPARE(model->rowCount(), 2);
        const QTableView *grid = sms.InviaSMS_Destinatari_vbalGrid();
        // A click on the name is enough to open the number editor for that row, filled with the
        // stored number.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(model->index(1, NumberRecipientModel::NameColumn)).center());
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("+393390000000"));
        editor->clear();
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->recipient(1).number, QStringLiteral("+393390000000"));

        // The popup menu's "&Elimina" removes the selected row only.
        sms.InviaSMS_Destinatari_vbalGrid()->selectRow(0);
        // The action is triggered directly, without opening the menu. Row 0 is the one with the
        // empty number, so the typed number moves up into its place.
        QAction *remove = child<QAction>(&sms, "CancellaRiga");
        QCOMPARE(remove->text(), QStringLiteral("&Elimina"));
        remove->trigger();
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->recipient(0).number, QStringLiteral("+393390000000"));
    }

    // A hand-over is a list of contact ids kept by the main window until a page is prepared.
    // Preparation starts from an empty grid, loads the listed contacts that exist and have a
    // mobile number, and uses up the list.
    void handedOverContactsAreLoadedByPreparation()
    {
        const qint64 a = createContactThroughForm(QStringLiteral("Anna"), QStringLiteral("Verdi"),
                                                  QStringLiteral("+393330000001"));
        const qint64 b = createContactThroughForm(QStringLiteral("Ugo"), QStringLiteral("Neri"), QString());
        FrameSMS &sms = *m_main.page<FrameSMS>();
        sms.handOverContacts({a, b, 99999});
        // The list needs its own parentheses, or the macro would take the commas between the
        // braces as separators of its arguments.
        QCOMPARE(m_main->handedOverContacts(), (QList<qint64>{a, b, 99999}));
        sms.prepareAndShow();
        // Three ids give one row: b has no mobile number and 99999 is not in the table. Neither
        // stops the loading of a.
        QCOMPARE(sms.recipientModel()->rowCount(), 1);
        QCOMPARE(sms.recipientModel()->recipient(0).name, QStringLiteral("Verdi Anna"));
        // The preparation took the hand-over: nothing is loaded again.
        QVERIFY(m_main->handedOverContacts().isEmpty());
        sms.prepareAndShow();
        QCOMPARE(sms.recipientModel()->rowCount(), 0);
        // Only whole ids are handed over; anything else loads nothing.
        InviaMessaggio(*m_main, QStringLiteral("InviaSMSFast"), QStringLiteral(" %1 OR 1=1").arg(a));
        QVERIFY(m_main->handedOverContacts().isEmpty());
        sms.prepareAndShow();
        QCOMPARE(sms.recipientModel()->rowCount(), 0);
        // Blanks around the ids are trimmed; a contact named twice is found once.
        InviaMessaggio(*m_main, QStringLiteral("InviaSMSFast"), QStringLiteral(" %1 , %2 ").arg(a).arg(a));
        auto *own = m_main->page<FrameSMS>();
        QVERIFY(own);
        // No prepareAndShow() is called this time: with usable ids InviaMessaggio() has already
        // had the page prepared, and that consumed the hand-over.
        QCOMPARE(own->recipientModel()->rowCount(), 1);
        QVERIFY(m_main->handedOverContacts().isEmpty());
    }

    // Same rule as above, but reached through MostraFrame(), and with a hand-over that carries the
    // name of the page it is meant for.
    void aSecondVisitDoesNotLoadTheHandedOverContactsAgain()
    {
        const qint64 a = createContactThroughForm(QStringLiteral("Anna"), QStringLiteral("Verdi"),
                                                  QStringLiteral("+393330000001"));
        auto *own = m_main->page<FrameSMS>();
        QVERIFY(own);
        m_main->MostraFrame(QStringLiteral("HOME"));
        m_main->handOverContacts({a}, QStringLiteral("SMS"));
        m_main->MostraFrame(QStringLiteral("SMS"));
        QCOMPARE(own->recipientModel()->rowCount(), 1);
        // Showing the page has already taken the list, so a second taker gets nothing.
        QVERIFY(m_main->takeHandedOverContacts(QStringLiteral("SMS")).isEmpty());
        m_main->MostraFrame(QStringLiteral("HOME"));
        m_main->MostraFrame(QStringLiteral("SMS"));
        QCOMPARE(own->recipientModel()->rowCount(), 0);

        // A hand-over for another page is not this page's to load.
        m_main->handOverContacts({a}, QStringLiteral("FAX"));
        m_main->MostraFrame(QStringLiteral("HOME"));
        m_main->MostraFrame(QStringLiteral("SMS"));
        QCOMPARE(own->recipientModel()->rowCount(), 0);
        // The ids meant for FAX are not kept waiting either. Once other pages have been shown, the
        // hand-over is gone.
        QVERIFY(m_main->handedOverContacts().isEmpty());
    }

    // Sending to 25 recipients takes more than one insert, and the trigger lets only the first
    // succeed. The page has to treat the whole send as failed and keep everything the user
    // entered.
    void databaseFailureQueuesNothingAndKeepsThePage()
    {
        // The condition counts the rows already queued: at 0 the insert passes, at 1 it aborts
        // with "disco pieno". The trigger is in the temp schema, where init() looks for it when
        // dropping it.
        QVERIFY(db().exec(QStringLiteral("CREATE TEMP TRIGGER fail_insert BEFORE INSERT ON main.MessaggiDaInviare "
                                         "WHEN (SELECT count(*) FROM main.MessaggiDaInviare) >= 1 "
                                         "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END")));
        FrameSMS &sms = *m_main.page<FrameSMS>();
        m_main->MostraFrame(QStringLiteral("SMS"));
        // Padded to two digits, so the numbers 3390000000 to 3390000024 are all distinct and
        // equally long.
        for (int i = 0; i < 25; ++i)
            typeNumber(sms, QStringLiteral("33900000%1").arg(i, 2, 10, QLatin1Char('0')));
        QTest::keyClicks(child<QLineEdit>(&sms, "InviaSMS_Mittente_tbx"), QStringLiteral("Calvento"));
        QTest::keyClicks(child<QPlainTextEdit>(&sms, "InviaSMS_Messaggio_tbx"), QStringLiteral("Ciao"));
        m_main->state().isResending = true;
        child<QLabel>(&sms, "InviaSMS_IDmsgInUscita_lbl")->setText(QStringLiteral("7"));
        MessageBox::clear();
        // The question is asked during the click, so its answer has to be waiting already.
        MessageBox::preAnswer(QMessageBox::Yes);
        child<QPushButton>(&sms, "InviaSMS_Invio_btn")->click();
        QCOMPARE(MessageBox::shown().size(), 2);
        QCOMPARE(MessageBox::shown().at(0).text, QStringLiteral("Volete rispedire questo SMS?"));
        QCOMPARE(MessageBox::shown().at(1).title, QStringLiteral("Operazione non eseguita"));
        QVERIFY(MessageBox::shown().at(1).text.startsWith(QLatin1String("Errore:\r\n\r\n")));
        QVERIFY(MessageBox::shown().at(1).text.contains(QLatin1String("disco pieno")));
        // The trigger fires only after one row has gone in, so a count of 0 shows that this row
        // was rolled back as well.
        QCOMPARE(queueCount(), 0);
        // The resend state, the message id and the recipients all survive the failure, so the user
        // can press the button again.
        QVERIFY(m_main->state().isResending);
        QCOMPARE(child<QLabel>(&sms, "InviaSMS_IDmsgInUscita_lbl")->text(), QStringLiteral("7"));
        QCOMPARE(sms.recipientModel()->rowCount(), 25);
    }

    // Nothing has been entered on the page, yet only the question appears and no error. It is
    // asked before the checks, and No ends the press there, leaves isResending set and moves on to
    // FrameINVIATI.
    void answeringNoToResendWritesNothing()
    {
        FrameSMS &sms = *m_main.page<FrameSMS>();
        sms.prepareAndShow();
        m_main->state().isResending = true;
        MessageBox::preAnswer(QMessageBox::No);
        child<QPushButton>(&sms, "InviaSMS_Invio_btn")->click();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Informazione"));
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Information);
        QVERIFY(m_main->state().isResending);
        QCOMPARE(queueCount(), 0);
        QCOMPARE(m_main->currentPage()->objectName(), QStringLiteral("FrameINVIATI"));
    }

    // With Yes the checks do run and fail on the empty page. isResending may be cleared only by a
    // send that worked. If a failed one cleared it, the second press would skip the question and
    // show one box instead of two.
    void resendThatFailsItsChecksAsksAgain()
    {
        FrameSMS &sms = *m_main.page<FrameSMS>();
        m_main->MostraFrame(QStringLiteral("SMS"));
        m_main->state().isResending = true;
        for (int press = 0; press < 2; ++press) {
            MessageBox::clear();
            // Every press asks its own question, so an answer is queued on each round.
            MessageBox::preAnswer(QMessageBox::Yes);
            child<QPushButton>(&sms, "InviaSMS_Invio_btn")->click();
            QCOMPARE(MessageBox::shown().size(), 2);
            QCOMPARE(MessageBox::shown().at(0).text, QStringLiteral("Volete rispedire questo SMS?"));
            QCOMPARE(MessageBox::shown().at(1).title, QStringLiteral("Operazione non eseguita"));
            QVERIFY(m_main->state().isResending);
        }
        QCOMPARE(queueCount(), 0);
        m_main->state().isResending = false;
    }

    // The caption the page opens with is spelled "Disponibili", while the one written by the
    // counter has a small "d". The spelling therefore tells whether the text has been counted yet.
    void newPageShowsTheOpeningCounterCaption()
    {
        // This needs a page of its own, since the shared one may already have counted text from
        // other tests and lost the opening caption.
        FrameSMS sms(*m_main);
        sms.show();
        sms.prepareAndShow();
        QLabel *counter = child<QLabel>(&sms, "InviaSMS_CharDisponibili_lbl");
        QCOMPARE(counter->text(), QStringLiteral("Caratteri Disponibili: 160"));
        QTest::keyClicks(child<QPlainTextEdit>(&sms, "InviaSMS_Messaggio_tbx"), QStringLiteral("Ciao"));
        // "Ciao" takes 4 of the 160 characters. From this first change on the caption has the
        // counter's spelling, even when it is back at 160.
        QCOMPARE(counter->text(), QStringLiteral("Caratteri disponibili: 156"));
        // A new message empties the text, and the counter follows.
        sms.prepareAndShow();
        QCOMPARE(counter->text(), QStringLiteral("Caratteri disponibili: 160"));
    }

    // Preparing the page fills the picker and the delivery time box from the clock, but only on
    // the first preparation of a visit. leaving() ends the visit.
    void pickerTakesThePresentTimeOnlyOnAFreshVisit()
    {
        // Replaces the present time while it is in scope, so it has to exist before the page is
        // prepared.
        FixedClock clock;
        FrameSMS &sms = *m_main.page<FrameSMS>();
        sms.prepareAndShow();
        QDateTimeEdit *picker = child<QDateTimeEdit>(&sms, "Invia_SMS_DateTimePicker");
        QLineEdit *delivery = child<QLineEdit>(&sms, "Invia_SMS_deliveryTime_tbx");
        QCOMPARE(picker->dateTime(), FixedClock::defaultTime());
        const QString first = delivery->text();
        QVERIFY(!first.isEmpty());
        QCOMPARE(first, QStringLiteral("16/12/2026 19:36:17"));

        const QDateTime chosen(QDate(2030, 1, 2), QTime(10, 30));
        picker->setDateTime(chosen);
        sms.prepareAndShow(); // shown again while new: the user's choice stays
        QCOMPARE(picker->dateTime(), chosen);
        // Choosing another time in the picker from code does not alter the delivery box, which
        // keeps the time of the first preparation.
        QCOMPARE(delivery->text(), first);

        sms.leaving(); // another page was shown: the next visit starts afresh
        QVERIFY(delivery->text().isEmpty());
        // Single-digit day, month, hour, minute and second show that each is padded with a zero
        // and that the day comes before the month.
        const QDateTime later(QDate(2027, 2, 3), QTime(8, 5, 9));
        FixedClock::set(later);
        sms.prepareAndShow();
        QCOMPARE(picker->dateTime(), later);
        QVERIFY(!delivery->text().isEmpty());
        QCOMPARE(delivery->text(), QStringLiteral("03/02/2027 08:05:09"));
    }

    // The SMS page does the loading, but its progress is reported on a bar that belongs to the
    // RUBRICA page.
    void handedOverLoadingShowsItsProgressOnTheAddressBook()
    {
        QList<qint64> ids;
        for (int i = 0; i < 60; ++i)
            ids << createContactThroughForm(QStringLiteral("N%1").arg(i), QStringLiteral("C"),
                                            QStringLiteral("+39333%1").arg(1000000 + i));
        // Searched without child() so that a missing bar fails this test only and does not end the
        // run.
        auto *bar = m_main->page(QStringLiteral("RUBRICA"))
                        ->findChild<QProgressBar *>(QStringLiteral("ImportazioneDaRubricaWindowsProgressBar"));
        QVERIFY(bar);
        FrameSMS &sms = *m_main.page<FrameSMS>();
        sms.handOverContacts(ids);
        sms.prepareAndShow();
        QCOMPARE(sms.recipientModel()->rowCount(), 60);
        // One step for each contact handed over. Value and format are left at the end state, 60 of
        // 60 and 100%.
        QCOMPARE(bar->maximum(), 60);
        QCOMPARE(bar->value(), 60);
        QCOMPARE(bar->format(), QStringLiteral("Caricamento numeri di cellulare - 100%"));
        // isHidden() is true only when the bar itself has been hidden. A check for not visible
        // would also pass for a bar still on display inside a page that is not being shown.
        QVERIFY(bar->isHidden());
        QVERIFY(m_main->handedOverContacts().isEmpty());
    }

    // The grid has a different palette with and without the focus, so a selected row stands out in
    // blue only while the keyboard acts on the grid.
    void gridSelectionIsBlueWhileTheGridHasTheFocus()
    {
        FrameSMS sms(*m_main);
        // Shown alone it is not made active while another window is.
        QVERIFY(activateAndWait(&sms));
        sms.prepareAndShow();
        QTableView *grid = sms.InviaSMS_Destinatari_vbalGrid();
        grid->setFocus();
        // Focus changes can arrive later through the event loop, so the condition is retried until
        // it holds or times out.
        QTRY_VERIFY(grid->hasFocus());
        QCOMPARE(grid->palette().color(QPalette::Active, QPalette::Highlight), QColor(0, 0, 255));
        QCOMPARE(grid->palette().color(QPalette::Active, QPalette::HighlightedText), QColor(255, 255, 255));
        child<QLineEdit>(&sms, "InviaSMS_Mittente_tbx")->setFocus();
        QTRY_VERIFY(!grid->hasFocus());
        // Compared only with blue, since the colour without focus depends on the style in use.
        QVERIFY(grid->palette().color(QPalette::Active, QPalette::Highlight) != QColor(0, 0, 255));
    }

    // One opening of the picker covers two rules: OK without a selection warns and leaves the
    // dialog open, and Annulla discards what has been selected.
    void pickerAsksForASelectionAndCancelLeavesTheGrid()
    {
        createContactThroughForm(QStringLiteral("Anna"), QStringLiteral("Verdi"), QStringLiteral("+393330000001"));
        FrameSMS &sms = *m_main.page<FrameSMS>();
        sms.prepareAndShow();
        int shown = 0;
        const auto picking = whenShown<AggiungiDestinatariDaRubrica>(
            QStringLiteral("AggiungiDestinatariDaRubrica"), [&](AggiungiDestinatariDaRubrica *picker) {
                ++shown;
                MessageBox::clear();
                child<QPushButton>(picker, "Button_OK")->click();
                QCOMPARE(MessageBox::shown().size(), 1);
                QCOMPARE(MessageBox::shown().first().text, QStringLiteral("Seleziona almeno un destinatario"));
                QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Calvento Revo"));
                QVERIFY(picker->isVisible());
                // A contact is selected before cancelling. Otherwise the empty grid at the end
                // would prove nothing, as there would have been nothing to add.
                picker->selectContacts(
                    {db().scalar(QStringLiteral("SELECT max(ID) FROM Rubrica")).value().toLongLong()});
                child<QPushButton>(picker, "Button_Annulla")->click();
            });
        child<QPushButton>(&sms, "SMS_rubrica_btn")->click();
        // Shows that the hook ran at all and that the warning did not make the picker open a
        // second time.
        QCOMPARE(shown, 1);
        QCOMPARE(sms.recipientModel()->rowCount(), 0);
    }

    // Values that typing could not produce must survive being opened and saved, and saving a
    // contact deleted in the meantime must fail with a message.
    void contactEditSavesInPlaceAndReportsADeletedContact()
    {
        const qint64 id = createContactThroughForm(QStringLiteral("Mario"), QStringLiteral("Rossi"), QString());
        const QString longStreet(260, QLatin1Char('v'));
        // Written by SQL because the form's typing limit for the street is 200 characters, and
        // because the note has to hold CR LF line breaks.
        QVERIFY(db().run(QStringLiteral("UPDATE Rubrica SET indirizzo = ?, altreinformazioni = ? WHERE ID = ?"),
                         {longStreet, QStringLiteral("nota\r\nseconda"), id}));

        FrameNUOVOCONTATTO &form = *m_main.page<FrameNUOVOCONTATTO>();
        form.ApriContattoInModifica(id);
        QCOMPARE(child<QLabel>(&form, "NuovoContatto_Titolo")->text(), QStringLiteral("Modifica di un Contatto"));
        QCOMPARE(child<QLabel>(&form, "IDContattoXModifica")->text(), QString::number(id));
        QCOMPARE(child<QLineEdit>(&form, "NuovoContatto_Indirizzo_tbx")->text(), longStreet);
        // The text box gives line breaks as a single "\n", so the CR LF of the stored note has to
        // be restored when saving.
        QCOMPARE(child<QPlainTextEdit>(&form, "NuovoContatto_Note_tbx")->toPlainText(),
                 QStringLiteral("nota\nseconda"));
        // The apostrophe would end a string literal if the name were pasted into the SQL text.
        child<QLineEdit>(&form, "NuovoContatto_Cognome_tbx")->setText(QStringLiteral("D'Amico"));
        MessageBox::clear();
        child<QPushButton>(&form, "NuovoContatto_Inserisci_btn")->click();
        QCOMPARE(MessageBox::shown().last().text, QStringLiteral("Contatto modificato correttamente"));
        // Still one row: an edit updates the contact and does not insert a second one.
        QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM Rubrica")).value().toInt(), 1);
        QCOMPARE(db().scalar(QStringLiteral("SELECT cognome FROM Rubrica WHERE ID = ?"), {id}).value().toString(),
                 QStringLiteral("D'Amico"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT indirizzo FROM Rubrica WHERE ID = ?"), {id}).value().toString(),
                 longStreet);
        QCOMPARE(
            db().scalar(QStringLiteral("SELECT altreinformazioni FROM Rubrica WHERE ID = ?"), {id}).value().toString(),
            QStringLiteral("nota\r\nseconda")); // as it was: saving adds no line break
        // Typing still stops at the limit.
        QLineEdit *cap = child<QLineEdit>(&form, "NuovoContatto_Cap_tbx");
        QTest::keyClicks(cap, QStringLiteral("1234567"));
        QCOMPARE(cap->text(), QStringLiteral("12345"));

        // Opened first and deleted afterwards, so the form holds the id of a contact that no
        // longer exists when the button is clicked.
        form.ApriContattoInModifica(id);
        QVERIFY(db().run(QStringLiteral("DELETE FROM Rubrica WHERE ID = ?"), {id}));
        MessageBox::clear();
        child<QPushButton>(&form, "NuovoContatto_Inserisci_btn")->click();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Operazione non eseguita"));
        QVERIFY2(MessageBox::shown().first().text.contains(
                     QStringLiteral("Il contatto non esiste più: nessuna modifica è stata salvata.")),
                 qPrintable(MessageBox::shown().first().text));
        // The failed save must not bring the contact back as a new row.
        QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM Rubrica")).value().toInt(), 0);
    }

    // Length limits hold back typing but never cut a longer text that was loaded from the
    // database.
    void contactFormLimitsApplyToTyping()
    {
        const qint64 id = createContactThroughForm(QStringLiteral("Mario"), QStringLiteral("Rossi"), QString());
        QVERIFY(db().run(QStringLiteral("UPDATE Rubrica SET indirizzo = ? WHERE ID = ?"),
                         {QString(260, QLatin1Char('v')), id}));
        FrameNUOVOCONTATTO &form = *m_main.page<FrameNUOVOCONTATTO>();
        m_main->MostraFrame(QStringLiteral("NUOVOCONTATTO"));
        form.ApriContattoInModifica(id);
        QLineEdit *street = child<QLineEdit>(&form, "NuovoContatto_Indirizzo_tbx");
        QCOMPARE(street->text().size(), 260);
        QTest::keyClicks(street, QStringLiteral("xyz"));
        QCOMPARE(street->text().size(), 260); // whole, but it does not grow

        // The navigation item empties the boxes by their names: the limit is
        // back for the next contact.
        street->setText(QString());
        QTest::keyClicks(street, QString(205, QLatin1Char('w')));
        // 205 letters are typed and 200 kept. The 260 allowed for the loaded street no longer
        // apply once the box has been emptied.
        QCOMPARE(street->text().size(), 200);

        // The note's limit counts each line break as the CR LF it is stored as.
        QPlainTextEdit *notes = child<QPlainTextEdit>(&form, "NuovoContatto_Note_tbx");
        notes->setPlainText(QString(498, QLatin1Char('a')));
        // After setPlainText() the cursor is at the start, and the line break has to go in at the
        // end.
        notes->moveCursor(QTextCursor::End);
        // 498 letters plus CR LF make exactly 500, so this break still fits. Another break would
        // need 502 and the "b" 501, so both are refused.
        QTest::keyClick(notes, Qt::Key_Return);
        QCOMPARE(notes->toPlainText(), QString(498, QLatin1Char('a')) + QLatin1Char('\n'));
        QTest::keyClick(notes, Qt::Key_Return);
        QTest::keyClicks(notes, QStringLiteral("b"));
        QCOMPARE(notes->toPlainText(), QString(498, QLatin1Char('a')) + QLatin1Char('\n'));
        QCOMPARE(ContactForm::notesForStorage(notes->toPlainText()).size(), 500);
    }

    void openingAMissingContactLeavesANewContactForm()
    {
        FrameNUOVOCONTATTO &form = *m_main.page<FrameNUOVOCONTATTO>();
        MessageBox::clear();
        // init() has emptied the table, so no contact can have this id.
        form.ApriContattoInModifica(987654);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Operazione non eseguita"));
        QCOMPARE(MessageBox::shown().first().text, QStringLiteral("Errore:\r\n\r\nIl contatto non esiste più."));
        QCOMPARE(child<QLabel>(&form, "NuovoContatto_Titolo")->text(),
                 QStringLiteral("Inserimento di un nuovo Contatto"));
        // The shared form may have shown another contact before, so no old id may stay behind once
        // it is back to inserting.
        QVERIFY(child<QLabel>(&form, "IDContattoXModifica")->text().isEmpty());
    }

    void formChecksShowEveryFailureAtOnce()
    {
        // A form built here has every box empty, whatever other tests typed into the shared one.
        // It is not prepared, only shown.
        FrameNUOVOCONTATTO form(*m_main);
        form.show();
        MessageBox::clear();
        child<QPushButton>(&form, "NuovoContatto_Inserisci_btn")->click();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text,
                 QStringLiteral("Errore:\r\n\r\nNon è stato compilato nessun campo."));
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Operazione non eseguita"));
    }

    void tabWalksThePagesInTheirOrder()
    {
        // Returns the name of the starting widget and of the widget reached after each step, so a
        // walk of n steps gives n + 1 names. If the page cannot be activated, the marker in the
        // result makes the comparison fail with a readable reason.
        auto walk = [](QWidget *page, QWidget *first, int steps) {
            if (!activateAndWait(page))
                return QStringList{QStringLiteral("<not active>")};
            first->setFocus();
            QStringList names{QApplication::focusWidget()->objectName()};
            for (int i = 0; i < steps; ++i) {
                // The date picker walks its own fields with Tab before it lets
                // the focus go.
                QWidget *from = QApplication::focusWidget();
                // The picker has five fields, for day, month, year, hour and minute, so 8 presses
                // are enough to get through. A widget that never lets go is listed twice and fails
                // the comparison instead of looping forever.
                for (int press = 0; press < 8 && QApplication::focusWidget() == from; ++press)
                    QTest::keyClick(from, Qt::Key_Tab);
                names << QApplication::focusWidget()->objectName();
            }
            // Hidden so that it does not compete with the next page for being the active window.
            page->hide();
            return names;
        };

        FrameSMS sms(*m_main);
        sms.resize(550, 540);
        sms.prepareAndShow();
        // A QPlainTextEdit normally inserts a tab character on Tab. The order expected here, and
        // the one for the notes box below, holds only if these boxes pass the key on.
        QCOMPARE(walk(&sms, sms.InviaSMS_Destinatari_vbalGrid(), 7),
                 (QStringList{"InviaSMS_Destinatari_vbalGrid", "SMS_rubrica_btn", "Add_user_SMS",
                              "InviaSMS_TipoMessaggio_combo", "InviaSMS_Mittente_tbx", "InviaSMS_Messaggio_tbx",
                              "Invia_SMS_DateTimePicker", "InviaSMS_Invio_btn"}));

        FrameNUOVOCONTATTO form(*m_main);
        form.resize(550, 540);
        QCOMPARE(walk(&form, child<QLineEdit>(&form, "NuovoContatto_Nome_tbx"), 13),
                 (QStringList{"NuovoContatto_Nome_tbx", "NuovoContatto_Cognome_tbx", "NuovoContatto_RagSociale_tbx",
                              "NuovoContatto_Indirizzo_tbx", "NuovoContatto_Cap_tbx", "NuovoContatto_Citta_tbx",
                              "NuovoContatto_Provincia_tbx", "NuovoContatto_Nazione_tbx",
                              "Nuovo_contatto_telefonofisso_txt", "NuovoContatto_Cellulare_tbx",
                              "NuovoContatto_Fax_tbx", "NuovoContatto_Email_tbx", "NuovoContatto_Note_tbx",
                              "NuovoContatto_Inserisci_btn"}));
    }

    // A screen reader announces the accessible name, which has to match the label the user sees
    // beside the control.
    void controlsAreNamedByTheirLabels()
    {
        FrameSMS &sms = *m_main.page<FrameSMS>();
        FrameNUOVOCONTATTO &form = *m_main.page<FrameNUOVOCONTATTO>();
        // Gives an empty string when the widget has no accessible interface, so that case fails
        // the comparison instead of crashing.
        auto name = [](QWidget *w) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
            return iface ? iface->text(QAccessible::Name) : QString();
        };
        QCOMPARE(name(child<QLineEdit>(&sms, "InviaSMS_Mittente_tbx")),
                 QStringLiteral("Mittente (max 11 caratteri alfanumerici, max 16 numerici)"));
        QCOMPARE(name(child<QPlainTextEdit>(&sms, "InviaSMS_Messaggio_tbx")), QStringLiteral("Messaggio"));
        QCOMPARE(name(child<QDateTimeEdit>(&sms, "Invia_SMS_DateTimePicker")), QStringLiteral("Data Spedizione"));
        QCOMPARE(name(child<QPushButton>(&sms, "InviaSMS_Invio_btn")), QStringLiteral("Ok"));
        QCOMPARE(name(child<QLineEdit>(&form, "NuovoContatto_Citta_tbx")), QStringLiteral("Città"));
        QCOMPARE(name(child<QLineEdit>(&form, "NuovoContatto_Cellulare_tbx")), QStringLiteral("Numero di cellulare"));
        // Tests the Tab bit alone, so stronger policies that include it, such as Qt::StrongFocus,
        // pass as well. The control's name is the failure message, which shows which of the four
        // it was.
        for (const char *n :
             {"InviaSMS_Mittente_tbx", "InviaSMS_TipoMessaggio_combo", "InviaSMS_Invio_btn", "SMS_rubrica_btn"})
            QVERIFY2(child<QWidget>(&sms, n)->focusPolicy() & Qt::TabFocus, n);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the output of moc has to be included
// below it, where the class is complete.
REVO_TEST_MAIN(SmsPageTest)
#include "tst_smspage.moc"
