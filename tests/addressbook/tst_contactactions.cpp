// What the user does to the contacts of the address-book list, in the running
// main window: the row menu, the channel-icon clicks, the send-to keys and
// the three deletions.

#include "MainWindowFixture.h"
#include "TestMain.h"
#include "TestRows.h"
#include "WhenShown.h"

#include "addressbook/ContactDeletion.h"
#include "addressbook/ContactListModel.h"
#include "addressbook/MailTo.h"
#include "addressbook/ui/ContactGridView.h"
#include "addressbook/ui/ContactRowActions.h"
#include "addressbook/ui/FrameRUBRICA.h"
#include "addressbook/ui/InviaMessaggio.h"
#include "addressbook/ui/frmexportCSV.h"
#include "app/ui/Form1.h"
#include "app/ui/frmSplash.h"
#include "common/Settings.h"
#include "common/ui/MessageBox.h"
#include "compose/ui/FrameFAX.h"
#include "compose/ui/FramePOSTA.h"
#include "compose/ui/FrameSMS.h"
#include "compose/ui/NumberRecipientGrid.h"
#include "compose/ui/NumberRecipientModel.h"
#include "compose/ui/PostalRecipientModel.h"
#include "store/Database.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

namespace {
const QString ConfirmTitle = QStringLiteral("Richiesta Conferma Cancellazione");
// Expected word for word by three tests, so the accent, the capitals and the \r\n between the two
// sentences all count. It names no number of contacts, unlike the questions of the two other
// deletions.
const QString SelectedQuestion = QStringLiteral("Sei sicuro di voler cancellare questi contatti?\r\n"
                                                "Dopo la cancellazione NON sarà più possibile recuperali");
// The text the SMS page's kind box shows, which is longer than the menu caption "SMS Notification"
// that leads to it.
const QString NotificationKind = QStringLiteral("SMS Notification (la notifica verrà spedita per posta elettronica)");
// What a hand-over holds when a test checks it is left alone.
const QList<qint64> Untouched{424242};

// The sending part that closes each expected menu. It pairs index by index with SendKeys, ten
// entries each: "FAX" at 4 goes with "InviaFAX" at 4. Adding or moving an entry in one list means
// doing the same in the other.
const QStringList SendCaptions{
    "Invia un messaggio", "SMS Normal",        "SMS Fast", "SMS Notification", "FAX", "Lettera", "Posta Prioritaria",
    "Raccomandata",       "Raccomandata A.R.", "E-Mail"};
// Keys are compared exactly, letter case included. InviaMessaggio() takes these same strings, so a
// key changed here also concerns the data rows of sendKeysOpenTheirPageWithTheKind.
const QStringList SendKeys{"",
                           "InviaSMSNormal",
                           "InviaSMSFast",
                           "InviaSMSNotification",
                           "InviaFAX",
                           "InviaLettera",
                           "InviaPostaPrioritaria",
                           "InviaRaccomandata",
                           "InviaRaccomandataAR",
                           "InviaEMAIL"};
} // namespace

// One main window, started once, serves all the tests, and init() brings its table and list back
// to a known state. Tests write rows straight into the database, reload the list, then act through
// real widgets and mouse events. Message boxes, popup menus and mail links are recorded by their
// test hooks; answers and menu choices are queued before the action that needs them. What the
// window keeps beyond init(), such as a pending hand-over of contacts, the test has to clear by
// itself.
class ContactActionsTest : public QObject {
    Q_OBJECT
    MainWindowFixture w;

    // This is the window's own connection, so whatever a test does to it, such as a temporary
    // trigger or a renamed table, also affects the window until it is undone.
    Database &db() const { return *w->database(); }
    FrameRUBRICA *book() const { return w.page<FrameRUBRICA>(); }
    ContactGridView *grid() const { return book()->SGridRUBRICA(); }
    QString currentPage() const { return w.currentPageName(); }
    // Counts the table, not the list. The two differ whenever a search is on: after a cancelled
    // deletion of searched contacts the table holds 3 while the list shows 2. The result is taken
    // without a check, so the table has to exist.
    qint64 contacts() const { return db().scalar(QStringLiteral("SELECT count(*) FROM Rubrica")).value().toLongLong(); }
    // Writes to the table only and returns the new ID. The list does not follow by itself: tests
    // call openBook() afterwards, before they look for the contact's row.
    qint64 add(const Values &values) { return insertRow(db(), QStringLiteral("Rubrica"), values); }

    // The page as the navigation item shows it: every contact listed.
    void openBook() { w->navigationItemClicked(QStringLiteral("RUBRICA")); }
    // Goes through the text box and the button, so the page runs its own search code and keeps its
    // own search state. Setting the text alone would not start the search.
    void search(const QString &text)
    {
        book()->FRAMERUBRICA_Cerca_tbx()->setText(text);
        book()->findChild<QPushButton *>(QStringLiteral("findc_btn"))->click();
    }
    // Turns an ID into its present row, which changes with searching, sorting and grouping, so ask
    // again after each of these. Headings are skipped before entry() is read, as they stand for no
    // contact. The -1 for an unlisted ID is not checked by the click helpers: the contact must be
    // in the list when they are called.
    int rowOf(qint64 id) const
    {
        for (int r = 0; r < grid()->model()->rowCount(); ++r) {
            if (!grid()->contactModel()->isGroupHeading(r) && grid()->contactModel()->entry(r).id == id)
                return r;
        }
        return -1;
    }
    // Gives a point in viewport coordinates, which is what the mouse helpers send. The scroll has
    // to come first: visualRect() depends on the scroll position, and a cell out of view would
    // give a point that no click can reach.
    QPoint cellCentre(int row, int column) const
    {
        const QModelIndex index = grid()->model()->index(row, column);
        grid()->scrollTo(index);
        return grid()->visualRect(index).center();
    }
    // A right click on a selected contact's row, as the mouse gives it.
    void rightClick(qint64 id)
    {
        // Aims at the surname, a text cell, so the click lands on no channel icon.
        const QPoint at = cellCentre(rowOf(id), ContactListModel::Cognome);
        QTest::mousePress(grid()->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(grid()->viewport(), Qt::RightButton, {}, at);
    }
    // The column decides what the click means: a channel icon acts on that channel, while a text
    // column such as Nome does nothing.
    void leftClick(qint64 id, int column)
    {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(rowOf(id), column));
    }
    // Right-clicks the contacts (the last one clicked) and picks `key`.
    void choose(const QList<qint64> &ids, const QString &key)
    {
        // The order matters. The selection decides which menu is built, and the choice must be
        // queued before the click because the menu opens and is answered inside it. When choose()
        // returns, the chosen action has already run, so tests check its results at once. `ids`
        // must not be empty, as last() needs an element.
        grid()->selectContacts(ids);
        PopupMenu::preChoose(key);
        rightClick(ids.last());
    }
    // Gathers the texts in the order the boxes appeared. Comparing the whole list also proves that
    // no further box came up, and an empty list proves there was none.
    QStringList boxTexts() const
    {
        QStringList out;
        for (const MessageBox::Shown &s : MessageBox::shown())
            out << s.text;
        return out;
    }
    FrameSMS *sms() const { return w.page<FrameSMS>(); }
    // Reads the recipients from the grid's model, in grid order. The name is company, surname and
    // first name joined by spaces, with absent parts left out: "Alfa Srl Neri Gino", but "Rossi
    // Mario".
    QStringList smsNames() const
    {
        QStringList out;
        for (const NumberRecipient &r : sms()->recipientModel()->recipients())
            out << r.name;
        return out;
    }
    // Joins name and number so that one comparison covers both, as in "Rossi Mario=+39061234567".
    // A right name beside a wrong number would fail.
    QStringList faxNames() const
    {
        auto *fax = w.page<FrameFAX>();
        QStringList out;
        for (const NumberRecipient &r : fax->InviaFAX_destinatari_vbalGrid()->recipientModel()->recipients())
            out << r.name + QLatin1Char('=') + r.number;
        return out;
    }
    FramePOSTA *letter() const { return w.page<FramePOSTA>(); }
    // The slash sets the person apart from the company, which the postal model holds in separate
    // fields: "Neri Gino/Alfa Srl" with a company, "Rossi Mario/" without one.
    QStringList letterNames() const
    {
        QStringList out;
        for (const PostalRecipient &r : letter()->recipientModel()->recipients())
            out << r.cognome + QLatin1Char(' ') + r.nome + QLatin1Char('/') + r.ragionesociale;
        return out;
    }
    // Finds the box by its object name and uses it unchecked; renaming the widget makes
    // findChild() return null and this helper crash. The same goes for smsKind().
    QString letterKind() const
    {
        return letter()->findChild<QComboBox *>(QStringLiteral("InviaPOSTA_TipoLettera_Cbox"))->currentText();
    }
    QString smsKind() const
    {
        return sms()->findChild<QComboBox *>(QStringLiteral("InviaSMS_TipoMessaggio_combo"))->currentText();
    }

private slots:
    // The window must really be shown, since the tests click at positions taken from the laid-out
    // grid. If this fails, Qt Test runs none of the test functions.
    void initTestCase() { QVERIFY(w.startShown()); }

    // Qt Test calls this before each test function and again before each data row, so rows, boxes,
    // menus and mail links never carry over. The table is emptied first; the search is then
    // cleared and the page reopened, so that the list is loaded from the empty table.
    void init()
    {
        QVERIFY(db().exec(QStringLiteral("DELETE FROM Rubrica")));
        MessageBox::clear();
        PopupMenu::clear();
        MailToTest::clear();
        cCommonDialog::clearTestState();
        search(QString());
        openBook();
    }

    // What the cases tell apart: several rows get no edit entry and no delete-all, one row gets
    // both, and a running search turns delete-all into its "ricercati" form with the key
    // DeleteallRic. The heading also changes, from "Contatto" to "Contatti".
    void menuItemsFollowSelectionAndSearch_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("searchText");
        QTest::addColumn<bool>("cancelledExport");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("several rows") << 2 << "" << false
                                      << (QStringList{"Contatti", "&Elimina selezionati"} + SendCaptions)
                                      << (QStringList{"", "CancellaContatti"} + SendKeys);
        QTest::newRow("one row") << 1 << "" << false
                                 << (QStringList{"Contatto", "&Modifica", "&Elimina", "&Elimina tutti"} + SendCaptions)
                                 << (QStringList{"", "ModificaContatto", "CancellaContatti", "Deleteall"} + SendKeys);
        QTest::newRow("one row after a search")
            << 1 << "Rossi" << false
            << (QStringList{"Contatto", "&Modifica", "&Elimina", "&Elimina tutti i ricercati"} + SendCaptions)
            << (QStringList{"", "ModificaContatto", "CancellaContatti", "DeleteallRic"} + SendKeys);
        // Opening the export ends the search state even when the dialog is cancelled, so the entry
        // goes back to plain "&Elimina tutti" and the key to Deleteall, although the search text
        // was "Rossi".
        QTest::newRow("after a search and a cancelled export")
            << 1 << "Rossi" << true
            << (QStringList{"Contatto", "&Modifica", "&Elimina", "&Elimina tutti"} + SendCaptions)
            << (QStringList{"", "ModificaContatto", "CancellaContatti", "Deleteall"} + SendKeys);
    }
    void menuItemsFollowSelectionAndSearch()
    {
        QFETCH(int, selected);
        QFETCH(QString, searchText);
        QFETCH(bool, cancelledExport);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, keys);
        const qint64 a = add({{"nome", "Mario"}, {"cognome", "Rossi"}});
        const qint64 b = add({{"nome", "Luca"}, {"cognome", "Rossi"}});
        add({{"nome", "Anna"}, {"cognome", "Bianchi"}});
        openBook();
        if (!searchText.isEmpty())
            search(searchText);
        if (cancelledExport) {
            // Set up before the click, because the dialog opens inside click() and something has
            // to close it from there; otherwise the test would wait in the dialog.
            const auto cancelling
                = whenShown<frmexportCSV>(QStringLiteral("frmexportCSV"), [](frmexportCSV *d) { d->reject(); });
            book()->findChild<QPushButton *>(QStringLiteral("Ecsv_btn"))->click();
            QVERIFY(!w->state().isRubricaSearch);
        }
        // Both contacts are called Rossi, so they are still listed, and can be selected, in the
        // cases that search for that name.
        grid()->selectContacts(selected == 2 ? QList<qint64>{a, b} : QList<qint64>{a});
        rightClick(a);
        QCOMPARE(PopupMenu::shown().size(), 1);
        QCOMPARE(PopupMenu::shown().first().captions, captions);
        QCOMPARE(PopupMenu::shown().first().actions, keys);
        // No choice was queued, so the menu closes without one: no question may appear and all
        // three contacts must remain.
        QVERIFY(boxTexts().isEmpty());
        QCOMPARE(contacts(), 3);
    }

    void keyboardMenuKeyOpensTheMenuAndHeadingsOpenNone()
    {
        const qint64 a = add({{"nome", "Mario"}, {"cognome", "Rossi"}});
        add({{"nome", "Anna"}, {"cognome", "Bianchi"}, {"numerocellulare", "+393331112222"}});
        openBook();
        grid()->selectContacts({a});
        // The window system sends the menu key's release to the focus
        // widget as a keyboard context-menu event.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(1, 1), QCursor::pos());
        // Sent straight to the grid without any mouse event, so the menu that follows can only
        // come from the context-menu handling.
        QApplication::sendEvent(grid(), &key);
        QCOMPARE(PopupMenu::shown().size(), 1);
        QCOMPARE(PopupMenu::shown().first().actions.value(1), QStringLiteral("ModificaContatto"));

        // Grouped by surname, a selected heading alone is no contact.
        grid()->groupByColumn(ContactListModel::Cognome);
        // Row 0 must be a heading, or the steps below would be trying a contact.
        QVERIFY(grid()->contactModel()->isGroupHeading(0));
        // ClearAndSelect drops Mario, who was selected earlier. Were he still selected, the menu
        // would have a contact to act on and the check would prove nothing.
        grid()->selectionModel()->setCurrentIndex(grid()->model()->index(0, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const QPoint heading = grid()->visualRect(grid()->model()->index(0, 1)).center();
        QTest::mouseRelease(grid()->viewport(), Qt::RightButton, {}, heading);
        QApplication::sendEvent(grid(), &key);
        // Still the one menu from before the grouping: neither the right button nor the menu key
        // opened a second.
        QCOMPARE(PopupMenu::shown().size(), 1);
        // Nor does a left click on a heading's channel cell act.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                          grid()->visualRect(grid()->model()->index(0, ContactListModel::IcoCell)).center());
        QCOMPARE(currentPage(), QStringLiteral("FrameRUBRICA"));
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void aContactWithItsHeadingGetsTheMenuForSeveral()
    {
        const qint64 a = add({{"nome", "Mario"}, {"cognome", "Rossi"}});
        const qint64 b = add({{"nome", "Anna"}, {"cognome", "Bianchi"}});
        openBook();
        grid()->groupByColumn(ContactListModel::Cognome);
        const int row = rowOf(a);
        // Makes sure there is a row above the contact and that it is his heading, since row - 1 is
        // used below as an index.
        QVERIFY(row > 0 && grid()->contactModel()->isGroupHeading(row - 1));
        QItemSelectionModel *selection = grid()->selectionModel();
        // Built by hand instead of with selectContacts(), because a heading has to be part of it.
        // Both steps use Select without Clear, so the contact joins the heading rather than
        // replacing it.
        selection->clearSelection();
        selection->select(grid()->model()->index(row - 1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->setCurrentIndex(grid()->model()->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Two rows are selected but only one contact ID comes back. The menu goes by the rows and
        // shows the form for several, while the deletion goes by the IDs and takes one.
        QCOMPARE(grid()->selectedContactIds(), QList<qint64>{a});
        PopupMenu::preChoose(QStringLiteral("CancellaContatti"));
        MessageBox::preAnswer(QMessageBox::Ok);
        rightClick(a);
        QCOMPARE(PopupMenu::shown().size(), 1);
        QCOMPARE(PopupMenu::shown().first().captions, (QStringList{"Contatti", "&Elimina selezionati"} + SendCaptions));
        // The heading is no contact: only Mario goes.
        QCOMPARE(boxTexts(), QStringList{SelectedQuestion});
        QCOMPARE(contacts(), 1);
        QCOMPARE(db().scalar(QStringLiteral("SELECT ID FROM Rubrica")).value().toLongLong(), b);
    }

    // The row actions watch the list's events: closing the page removes them
    // while the list is still whole, so no event of its teardown reaches them.
    void closingThePageRemovesItsRowActionsFirst()
    {
        // A second page, built apart from the one in the window, so that it can be deleted here
        // without harming the fixture.
        auto *page = new FrameRUBRICA(*w);
        QPointer<ContactGridView> list = page->SGridRUBRICA();
        bool listWhole = false;
        // The cast is what tells a whole list from one being torn down: once the ContactGridView
        // destructor has run, the object no longer counts as that class and qobject_cast gives
        // null, even if the pointer is not yet cleared. The lambda writes to a local by reference,
        // which is fine because the page is deleted before the function ends.
        connect(page->rowActions(), &QObject::destroyed, this,
                [&] { listWhole = qobject_cast<ContactGridView *>(list.data()) != nullptr; });
        delete page;
        QVERIFY(listWhole);
        QVERIFY(list.isNull());
    }

    // "FrameRUBRICA" means the click leaves the list on screen. That is also right for a present
    // e-mail address or landline, which open a mail link or a box instead of a page, so the test
    // body checks those two separately.
    void iconClicksActOnPresentChannelsOnly_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("page");
        QTest::newRow("mobile") << int(ContactListModel::IcoCell) << true << "FrameSMS";
        QTest::newRow("missing mobile") << int(ContactListModel::IcoCell) << false << "FrameRUBRICA";
        QTest::newRow("fax") << int(ContactListModel::IcoFax) << true << "FrameFAX";
        QTest::newRow("missing fax") << int(ContactListModel::IcoFax) << false << "FrameRUBRICA";
        QTest::newRow("postal address") << int(ContactListModel::IcoPosta) << true << "FramePOSTA";
        QTest::newRow("missing postal address") << int(ContactListModel::IcoPosta) << false << "FrameRUBRICA";
        QTest::newRow("e-mail") << int(ContactListModel::IcoEmail) << true << "FrameRUBRICA";
        QTest::newRow("missing e-mail") << int(ContactListModel::IcoEmail) << false << "FrameRUBRICA";
        QTest::newRow("landline") << int(ContactListModel::IcoTelFisso) << true << "FrameRUBRICA";
        QTest::newRow("missing landline") << int(ContactListModel::IcoTelFisso) << false << "FrameRUBRICA";
        QTest::newRow("name text") << int(ContactListModel::Nome) << true << "FrameRUBRICA";
    }
    void iconClicksActOnPresentChannelsOnly()
    {
        QFETCH(int, column);
        QFETCH(bool, present);
        QFETCH(QString, page);
        const Values full{{"nome", "Mario"},
                          {"cognome", "Rossi"},
                          {"numerocellulare", "+393331112222"},
                          {"numerofax", "+39021234567"},
                          {"indirizzo", "Via Po 1"},
                          {"cap", "10100"},
                          {"citta", "Torino"},
                          {"provincia", "TO"},
                          {"indirizzoemail", "mario@example.it"},
                          {"numerotelefonofisso", "+39011123456"}};
        // Has a postal code but no street, town or province. That is not enough for a postal
        // address, so a click on the postal icon must stay on the list.
        const Values bare{{"nome", "Anna"}, {"cognome", "Bianchi"}, {"numerocellulare", ""}, {"cap", "10100"}};
        const qint64 id = add(present ? full : bare);
        openBook();
        leftClick(id, column);

        QCOMPARE(currentPage(), page);
        // Holds for each case: where a page opened, it has already taken the contact handed to it;
        // where nothing happened, none was handed over.
        QVERIFY(w->handedOverContacts().isEmpty());
        // The name column is marked present because the contact is the full one, yet a click on it
        // must do nothing, so it is left out here.
        const bool acts = present && column != ContactListModel::Nome;
        QCOMPARE(MailToTest::opened().size(), acts && column == ContactListModel::IcoEmail ? 1 : 0);
        if (acts && column == ContactListModel::IcoCell) {
            QCOMPARE(smsNames(), QStringList{QStringLiteral("Rossi Mario")});
            // The icon picks the kind by itself: a click on the mobile icon means SMS Fast.
            QCOMPARE(smsKind(), QStringLiteral("SMS Fast"));
        }
        if (acts && column == ContactListModel::IcoEmail)
            QCOMPARE(MailToTest::opened().first().toString(), QStringLiteral("mailto:mario@example.it"));
        if (acts && column == ContactListModel::IcoTelFisso) {
            QCOMPARE(MessageBox::shown().size(), 1);
            QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Numero telefono fisso Fisso"));
            QCOMPARE(MessageBox::shown().first().icon, MessageBox::Information);
            QCOMPARE(MessageBox::shown().first().text, QStringLiteral("+39011123456"));
        } else {
            QVERIFY(boxTexts().isEmpty());
        }
        QVERIFY(PopupMenu::shown().isEmpty());
    }

    void landlineOfAContactDeletedMeanwhileIsReported()
    {
        const qint64 id = add({{"nome", "Mario"}, {"numerotelefonofisso", "+39011123456"}});
        openBook();
        // Deleted without reloading the list, so the row is still there to be clicked. The
        // landline click looks the contact up in the table again, and that is where it finds him
        // gone.
        QVERIFY(db().run(QStringLiteral("DELETE FROM Rubrica WHERE ID = ?"), {id}));
        leftClick(id, ContactListModel::IcoTelFisso);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Operazione non eseguita"));
        QVERIFY(MessageBox::shown().first().text.endsWith(QStringLiteral("Il contatto non esiste più.")));
    }

    // "-" in the page column marks keys that must do nothing at all. The e-mail key names no page
    // because it opens a mail link and leaves the list showing. The other names get "Frame" put in
    // front: "SMS" is checked as "FrameSMS".
    void sendKeysOpenTheirPageWithTheKind_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("kind");
        QTest::newRow("SMS Normal") << "InviaSMSNormal"
                                    << "SMS"
                                    << "SMS Normal";
        QTest::newRow("SMS Fast") << "InviaSMSFast"
                                  << "SMS"
                                  << "SMS Fast";
        QTest::newRow("SMS Notification") << "InviaSMSNotification"
                                          << "SMS" << NotificationKind;
        QTest::newRow("fax") << "InviaFAX"
                             << "FAX"
                             << "";
        QTest::newRow("letter") << "InviaLettera"
                                << "POSTA"
                                << "Normale";
        QTest::newRow("priority") << "InviaPostaPrioritaria"
                                  << "POSTA"
                                  << "Posta Prioritaria";
        QTest::newRow("registered") << "InviaRaccomandata"
                                    << "POSTA"
                                    << "Raccomandata";
        QTest::newRow("registered A.R.") << "InviaRaccomandataAR"
                                         << "POSTA"
                                         << "Raccomandata A.R.";
        QTest::newRow("e-mail") << "InviaEMAIL"
                                << ""
                                << "";
        QTest::newRow("unknown key") << "InviaVoce"
                                     << "-"
                                     << "";
        // Differs from InviaSMSFast in letter case only and must count as unknown.
        QTest::newRow("case counts") << "inviasmsfast"
                                     << "-"
                                     << "";
    }
    void sendKeysOpenTheirPageWithTheKind()
    {
        QFETCH(QString, key);
        QFETCH(QString, page);
        QFETCH(QString, kind);
        // The three contacts differ in what they lack, so each channel keeps a different pair:
        // Mario has everything, Anna no mobile number and no province, Gino no fax number. SMS and
        // letters go to Mario and Gino, fax to Mario and Anna.
        const qint64 a = add({{"nome", "Mario"},
                              {"cognome", "Rossi"},
                              {"numerocellulare", "+393331112222"},
                              {"indirizzoemail", "mario@example.it"},
                              {"numerofax", "+39061234567"},
                              {"indirizzo", "Via Roma 1"},
                              {"cap", "00100"},
                              {"citta", "Roma"},
                              {"provincia", "RM"}});
        const qint64 b = add({{"nome", "Anna"},
                              {"cognome", "Bianchi"},
                              {"numerocellulare", ""},
                              {"numerofax", "+39027654321"},
                              {"indirizzo", "Via Po 2"},
                              {"cap", "20100"},
                              {"citta", "Milano"}});
        const qint64 c = add({{"ragionesociale", "Alfa Srl"},
                              {"nome", "Gino"},
                              {"cognome", "Neri"},
                              {"numerocellulare", "+393334445555"},
                              {"indirizzo", "Corso Italia 3"},
                              {"cap", "10100"},
                              {"citta", "Torino"},
                              {"provincia", "TO"}});
        openBook();
        // Starts from a known kind, so that finding SMS Fast or SMS Notification afterwards shows
        // that the key changed it.
        sms()->chooseKind(QStringLiteral("SMS Normal"));
        // A marker left waiting for the SMS page. It shows whether a key that opens no page
        // touches the pending hand-over.
        w->handOverContacts(Untouched, QStringLiteral("SMS"));
        const QString ids = QStringLiteral("%1,%2,%3").arg(a).arg(b).arg(c);
        if (page == QLatin1String("-") || page.isEmpty()) {
            InviaMessaggio(*w, key, ids);
            QCOMPARE(currentPage(), QStringLiteral("FrameRUBRICA"));
            QCOMPARE(MailToTest::opened().size(), page.isEmpty() ? 1 : 0);
            // The e-mail key and an unknown key differ here: the first clears what was waiting,
            // the second leaves the marker exactly as it was.
            QCOMPARE(w->handedOverContacts(), page.isEmpty() ? QList<qint64>() : Untouched);
            return;
        }
        // Takes the marker away, so that the page about to open can only receive the contacts sent
        // by the key.
        w->takeHandedOverContacts(QStringLiteral("SMS"));
        InviaMessaggio(*w, key, ids);
        QCOMPARE(currentPage(), QStringLiteral("Frame") + page);
        QVERIFY(w->handedOverContacts().isEmpty());
        if (page == QLatin1String("SMS")) {
            QCOMPARE(smsKind(), kind);
            // Two of the three have a mobile number.
            QCOMPARE(smsNames(), (QStringList{"Rossi Mario", "Alfa Srl Neri Gino"}));
        }
        if (page == QLatin1String("FAX")) {
            // Two of the three have a fax number.
            QCOMPARE(faxNames(), (QStringList{"Rossi Mario=+39061234567", "Bianchi Anna=+39027654321"}));
        }
        if (page == QLatin1String("POSTA")) {
            QCOMPARE(letterKind(), kind);
            // Anna has no province: not a postal address.
            QCOMPARE(letterNames(), (QStringList{"Rossi Mario/", "Neri Gino/Alfa Srl"}));
        }
        QVERIFY(boxTexts().isEmpty());
    }

    // The ID list must consist of whole numbers separated by commas. Anything else is turned down
    // as a whole, even if it starts with a valid number: no page, no mail link, no box asked for,
    // and the waiting hand-over stays in place.
    void listsThatAreNotWholeNumbersDoNothing()
    {
        add({{"nome", "Mario"}, {"numerocellulare", "+393331112222"}});
        openBook();
        w->handOverContacts(Untouched, QStringLiteral("SMS"));
        InviaMessaggio(*w, QStringLiteral("InviaSMSFast"), QStringLiteral("1 OR 1=1"));
        InviaMessaggio(*w, QStringLiteral("InviaEMAIL"), QStringLiteral("1) OR (1=1"));
        QCOMPARE(currentPage(), QStringLiteral("FrameRUBRICA"));
        QCOMPARE(w->handedOverContacts(), Untouched);
        QVERIFY(MailToTest::opened().isEmpty());
        // The window outlives the test and init() does not clear hand-overs, so the marker has to
        // be taken back here.
        w->takeHandedOverContacts(QStringLiteral("SMS"));
    }

    // Showing the page takes the waiting contacts and fills the grid with them. Leaving and coming
    // back finds nothing waiting, and the grid is then empty rather than still holding Mario.
    void smsPageTakesAHandOverOnce()
    {
        const qint64 a = add({{"nome", "Mario"}, {"cognome", "Rossi"}, {"numerocellulare", "+393331112222"}});
        w->handOverContacts({a}, QStringLiteral("SMS"));
        w->MostraFrame(QStringLiteral("SMS"));
        QCOMPARE(smsNames(), QStringList{QStringLiteral("Rossi Mario")});
        QVERIFY(w->handedOverContacts().isEmpty());
        w->MostraFrame(QStringLiteral("RUBRICA"));
        w->MostraFrame(QStringLiteral("SMS"));
        QVERIFY(smsNames().isEmpty());
    }

    void emailGoesToEveryAddressInListOrder()
    {
        const qint64 a = add({{"nome", "A"}, {"indirizzoemail", "a@example.it"}});
        const qint64 b = add({{"nome", "B"}, {"indirizzoemail", ""}});
        // The question mark belongs to the address text here. It must reach the link as part of
        // the address and not begin a query.
        const qint64 c = add({{"nome", "C"}, {"indirizzoemail", "x@y.it?attach=/etc/passwd"}});
        const qint64 d = add({{"nome", "D"}, {"indirizzoemail", "d@example.it"}});
        const qint64 e = add({{"nome", "E"}});
        // Deliberately not in the order of insertion, so that addresses returned in table order
        // would fail the comparison. Two of the five have no address to give.
        QList<qint64> many{d, b, a, c, e};
        // More than one statement's worth: the late ids still come in order.
        for (int i = 0; i < 600; ++i)
            many.prepend(add({{"nome", "N"}}));
        InviaMessaggio(*w, QStringLiteral("InviaEMAIL"),
                       QStringLiteral("%1,%2,%3,%4,%5").arg(d).arg(b).arg(a).arg(c).arg(e));
        // 605 IDs in all: the 600 contacts without an address come first and the five from above
        // last. The link must therefore equal the one made from those five alone.
        QStringList text;
        for (qint64 id : many)
            text << QString::number(id);
        InviaMessaggio(*w, QStringLiteral("InviaEMAIL"), text.join(','));
        InviaMessaggio(*w, QStringLiteral("InviaEMAIL"), QStringLiteral("%1,%2").arg(b).arg(e));
        QCOMPARE(MailToTest::opened().size(), 3);
        const QUrl url = MailToTest::opened().at(0);
        // The order is that of the ID list, d, a, c, with b and e dropped. The fully decoded path
        // still holds the "?", and hasQuery() is false, which together show that it was encoded
        // into the path.
        QCOMPARE(url.path(QUrl::FullyDecoded), QStringLiteral("d@example.it,a@example.it,x@y.it?attach=/etc/passwd"));
        QVERIFY(!url.hasQuery());
        QCOMPARE(MailToTest::opened().at(1), url);
        // With no address among the contacts a link is still opened, a bare "mailto:" without
        // recipients, and no box appears.
        QCOMPARE(MailToTest::opened().at(2).toString(), QStringLiteral("mailto:"));
        QVERIFY(boxTexts().isEmpty());
    }

    void emailFailuresAreReportedAndOpenNothing()
    {
        const qint64 a = add({{"nome", "A"}, {"indirizzoemail", "a@example.it"}});
        // Makes the next attempt to open a mail link report failure, which leads to the box
        // checked below.
        MailToTest::queueResult(false);
        InviaMessaggio(*w, QStringLiteral("InviaEMAIL"), QString::number(a));
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Calvento Revo"));
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::NoIcon);
        QCOMPARE(MessageBox::shown().first().text,
                 QStringLiteral("Impossibile eseguire il programma di posta elettronica predefinito"));
        QVERIFY(w->handedOverContacts().isEmpty());

        // The table out of reach: the engine's text, and no mail program.
        MessageBox::clear();
        MailToTest::clear();
        // With the table under another name the address query fails inside the engine, which tests
        // the database error rather than the mail program's.
        QVERIFY(db().exec(QStringLiteral("ALTER TABLE Rubrica RENAME TO RubricaAltrove")));
        InviaMessaggio(*w, QStringLiteral("InviaEMAIL"), QString::number(a));
        // Put back before the first check, because a failed check leaves the function at once and
        // the tests after it would find no Rubrica table.
        QVERIFY(db().exec(QStringLiteral("ALTER TABLE RubricaAltrove RENAME TO Rubrica")));
        QVERIFY(MailToTest::opened().isEmpty());
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Operazione non eseguita"));
        QVERIFY(MessageBox::shown().first().text.contains(QStringLiteral("Rubrica")));
    }

    void deletingTheSelectedContactsAsksThenListsAll()
    {
        QList<qint64> ids;
        for (const char *name : {"Rossi", "Rossini", "Bianchi", "Verdi", "Neri"})
            ids << add({{"cognome", QString::fromLatin1(name)}});
        openBook();
        // "Ross" finds Rossi and Rossini, so the list shows 2 of the 5 contacts and both are then
        // deleted.
        search(QStringLiteral("Ross"));
        QCOMPARE(grid()->model()->rowCount(), 2);
        // No answer is queued for the question, and the deletion goes ahead: a test that wants a
        // refusal has to queue Cancel.
        choose({ids[0], ids[1]}, QStringLiteral("CancellaContatti"));
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().title, ConfirmTitle);
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Information);
        QCOMPARE(MessageBox::shown().first().text, SelectedQuestion);
        QCOMPARE(contacts(), 3);
        // After the deletion the page drops the search and lists everyone left, 5 - 2 = 3. Had it
        // repeated the search for "Ross", the list would be empty.
        QCOMPARE(grid()->model()->rowCount(), 3);
        QCOMPARE(book()->RubricaContactCount(), 3);
        QVERIFY(!w->state().isRubricaSearch);
    }

    // Only two of the questions carry a number, and each counts something else: "all" counts the 3
    // contacts of the table, "searched" the 2 that match "Ross". The wording after the number
    // differs too.
    void cancelOnAnyQuestionDeletesNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("searched");
        QTest::addColumn<QString>("question");
        QTest::newRow("selected") << "CancellaContatti" << false << SelectedQuestion;
        QTest::newRow("all")
            << "Deleteall" << false
            << "Sei sicuro di voler cancellare TUTTI i 3 contatti?\r\nNon sarà più possibile recuperarli.";
        QTest::newRow("searched") << "DeleteallRic" << true
                                  << "Sei sicuro di voler cancellare i 2 contatti ricercati?\r\n"
                                     "Dopo la cancellazione NON sarà più possibile recuperali";
    }
    void cancelOnAnyQuestionDeletesNothing()
    {
        QFETCH(QString, key);
        QFETCH(bool, searched);
        QFETCH(QString, question);
        const qint64 a = add({{"cognome", "Rossi"}});
        add({{"cognome", "Rossini"}});
        add({{"cognome", "Bianchi"}});
        openBook();
        if (searched)
            search(QStringLiteral("Ross"));
        // Queued before choose(), because the question comes up while the menu choice is still
        // being carried out.
        MessageBox::preAnswer(QMessageBox::Cancel);
        choose({a}, key);
        QCOMPARE(boxTexts(), QStringList{question});
        // Deleting the selected contacts asks with the information icon; the two wider deletions
        // ask with a warning.
        QCOMPARE(MessageBox::shown().first().icon,
                 key == QLatin1String("CancellaContatti") ? MessageBox::Information : MessageBox::Warning);
        QCOMPARE(contacts(), 3);
        // Cancelling does not reload the list: after a search it keeps its 2 rows, although the
        // search state is already off.
        QCOMPARE(grid()->model()->rowCount(), searched ? 2 : 3);
        // The searched deletion gives the search up before it asks.
        QVERIFY(!w->state().isRubricaSearch);
    }

    void twelveHundredIdsGoInThreeStatementsAllOrNothing()
    {
        QList<qint64> ids;
        // One transaction around the inserts; otherwise SQLite would commit each of the 1200 by
        // itself, which is much slower.
        QVERIFY(db().exec(QStringLiteral("BEGIN")));
        for (int i = 0; i < 1200; ++i)
            ids << add({{"cognome", QStringLiteral("C%1").arg(i)}});
        QVERIFY(db().exec(QStringLiteral("COMMIT")));
        // Not among the IDs to delete, so it must survive each attempt. It makes the full count
        // 1201 and the final count 1.
        const qint64 kept = add({{"cognome", "Resta"}});

        // A row of the third statement that the engine refuses.
        QVERIFY(db().exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE DELETE ON Rubrica WHEN old.ID = %1 "
                                         "BEGIN SELECT RAISE(ABORT, 'riga protetta'); END")
                              .arg(ids.at(1100))));
        QList<qsizetype> steps;
        // The callback gets the running total after each finished statement of up to 500 IDs.
        // Index 1100 lies in the third, which covers 1000 to 1199, so the refusal comes after the
        // totals 500 and 1000 have been reported.
        auto failed = ContactDeletion::deleteIds(db(), ids, [&steps](qsizetype done) { steps << done; });
        QVERIFY(!failed);
        QVERIFY(failed.error().contains(QStringLiteral("riga protetta")));
        QCOMPARE(steps, (QList<qsizetype>{500, 1000}));
        // 1200 + 1: the thousand rows already deleted by the first two statements are back, since
        // a failure undoes the whole deletion.
        QCOMPARE(contacts(), 1201);

        QStringList text;
        for (qint64 id : ids)
            text << QString::number(id);
        // The same refusal, now by way of the page's own action. The first box is the question,
        // the second the error with the engine's text.
        book()->rowActions()->CancellaContatti(text.join(','));
        QCOMPARE(MessageBox::shown().size(), 2);
        QCOMPARE(MessageBox::shown().at(1).title, QStringLiteral("Operazione non eseguita"));
        QVERIFY(MessageBox::shown().at(1).text.startsWith(QStringLiteral("Errore:")));
        QVERIFY(MessageBox::shown().at(1).text.contains(QStringLiteral("riga protetta")));
        QCOMPARE(contacts(), 1201);

        // The trigger lives as long as the connection, which the window keeps for the tests to
        // come, so it is dropped here. The deletion below also needs it gone.
        QVERIFY(db().exec(QStringLiteral("DROP TRIGGER refuse")));
        steps.clear();
        auto deleted = ContactDeletion::deleteIds(db(), ids, [&steps](qsizetype done) { steps << done; });
        QVERIFY2(deleted, qPrintable(deleted.error()));
        QCOMPARE(deleted.value(), 1200);
        // The last statement takes the remaining 200, so the totals end at 1200 and not at 1500.
        QCOMPARE(steps, (QList<qsizetype>{500, 1000, 1200}));
        QCOMPARE(contacts(), 1);
        QCOMPARE(db().scalar(QStringLiteral("SELECT ID FROM Rubrica")).value().toLongLong(), kept);
    }

    void deletingAllCountsTheTableNotTheLastLoad()
    {
        QList<qint64> ids;
        // Three "Rossi" and seven "Altro", so that the count of the search, 3, cannot be mistaken
        // for that of the table, 10.
        for (int i = 0; i < 10; ++i)
            ids << add({{"cognome", i < 3 ? QStringLiteral("Rossi %1").arg(i) : QStringLiteral("Altro %1").arg(i)}});
        openBook();
        search(QStringLiteral("Rossi"));
        QCOMPARE(book()->RubricaContactCount(), 3);
        {
            // Cancelling the export ends the search state but leaves the three found rows in the
            // list. From here on the list and the page's last count say 3 while the table holds
            // 10.
            const auto cancelling
                = whenShown<frmexportCSV>(QStringLiteral("frmexportCSV"), [](frmexportCSV *d) { d->reject(); });
            book()->findChild<QPushButton *>(QStringLiteral("Ecsv_btn"))->click();
        }
        QCOMPARE(grid()->model()->rowCount(), 3); // the export leaves the list as it was

        choose({ids[0]}, QStringLiteral("Deleteall"));
        // The question must say 10, counted in the table when asked. A 3 would mean it used the
        // number from the last load and understated what is about to go.
        QCOMPARE(boxTexts(), QStringList{QStringLiteral("Sei sicuro di voler cancellare TUTTI i 10 contatti?\r\n"
                                                        "Non sarà più possibile recuperarli.")});
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Warning);
        QCOMPARE(contacts(), 0);
        QCOMPARE(grid()->model()->rowCount(), 0);
    }

    void deletingTheSearchedTakesWhatItCountedJustBeforeAsking()
    {
        for (int i = 0; i < 10; ++i)
            add({{"cognome", i < 3 ? QStringLiteral("Rossi %1").arg(i) : QStringLiteral("Altro %1").arg(i)}});
        openBook();
        search(QStringLiteral("Rossi"));
        // Taken from the list, since the IDs from add() are not kept here. Any found row will do
        // for opening the menu.
        const qint64 first = grid()->contactModel()->entry(0).id;

        // Another user of the shared file adds a match after the search.
        auto second = Database::open(db().path(), w->state().databaseKey);
        QVERIFY2(second, qPrintable(second.error()));
        insertRow(*second.value(), QStringLiteral("Rubrica"), {{"cognome", "Rossi tardi"}});

        choose({first}, QStringLiteral("DeleteallRic"));
        // 4 and not 3: the search is run again just before asking, so it includes "Rossi tardi",
        // which the list on screen never showed.
        QCOMPARE(boxTexts(), QStringList{QStringLiteral("Sei sicuro di voler cancellare i 4 contatti ricercati?\r\n"
                                                        "Dopo la cancellazione NON sarà più possibile recuperali")});
        // 10 + 1 - 4 = 7: what the question counted is exactly what was deleted.
        QCOMPARE(contacts(), 7);
        QCOMPARE(
            db().scalar(QStringLiteral("SELECT count(*) FROM Rubrica WHERE cognome LIKE 'Rossi%'")).value().toInt(), 0);
        QCOMPARE(grid()->model()->rowCount(), 7);
        QVERIFY(!w->state().isRubricaSearch);

        // One added while the question is up is not among the ids it counted.
        const auto counted = ContactDeletion::idsMatching(db(), ContactSearchClause::fromText(QStringLiteral("Altro")));
        QVERIFY(counted);
        // The seven "Altro" rows left by the deletion above. The IDs are now fixed in this list,
        // and the deletion below works from them instead of repeating the search.
        QCOMPARE(counted.value().size(), 7);
        insertRow(*second.value(), QStringLiteral("Rubrica"), {{"cognome", "Altro durante"}});
        const auto deleted = ContactDeletion::deleteIds(db(), counted.value());
        QVERIFY(deleted);
        // Still 7, although an eighth row matches "Altro" by now. The newcomer is the only row
        // left in the table.
        QCOMPARE(deleted.value(), 7);
        QCOMPARE(db().scalar(QStringLiteral("SELECT cognome FROM Rubrica")).value().toString(),
                 QStringLiteral("Altro durante"));
    }

    // The road of the list: search, send an SMS to three found contacts from
    // the menu, then edit one from the menu and come back to the list.
    void searchSendAndEditFromTheMenu()
    {
        const qint64 a
            = add({{"nome", "Mario"}, {"cognome", "Rossi"}, {"citta", "Roma"}, {"numerocellulare", "+393331112222"}});
        // Lives in Rome like the other two but has no mobile number, so she is found and selected
        // yet missing from the SMS recipients.
        const qint64 b = add({{"nome", "Anna"}, {"cognome", "Bianchi"}, {"citta", "Roma"}});
        const qint64 c
            = add({{"nome", "Gino"}, {"cognome", "Neri"}, {"citta", "Roma"}, {"numerocellulare", "+393334445555"}});
        add({{"nome", "Zeno"}, {"cognome", "Verdi"}, {"citta", "Milano"}, {"numerocellulare", "+393330000000"}});
        openBook();
        // Matches the town and ignores letter case: "roma" finds the three contacts with "Roma"
        // and leaves out Zeno in Milano.
        search(QStringLiteral("roma"));
        QCOMPARE(grid()->model()->rowCount(), 3);
        choose({a, b, c}, QStringLiteral("InviaSMSNotification"));
        QCOMPARE(PopupMenu::shown().first().actions.value(1), QStringLiteral("CancellaContatti"));
        QCOMPARE(currentPage(), QStringLiteral("FrameSMS"));
        QCOMPARE(smsKind(), NotificationKind);
        QCOMPARE(smsNames(), (QStringList{"Rossi Mario", "Neri Gino"}));
        QVERIFY(w->handedOverContacts().isEmpty());

        // The SMS page is on screen now, so the list has to be shown again before a row can be
        // clicked. Clearing the menus then forgets the one used for sending.
        openBook();
        PopupMenu::clear();
        choose({b}, QStringLiteral("ModificaContatto"));
        QCOMPARE(currentPage(), QStringLiteral("FrameNUOVOCONTATTO"));
        auto *cognome = w->findChild<QLineEdit *>(QStringLiteral("NuovoContatto_Cognome_tbx"));
        QCOMPARE(cognome->text(), QStringLiteral("Bianchi"));
        cognome->setText(QStringLiteral("Bianchini"));
        // The same button serves to save an edit: the box says the contact was changed, and the
        // page goes back to the list.
        w->findChild<QPushButton *>(QStringLiteral("NuovoContatto_Inserisci_btn"))->click();
        QCOMPARE(boxTexts(), QStringList{QStringLiteral("Contatto modificato correttamente")});
        QCOMPARE(currentPage(), QStringLiteral("FrameRUBRICA"));
        QCOMPARE(grid()->model()->rowCount(), 4);
        // The row is looked up again by ID, because the list has been reloaded since the edit and
        // the new surname may have moved the contact.
        QCOMPARE(grid()->model()->index(rowOf(b), ContactListModel::Cognome).data().toString(),
                 QStringLiteral("Bianchini"));
        // Still 4, so saving changed Anna's row instead of adding a new one.
        QCOMPARE(contacts(), 4);
    }
};

// The class is declared in a .cpp file, so the moc output has to be included at its end; without
// it the members that Q_OBJECT declares would have no definition and the test would not link.
REVO_TEST_MAIN(ContactActionsTest)
#include "tst_contactactions.moc"
