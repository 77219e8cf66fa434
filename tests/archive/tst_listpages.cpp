/*
 * Drives the queue, sent-messages and address-book pages of a real main window over its own
 * database, checking what they list, how searches filter, and what stays on screen when a query
 * fails or is refused. Rows are inserted straight into the tables; a page is then shown or
 * reloaded, and its widgets, found by object name, are read back. The tests share that database
 * and the rows left in it, so they depend on running in the order declared: the empty pages come
 * first, and later tests count on what earlier ones inserted and deleted. Message boxes are
 * recorded, and the record is cleared before each test.
 */
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "TestRows.h"

#include "addressbook/ContactListModel.h"
#include "addressbook/ui/ContactGridView.h"
#include "addressbook/ui/FrameRUBRICA.h"
#include "app/ui/Form1.h"
#include "archive/MessageListModel.h"
#include "archive/SentSearchClause.h"
#include "archive/ui/FrameINVIATI.h"
#include "archive/ui/FrameUSCITA.h"
#include "archive/ui/MessageGridView.h"
#include "common/GridRoles.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PictureButton.h"
#include "store/Database.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {
qint64 insert(Database &db, const QString &table, const Values &values) { return insertRow(db, table, values); }

// Finds a widget by object name and type anywhere below the page. A missing or differently typed
// widget ends the whole run through qFatal, so callers use the result without a null check.
template <typename T> T *child(QWidget *page, const char *name)
{
    // The search covers all descendants, not just direct children, so a widget may move to another
    // container without breaking a test as long as its object name stays.
    T *w = page->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no %s", name);
    return w;
}

// Collects the display text of a column from top to bottom. Heading rows are included and often
// give an empty string, so one comparison checks the rows, their order and their grouping
// together.
QStringList columnTexts(QAbstractItemModel *model, int column)
{
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->index(r, column).data().toString();
    return out;
}

// Reads the colour from the palette, which is where the pages are expected to grey a search text;
// a colour set by style sheet alone need not show up here.
QColor textColor(QLineEdit *box) { return box->palette().color(QPalette::Text); }
} // namespace

// Qt Test runs the private slots in the order they are declared, and this class relies on it. Run
// alone, failingSearchShowsTheEngineErrorAndKeepsTheList would find no sent rows, and
// addressBookPageListsSearchesAndSorts would count three contacts instead of two.
class ListPagesTest : public QObject {
    Q_OBJECT
    MainWindowFixture m_form;
    std::shared_ptr<Database> m_db;
    // Row IDs of the contacts made in initTestCase. m_gone is stale once
    // sentPageListsSearchesAndReportsFailures has deleted its contact.
    qint64 m_alfa = 0, m_luca = 0, m_gone = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(m_form.start());
        m_form->show();
        // Opened with the path and key held in the window's state, so that rows inserted through
        // m_db are the ones the pages list.
        auto db = Database::shared(m_form->state().databasePath, m_form->state().databaseKey);
        // The result holds either a database or an error text; it is checked before value() is
        // taken.
        QVERIFY2(db, qPrintable(db.error()));
        m_db = db.value();
        // This contact has a mobile number, which gives it a channel picture and a group of its
        // own later on, and a city containing "rom" for the searches.
        m_alfa = insert(*m_db, "Rubrica",
                        {{"ragionesociale", "Alfa Srl"},
                         {"nome", "Mario"},
                         {"cognome", "Rossi"},
                         {"numerocellulare", "+393291234567"},
                         {"citta", "Roma"}});
        // No mobile number and no city here. The note "promemoria" contains "rom" as well, so that
        // search word has to find both contacts, through different columns.
        m_luca = insert(*m_db, "Rubrica",
                        {{"nome", "Luca"},
                         {"cognome", "Bianchi"},
                         {"numerofax", "+39021234567"},
                         {"altreinformazioni", "promemoria"}});
        // Exists to be deleted after messages have been addressed to it. The apostrophe in the
        // city also has to pass through the insert unharmed.
        m_gone = insert(*m_db, "Rubrica", {{"nome", "Gino"}, {"cognome", "Neri"}, {"citta", "L'Aquila"}});
    }

    void cleanupTestCase() { m_form.reset(); }

    // Runs before each test, so that the counts and indexes taken from MessageBox::shown() refer
    // to the running test alone.
    void init() { MessageBox::clear(); }

    // Has to stay ahead of the tests that insert messages: both notes appear only while the tables
    // are empty.
    void emptyArchiveAndQueueShowTheirNotes()
    {
        FrameINVIATI &sentPage = *m_form.page<FrameINVIATI>();
        sentPage.prepareAndShow();
        // isHidden() asks whether the widget itself was hidden. isVisible() would also be false
        // whenever the page is not the one on screen, and would prove nothing here.
        QVERIFY(!child<QLabel>(&sentPage, "FrameINVIATINoMsg")->isHidden());
        for (const char *name : {"ArchMessaggiInviati_Grid", "ArchMessaggiInviati_txtricerca",
                                 "ArchMessaggiInviati_btncerca", "lblInviatiMsgStatus", "inviati_btn_escsv",
                                 "RisultatoSpedizioneTitle", "inviati_lbl", "fondosfumatonormal"})
            QVERIFY2(child<QWidget>(&sentPage, name)->isHidden(), name);
        QVERIFY(!m_form->state().DoNotRemoveAttachments);

        FrameUSCITA &queuePage = *m_form.page<FrameUSCITA>();
        queuePage.prepareAndShow();
        QVERIFY(!child<QLabel>(&queuePage, "FrameUSCITANoMsg")->isHidden());
        QVERIFY(child<QWidget>(&queuePage, "ArchMessaggi_Grid")->isHidden());
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void queuePageListsQueuedMessagesByKind()
    {
        // The rows are committed before the page is shown, since the page reads the table when it
        // comes up.
        Transaction tx(*m_db);
        // Numbers and contact IDs are parallel lists split at the semicolon. The 0 says that
        // +39333 belongs to no contact, while +39444 is paired with m_luca.
        insert(*m_db, "MessaggiDaInviare",
               {{"tipomessaggio", "SMS"},
                {"SMSqualita", "SMSNormal"},
                {"SMSmessaggio", "ciao\r\na tutti"},
                {"SMSdestinatario", "+39333;+39444"},
                {"IDUtente", QStringLiteral("0;%1").arg(m_luca)}});
        insert(*m_db, "MessaggiDaInviare",
               {{"tipomessaggio", "PRIORITARIA"},
                {"POSTATestoLettera", "Gentile cliente"},
                {"IDUtente", QString::number(m_alfa)}});
        insert(*m_db, "MessaggiDaInviare",
               {{"tipomessaggio", "VOCE"}, {"PHONEDestinatario", "+39555"}, {"PHONEElencofiles", "/a.wav"}});
        QVERIFY(tx.commit());

        FrameUSCITA &page = *m_form.page<FrameUSCITA>();
        // Goes through the window rather than calling prepareAndShow() directly, which checks that
        // switching pages also fills the list.
        m_form->MostraFrame(QStringLiteral("USCITA"));
        auto *grid = child<MessageGridView>(&page, "ArchMessaggi_Grid");
        QVERIFY(!grid->isHidden());
        QVERIFY(child<QLabel>(&page, "FrameUSCITANoMsg")->isHidden());
        QVERIFY(grid->horizontalHeader()->isHidden());
        QCOMPARE(grid->selectionMode(), QAbstractItemView::ExtendedSelection);
        QVERIFY(grid->isColumnHidden(0));
        QCOMPARE(grid->model()->columnCount(), 5);
        // Rows 0, 2 and 4 are the headings, each followed by its message. The groups come as
        // letters, SMS and voice although the SMS was inserted first, and the voice message has no
        // quality to show.
        QCOMPARE(columnTexts(grid->model(), 1), (QStringList{"POSTA", "PRIORITARIA", "SMS", "SMSNormal", "VOCE", ""}));
        // A letter shows its contact's company and name. The SMS shows its stored numbers followed
        // by the name of the one linked contact, and the voice message just its number.
        QCOMPARE(columnTexts(grid->model(), 2),
                 (QStringList{"", "Alfa Srl Mario Rossi", "", "+39333;+39444, Luca Bianchi", "", "+39555"}));
        // Row 3 is the SMS below its heading. The stored line break becomes one blank, so the text
        // fits on a single grid line.
        QCOMPARE(grid->model()->index(3, 3).data().toString(), QStringLiteral("ciao a tutti"));
        // Rendering the page to a picture runs its paint code, which reading the model alone would
        // not do.
        QVERIFY(!page.grab().isNull());
    }

    // Follows one page through listing, searching and exporting. The three messages it commits
    // stay in the table for the tests after it.
    void sentPageListsSearchesAndReportsFailures()
    {
        Transaction tx(*m_db);
        // A result starting with "KO" marks a failed message; its row is expected in red further
        // down.
        const qint64 failed = insert(*m_db, "MessaggiInviati",
                                     {{"tipomessaggio", "SMS"},
                                      {"SMSmessaggio", "fattura"},
                                      {"IDUtente", QString::number(m_alfa)},
                                      {"dtinvio", "2024/9/30 10:00:00"},
                                      {"risultato", "KO - 005"}});
        const qint64 ok = insert(*m_db, "MessaggiInviati",
                                 {{"tipomessaggio", "SMS"},
                                  {"SMSmessaggio", "saluti"},
                                  {"IDUtente", QString::number(m_gone)},
                                  {"SMSdestinatario", "+39777"},
                                  {"dtinvio", "2024/12/1 10:00:00"},
                                  {"risultato", "OK"}});
        const qint64 letter = insert(*m_db, "MessaggiInviati",
                                     {{"tipomessaggio", "RACCOMANDATAAR"},
                                      {"POSTATestoLettera", "Egregio"},
                                      {"IDUtente", QString::number(m_gone)},
                                      {"dtinvio", "2024/12/2 10:00:00"},
                                      {"risultato", "OK"}});
        QVERIFY(tx.commit());
        // The contact goes after the messages were stored, which leaves two of them pointing at an
        // ID that no longer exists.
        QVERIFY(m_db->run(QStringLiteral("DELETE FROM Rubrica WHERE ID = ?"), {m_gone}));

        // A page of the test's own, so texts and colours changed here do not reach the window's
        // page. It is sized and shown because the clicks and the check of the progress bar's place
        // need a real layout.
        FrameINVIATI page(*m_form);
        page.resize(800, 600);
        page.show();
        // Raised by hand, since a flag that was already false would not show that prepareAndShow()
        // lowers it.
        m_form->state().DoNotRemoveAttachments = true;
        page.prepareAndShow();
        QVERIFY(!m_form->state().DoNotRemoveAttachments);
        QVERIFY(child<QLabel>(&page, "FrameINVIATINoMsg")->isHidden());
        auto *grid = child<MessageGridView>(&page, "ArchMessaggiInviati_Grid");
        QVERIFY(!grid->isHidden());
        QVERIFY(!child<QPushButton>(&page, "inviati_btn_escsv")->isHidden());
        QAbstractItemModel *model = grid->model();
        // Headings have no ID. The letter's group comes first, then the SMS group with its newer
        // message on top.
        QCOMPARE(columnTexts(model, 0),
                 (QStringList{"", QString::number(letter), "", QString::number(ok), QString::number(failed)}));
        // The time is cut off and the blank before it stays. As text, "2024/9/30" would sort above
        // "2024/12/1" in a descending list, so the order expected here is not that of the date
        // strings.
        QCOMPARE(columnTexts(model, 2), (QStringList{"Data", "2024/12/2 ", "Data", "2024/12/1 ", "2024/9/30 "}));
        // A deleted contact: the letter has no names left, the SMS its numbers.
        QCOMPARE(columnTexts(model, 3), (QStringList{"", "", "", "+39777", "Alfa Srl Mario Rossi"}));
        // Row 4 is the message with the "KO" result. The row above it was sent and must carry no
        // background at all, so that the grid's own colours apply.
        QCOMPARE(model->index(4, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 0, 0));
        QVERIFY(!model->index(3, 2).data(Qt::BackgroundRole).isValid());
        // The result column is hidden from the user, but the model still has to deliver its text.
        QVERIFY(grid->isColumnHidden(5));
        QCOMPARE(model->index(4, 5).data().toString(), QStringLiteral("KO - 005"));

        // "Cerca" greys the text and filters; typing makes it black again.
        auto *box = child<QLineEdit>(&page, "ArchMessaggiInviati_txtricerca");
        QTest::keyClicks(box, QStringLiteral("fattura"));
        QCOMPARE(textColor(box), QColor(Qt::black));
        QTest::mouseClick(child<QPushButton>(&page, "ArchMessaggiInviati_btncerca"), Qt::LeftButton);
        QCOMPARE(textColor(box), QColor(0x80, 0x80, 0x80));
        // One message matches, and its heading comes with it.
        QCOMPARE(columnTexts(model, 0), (QStringList{"", QString::number(failed)}));
        // The bar ran from -1 to the rows found + 1 across the grid, and is gone.
        auto *bar = child<QProgressBar>(&page, "vbalProgressBar1");
        QVERIFY(bar->isHidden());
        QCOMPARE(bar->minimum(), -1);
        // The heading is not counted: one message found gives 1 + 1 = 2.
        QCOMPARE(bar->maximum(), 2);
        QVERIFY(grid->geometry().contains(bar->geometry()));

        // Enter searches and leaves the colour as it was.
        box->setText(QStringLiteral("posta"));
        QCOMPARE(textColor(box), QColor(Qt::black));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(textColor(box), QColor(Qt::black));
        // None of the values inserted for the letter contains "posta", yet the word finds it: a
        // search can match the kind of a message and not just its stored text.
        QCOMPARE(columnTexts(model, 0), (QStringList{"", QString::number(letter)}));

        // The transmission's entry point: the same as the click.
        page.ArchMessaggiInviati_btncerca_Click();
        QCOMPARE(textColor(box), QColor(0x80, 0x80, 0x80));
        QCOMPARE(columnTexts(model, 0), (QStringList{"", QString::number(letter)}));

        // Nothing found: an empty list, the page's controls stay.
        box->setText(QStringLiteral("nessuno"));
        // The return value tells whether the search ran. Finding nothing still counts as success
        // and raises no message box.
        QVERIFY(page.SearchSentMessages(box->text()));
        QCOMPARE(model->rowCount(), 0);
        QVERIFY(child<QLabel>(&page, "FrameINVIATINoMsg")->isHidden());
        QVERIFY(!grid->isHidden());

        // Showing the page again lists everything; the box keeps its text.
        page.prepareAndShow();
        // Three messages and two headings. The text left in the box is not applied as a filter.
        QCOMPARE(model->rowCount(), 5);
        QCOMPARE(box->text(), QStringLiteral("nessuno"));

        // The page is only expected to ask for the export; the signal carries the current search
        // text, even though the list shows everything at that moment.
        QSignalSpy exported(&page, &FrameINVIATI::exportRequested);
        QTest::mouseClick(page.inviati_btn_escsv(), Qt::LeftButton);
        QCOMPARE(exported.size(), 1);
        QCOMPARE(exported.at(0).at(0).toString(), QStringLiteral("nessuno"));
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(!page.grab().isNull());
    }

    // Needs the sent messages committed by the test before it, as the check on the row count makes
    // plain.
    void failingSearchShowsTheEngineErrorAndKeepsTheList()
    {
        FrameINVIATI &page = *m_form.page<FrameINVIATI>();
        page.prepareAndShow();
        const int before = page.model()->rowCount();
        QVERIFY(before > 0);
        // Renaming the table makes the next query fail inside the engine, without closing the
        // connection or losing rows.
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE MessaggiInviati RENAME TO MessaggiInviatiAltrove")));
        const bool ran = page.SearchSentMessages(QStringLiteral("fattura"));
        // The name is put back before the outcome is checked. A failing QVERIFY leaves the
        // function at once, and the table would then stay renamed for all later tests.
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE MessaggiInviatiAltrove RENAME TO MessaggiInviati")));
        QVERIFY(!ran);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().at(0).title, QStringLiteral("Errore"));
        // The engine's own message has to reach the user; here that shows in the name of the table
        // it could not find.
        QVERIFY2(MessageBox::shown().at(0).text.contains(QLatin1String("MessaggiInviati")),
                 qPrintable(MessageBox::shown().at(0).text));
        // A failed search must not empty the grid: the rows shown before it stay.
        QCOMPARE(page.model()->rowCount(), before);
    }

    void searchOfTooManyWordsIsRefusedAndKeepsTheList()
    {
        // Builds a search of n different words, "w0 w1 w2" for n = 3, so that no word repeats.
        const auto words = [](int n) {
            QStringList w;
            for (int i = 0; i < n; ++i)
                w << QStringLiteral("w%1").arg(i);
            return w.join(' ');
        };
        FrameINVIATI &sentPage = *m_form.page<FrameINVIATI>();
        sentPage.prepareAndShow();
        const int sentRows = sentPage.model()->rowCount();
        QVERIFY(sentRows > 0);
        // Exactly one word above the limit, the smallest search that has to be refused.
        QVERIFY(!sentPage.SearchSentMessages(words(SentSearchClause::maxWords() + 1)));
        QCOMPARE(sentPage.model()->rowCount(), sentRows);

        FrameRUBRICA &bookPage = *m_form.page<FrameRUBRICA>();
        bookPage.prepareAndShow();
        // Loads the contacts explicitly, so the count checked after the refused search does not
        // depend on what prepareAndShow() does.
        QVERIFY(bookPage.CaricaRubrica());
        auto *box = child<QLineEdit>(&bookPage, "FRAMERUBRICA_Cerca_tbx");
        box->setText(words(ContactSearchClause::maxWords() + 1));
        QTest::keyClick(box, Qt::Key_Return);
        // The two contacts that are left; the third was deleted in
        // sentPageListsSearchesAndReportsFailures. A search that is refused must not put the page
        // into search mode either.
        QCOMPARE(bookPage.RubricaContactCount(), 2);
        QVERIFY(!m_form->state().isRubricaSearch);

        QCOMPARE(MessageBox::shown().size(), 2);
        // Same order as the two refusals above: box 0 came from the sent page, box 1 from the
        // address book. Each has to name its own limit.
        const int caps[] = {SentSearchClause::maxWords(), ContactSearchClause::maxWords()};
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(MessageBox::shown().at(i).title, QStringLiteral("Errore"));
            QCOMPARE(MessageBox::shown().at(i).text,
                     QStringLiteral("Troppe parole nella ricerca: al massimo %1.").arg(caps[i]));
        }
    }

    void addressBookPageListsSearchesAndSorts()
    {
        FrameRUBRICA page(*m_form);
        page.resize(800, 600);
        page.show();
        auto *count = child<QLabel>(&page, "RUBRICA_NumeroContatti");
        // The text before a load has a small "contatti" and each load writes "Contatti", so the
        // spelling alone tells whether the label has been updated.
        QCOMPARE(count->text(), QStringLiteral("Totale contatti: 0"));
        QCOMPARE(child<QLabel>(&page, "FRAMERUBRICA_Istruzioni_lbl")->text(),
                 QStringLiteral(
                     "Puoi selezionare più contatti tenendo premuto il tasto sinistro del mouse ed utilizzando i tasti "
                     "CTRL o MAIUSCOLO.\r\nUtilizza il tasto destro del mouse per effettuare operazioni sui contatti "
                     "selezionati.    "));
        page.prepareAndShow();
        QVERIFY(page.CaricaRubrica());
        auto *grid = child<ContactGridView>(&page, "SGridRUBRICA");
        QCOMPARE(count->text(), QStringLiteral("Totale Contatti: 2"));
        QCOMPARE(page.RubricaContactCount(), 2);
        // The order in which the contacts were inserted, not the alphabetical one; the heading
        // clicks below start from here.
        QCOMPARE(columnTexts(grid->model(), 1), (QStringList{"Rossi", "Bianchi"}));
        QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Ragione Sociale"));
        QCOMPARE(grid->selectionMode(), QAbstractItemView::ExtendedSelection);
        // The first contact has a mobile number, so its cell in this channel column must hold a
        // picture.
        QVERIFY(!grid->model()->index(0, 3).data(Qt::DecorationRole).value<QIcon>().isNull());

        auto *box = child<QLineEdit>(&page, "FRAMERUBRICA_Cerca_tbx");
        QTest::keyClicks(box, QStringLiteral("rom"));
        QTest::keyClick(box, Qt::Key_Return);
        // "rom" is found in the city of one contact and inside "promemoria" in the notes of the
        // other.
        QCOMPARE(columnTexts(grid->model(), 1), (QStringList{"Rossi", "Bianchi"}));
        QVERIFY(m_form->state().isRubricaSearch);
        box->setText(QStringLiteral("rom mario"));
        QTest::mouseClick(child<QPushButton>(&page, "findc_btn"), Qt::LeftButton);
        // All words have to match, though not in the same column: both contacts contain "rom", but
        // "mario" leaves just the first.
        QCOMPARE(columnTexts(grid->model(), 1), QStringList{"Rossi"});
        QCOMPARE(count->text(), QStringLiteral("Totale Contatti: 1"));
        QCOMPARE(page.rubricaSearchWords(), (QStringList{"rom", "mario"}));
        // Unlike the sent page's button, this one leaves the search text black.
        QCOMPARE(textColor(box), QColor(Qt::black));

        // Showing the page again: no longer a search, the words greyed.
        page.prepareAndShow();
        QVERIFY(!m_form->state().isRubricaSearch);
        QCOMPARE(textColor(box), QColor(192, 192, 192));
        QCOMPARE(box->text(), QStringLiteral("rom mario"));
        box->clear();
        // Searching for nothing is a plain load: everything is listed and the search flag stays
        // down.
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(!m_form->state().isRubricaSearch);
        QCOMPARE(page.RubricaContactCount(), 2);

        // A heading click sorts ascending, the next descending.
        QHeaderView *header = grid->horizontalHeader();
        // A point ten pixels into the surname heading. Section positions are relative to the
        // header's viewport, which is also the widget that receives the click.
        const QPoint cognome(header->sectionViewportPosition(1) + 10, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, cognome);
        QCOMPARE(columnTexts(grid->model(), 1), (QStringList{"Bianchi", "Rossi"}));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, cognome);
        QCOMPARE(columnTexts(grid->model(), 1), (QStringList{"Rossi", "Bianchi"}));

        // The recipient picker's list: this page's count follows it too.
        ContactGridView picker;
        QLabel pickerCount;
        // The same loader fills a foreign grid and label from its own search clause, leaving the
        // page's grid with its two rows while the page's count and label change to 1.
        QVERIFY(page.CaricaRubrica(&picker, ContactSearchClause::fromText(QStringLiteral("luca")), &pickerCount));
        QCOMPARE(pickerCount.text(), QStringLiteral("Totale Contatti: 1"));
        QCOMPARE(count->text(), QStringLiteral("Totale Contatti: 1"));
        QCOMPARE(page.RubricaContactCount(), 1);
        QCOMPARE(grid->model()->rowCount(), 2);
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(!page.grab().isNull());
    }

    void addressBookGroupsByADroppedHeadingUntilTheNextLoad()
    {
        FrameRUBRICA &page = *m_form.page<FrameRUBRICA>();
        // The window's own page is used and brought to the front because the checks on isVisible()
        // hold only if the whole chain of parents is shown.
        m_form->MostraFrame(QStringLiteral("RUBRICA"));
        QVERIFY(page.CaricaRubrica());
        auto *grid = child<ContactGridView>(&page, "SGridRUBRICA");
        QWidget *box = child<QWidget>(&page, "SGridRUBRICA_GroupBox");
        auto *hint = box->findChild<QLabel *>();
        QVERIFY(hint);
        QCOMPARE(hint->text(), QStringLiteral("Trascina qui il titolo di una colonna qui per raggruppare i contatti"));
        QVERIFY(hint->isVisible());
        // The designed widths: channel pictures get 20 pixels.
        QCOMPARE(grid->columnWidth(ContactListModel::Nome), 110);
        QCOMPARE(grid->columnWidth(ContactListModel::IcoFax), 20);

        // A heading dropped into the box groups by its column.
        QMimeData mime;
        // The dragged data is just the column number as decimal text, under the grid's private
        // MIME type.
        mime.setData(ContactGridView::columnMimeType(), QByteArray::number(ContactListModel::IcoCell));
        const QPoint inside = box->rect().center();
        // Drag and drop events are handed straight to the box. A real drag would start its own
        // event loop and need a moving mouse.
        QDragEnterEvent enter(inside, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(inside), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
        QCOMPARE(grid->contactModel()->groupColumn(), int(ContactListModel::IcoCell));
        // Grouped by mobile number, the contact that has one and the contact that has none fall
        // into different groups, each below a heading without a surname.
        QCOMPARE(columnTexts(grid->model(), 1), (QStringList{"", "Rossi", "", "Bianchi"}));
        QVERIFY(hint->isHidden());
        // Looked up after the drop, since the button stands for the grouped column. It takes the
        // column's name, and the hint makes room for it.
        auto *groupButton = box->findChild<QPushButton *>();
        QVERIFY(groupButton && groupButton->isVisible());
        QCOMPARE(groupButton->text(), QStringLiteral("SMS"));
        QCOMPARE(child<QLabel>(&page, "RUBRICA_NumeroContatti")->text(), QStringLiteral("Totale Contatti: 2"));

        // Headings are no contacts for the row actions.
        grid->selectAll();
        // Four rows are selected, but the two headings have no contact ID and drop out.
        QCOMPARE(grid->selectedContactIds(), (QList<qint64>{m_alfa, m_luca}));
        grid->selectContacts({m_luca});
        QCOMPARE(grid->selectedContactIds(), QList<qint64>{m_luca});

        // The column's button lists them plain again; so does every load.
        QTest::mouseClick(groupButton, Qt::LeftButton);
        // -1 means that no column is grouped.
        QCOMPARE(grid->contactModel()->groupColumn(), -1);
        QCOMPARE(grid->model()->rowCount(), 2);
        QVERIFY(hint->isVisible());
        grid->groupByColumn(ContactListModel::Cognome);
        // Two different surnames make two headings on top of the two contacts.
        QCOMPARE(grid->model()->rowCount(), 4);
        // Loading again returns the grid to a plain list, so a grouping does not outlive the data
        // it was made for.
        QVERIFY(page.CaricaRubrica());
        QCOMPARE(grid->contactModel()->groupColumn(), -1);
        QVERIFY(hint->isVisible());
        QVERIFY(!page.grab().isNull());
    }

    void pictureButtonsMoveTheirIconsByThePressOffsets()
    {
        // The main window's own pages, laid out at start-up.
        QWidget *book = m_form->page(QStringLiteral("RUBRICA"));
        for (const char *name : {"findc_btn", "CSV_btn", "Ecsv_btn", "WAB_btn"}) {
            auto *button = child<PictureButton>(book, name);
            QVERIFY2(button->isSetUp(), name);
        }
        QCOMPARE(child<PictureButton>(book, "findc_btn")->picture()->objectName(), QStringLiteral("btn_findc"));
        QCOMPARE(child<PictureButton>(book, "WAB_btn")->picture()->objectName(), QStringLiteral("btn_wab"));
        m_form->MostraFrame(QStringLiteral("RUBRICA"));
        // Read from the window's state rather than written as numbers, so the test follows
        // whatever offsets the window uses.
        const int x = m_form->state().PressOffsetX;
        const int y = m_form->state().PressOffsetY;
        QCOMPARE(child<PictureButton>(book, "CSV_btn")->pressOffsetX(), x);
        // The address-book import's icon goes the other way.
        QCOMPARE(child<PictureButton>(book, "WAB_btn")->pressOffsetX(), -x);
        QCOMPARE(child<PictureButton>(book, "WAB_btn")->pressOffsetY(), -y);

        QWidget *sentPage = m_form->page(QStringLiteral("INVIATI"));
        for (const char *name : {"ArchMessaggiInviati_btncerca", "inviati_btn_escsv"}) {
            auto *button = child<PictureButton>(sentPage, name);
            QVERIFY2(button->isSetUp(), name);
            QCOMPARE(button->pressOffsetX(), x);
        }
        QCOMPARE(child<PictureButton>(sentPage, "inviati_btn_escsv")->picture()->objectName(),
                 QStringLiteral("inviati_pic_escsv"));
    }
};

// Q_OBJECT stands in a .cpp file, so the code generated by moc has to be included below it;
// otherwise the class would lack its meta-object when linking.
REVO_TEST_MAIN(ListPagesTest)
#include "tst_listpages.moc"
