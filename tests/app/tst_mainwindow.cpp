/*
 * Runs the whole main window under Qt Test, from splash to close. init() starts a window, hurries
 * the splash along and empties the outgoing queue; a test then acts through clicks, keys or direct
 * calls such as MostraFrame() and Timer1_Timer(), and cleanup() lets the window go. Results are
 * read back from the shown page, the flags in state(), the send item's caption, the log, and the
 * recorded message boxes and opened URLs. Queue rows are written straight into the database, so
 * the window learns of them only when its timer slot next counts.
 */
#include "ActiveWindow.h"
#include "FixedClock.h"
#include "MainWindowFixture.h"
#include "OpenedUrls.h"
#include "TestMain.h"
#include "WhenShown.h"

#include "addressbook/ui/FrameNUOVOCONTATTO.h"
#include "addressbook/ui/FrameRUBRICA.h"
#include "app/PageKeys.h"
#include "app/ui/Form1.h"
#include "app/ui/FrameCONFIGURAZIONE.h"
#include "app/ui/FrameEMAIL.h"
#include "app/ui/FrameHOME.h"
#include "app/ui/FrameHomePassword.h"
#include "app/ui/NavigationBar.h"
#include "app/ui/NavigationItem.h"
#include "app/ui/frmSplash.h"
#include "archive/ui/FrameINVIATI.h"
#include "archive/ui/FrameUSCITA.h"
#include "common/Log.h"
#include "common/Settings.h"
#include "common/ui/MessageBox.h"
#include "common/ui/Page.h"
#include "common/ui/PictureButton.h"
#include "compose/ui/FrameFAX.h"
#include "compose/ui/FramePOSTA.h"
#include "compose/ui/FrameSMS.h"
#include "service/ui/FrameINVIOINCORSO.h"
#include "store/Database.h"

#include <QAccessible>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// Qt Test runs the private slots in the order they are declared, and a slot whose name ends in
// _data supplies the rows for the slot it is named after. The functions in the first private
// section are plain helpers and are not run as tests. The order matters for the last test, which
// damages the database file, so new tests belong above it.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // Dot calls go to the fixture, arrow calls to the window it holds. There is a window to reach
    // only between start() in init() and reset() in cleanup().
    MainWindowFixture w;

    NavigationItem *item(const QString &key) const { return w.item(key); }
    QString currentPageName() const { return w.currentPageName(); }
    void click(const QString &key) { w.click(key); }
    // The row goes in behind the window's back: the caption, the bold font and isQueueEmpty stay
    // as they were until Timer1_Timer() runs, by a direct call or by its own tick. A failing
    // QVERIFY here returns from this helper only; the calling test is marked as failed but carries
    // on.
    void queueOneRow()
    {
        QVERIFY(w->database()->run(
            QStringLiteral(
                "INSERT INTO MessaggiDaInviare (tipomessaggio, SMSmessaggio, SMSdestinatario) VALUES (?, ?, ?)"),
            {QStringLiteral("SMS"), QStringLiteral("Ciao & arrivederci"), QStringLiteral("+393331234567")}));
    }
    void emptyQueue() { QVERIFY(w->database()->exec(QStringLiteral("DELETE FROM MessaggiDaInviare"))); }
    // Looks the item up and reads it on each call, so QTRY_COMPARE can evaluate it again and again
    // while it waits for a tick.
    QString sendCaption() const { return item(QStringLiteral("INVIAMESSAGGI"))->text(); }
    bool sendBold() const { return item(QStringLiteral("INVIAMESSAGGI"))->font().bold(); }
    // The page's own widget of that name; the page resets it in its own steps.
    template <typename T> T *pageWidget(const QString &pageKey, const QString &name)
    {
        auto *widget = w->page(pageKey)->findChild<T *>(name);
        // QVERIFY contains a bare return, which a function that returns a value cannot use. qFatal
        // ends the whole test program instead, so callers can use the pointer without checking it.
        if (!widget)
            qFatal("%s has no %s", qPrintable(pageKey), qPrintable(name));
        return widget;
    }
    // QFileInfo gives 0 for a file that does not exist, so a mark taken before the first log line
    // still works as an offset for logTail().
    qint64 logSize() const { return QFileInfo(QDir(Log::folder()).filePath(QStringLiteral("revo.log"))).size(); }
    // Returns what was appended after the byte offset from, normally an earlier logSize(). With a
    // log of 500 bytes then and 580 now, the last 80 bytes come back. A log that cannot be opened
    // gives an empty string.
    QString logTail(qint64 from) const
    {
        QFile f(QDir(Log::folder()).filePath(QStringLiteral("revo.log")));
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        f.seek(from);
        return QString::fromUtf8(f.readAll());
    }

private slots:
    void initTestCase()
    {
        // Several tests close the main window. By default Qt takes the closing of the last window
        // as the signal to quit the application, while further tests still need it.
        QApplication::setQuitOnLastWindowClosed(false);
        // Stays on for the whole run; init() empties the recorded list, so each test counts opened
        // URLs from zero.
        Launcher::setTestMode(true);
    }

    void cleanupTestCase() { Launcher::setTestMode(false); }

    void init()
    {
        // Cleared before start(), so that the check two lines further on speaks of boxes raised by
        // this start-up and not by an earlier test.
        MessageBox::clear();
        Launcher::recorded().clear();
        QVERIFY(w.start());
        QVERIFY(MessageBox::shown().isEmpty());
        // Start-up builds the bar; no tick has counted yet.
        QCOMPARE(sendCaption(), QStringLiteral("Attendere prego ..."));
        // The window stays hidden while the splash is up. Its timer is cut to 1 ms and restarted,
        // and QTRY_VERIFY then keeps the event loop running until the splash has handed over.
        QVERIFY(!w->isVisible());
        w->splash()->timer().setInterval(1);
        w->splash()->timer().start();
        QTRY_VERIFY(w->isVisible());
        // Rows left in the table would change the send item and make closing ask its question, so
        // every test begins with none.
        emptyQueue();
    }

    void cleanup()
    {
        // Has to come before reset(), because the rows are deleted through the window's own
        // database. The test for w and its database covers a window that never came up.
        if (w && w->database())
            emptyQueue();
        w.reset();
        MessageBox::clear();
    }

    // Does nothing of its own before checking: init() has already taken the window past the
    // splash.
    void opensOnTheHomePageAfterTheSplash()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("Calvento Revo"));
        QCOMPARE(currentPageName(), QStringLiteral("FrameHOME"));
        auto *home = w->page(QStringLiteral("HOME"));
        QVERIFY(home->findChildren<QLabel *>().size() >= 2);
        QStringList texts;
        // The labels are searched by text, so neither their object names nor their order on the
        // page matter.
        for (QLabel *l : home->findChildren<QLabel *>())
            texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("Calvento Revo")));
        QVERIFY(texts.contains(QStringLiteral(
            "Benvenuti nel sistema Calvento Revo, l'unico sistema di comunicazione interattiva vera ed efficace fra "
            "privati, colleghi, clienti, fornitori, agenti, ecc...")));
        // size() leaves out the window frame, so this is the inner area, the same whatever the
        // desktop draws around it.
        QCOMPARE(w->size(), QSize(743, 540));
    }

    // Every page is asked for by its class alone: each class's key is one
    // of the window's keys, and the window's page of that key is of that class.
    void everyPageIsFoundByItsClass()
    {
        QStringList keys;
        // A generic lambda, because each page has its own class. Its checks return from the lambda
        // only: a null page fails there, its key is not added, and the comparison of the whole
        // list fails as well.
        auto check = [&](auto *page, QLatin1String key) {
            QVERIFY2(page, qPrintable(QString(key)));
            QCOMPARE(page->key(), QString(key));
            keys << QString(key);
        };
        check(w.page<FrameHOME>(), FrameHOME::Key);
        check(w.page<FrameNUOVOCONTATTO>(), FrameNUOVOCONTATTO::Key);
        check(w.page<FrameSMS>(), FrameSMS::Key);
        check(w.page<FrameFAX>(), FrameFAX::Key);
        check(w.page<FramePOSTA>(), FramePOSTA::Key);
        check(w.page<FrameINVIOINCORSO>(), FrameINVIOINCORSO::Key);
        check(w.page<FrameUSCITA>(), FrameUSCITA::Key);
        check(w.page<FrameINVIATI>(), FrameINVIATI::Key);
        check(w.page<FrameHomePassword>(), FrameHomePassword::Key);
        check(w.page<FrameEMAIL>(), FrameEMAIL::Key);
        check(w.page<FrameCONFIGURAZIONE>(), FrameCONFIGURAZIONE::Key);
        check(w.page<FrameRUBRICA>(), FrameRUBRICA::Key);
        // Compares order as well as content, so the calls above must follow the order of
        // PageKeys::all(). A key added there without a check here makes this fail.
        QCOMPARE(keys, PageKeys::all());
    }

    // Contacts written elsewhere reach the address book's list through the
    // host's word alone.
    void addressBookReloadsWhenContactsChange()
    {
        click(QStringLiteral("RUBRICA"));
        auto *book = w.page<FrameRUBRICA>();
        // Counted after the click has filled the list. Comparing with before and before + 1 keeps
        // the test independent of contacts that are already stored.
        const int before = book->RubricaContactCount();
        QVERIFY(w->database()->run(QStringLiteral("INSERT INTO Rubrica (nome, cognome) VALUES (?, ?)"),
                                   {QStringLiteral("Mario"), QStringLiteral("Rossi")}));
        const qint64 id = w->database()->lastInsertId();
        // The insert alone must not change the list; only the signal does.
        QCOMPARE(book->RubricaContactCount(), before);
        // There is no waiting after this line, so the list has to be reloaded by the time emit
        // returns.
        emit w->contactsNotifier().contactsChanged();
        QCOMPARE(book->RubricaContactCount(), before + 1);
        // init() and cleanup() empty only the outgoing queue, so the test removes its own contact,
        // found by the ID saved after the insert.
        QVERIFY(w->database()->run(QStringLiteral("DELETE FROM Rubrica WHERE ID = ?"), {id}));
    }

    void navigationBarListsEveryItemInOrder()
    {
        const QStringList expected{QStringLiteral("RUBRICA=Elenco contatti"),
                                   QStringLiteral("NUOVOCONTATTO=Nuovo contatto"),
                                   QStringLiteral("POSTA=Posta"),
                                   QStringLiteral("SMS=SMS"),
                                   QStringLiteral("FAX=Fax"),
                                   QStringLiteral("EMAIL=E-Mail"),
                                   QStringLiteral("USCITA=In uscita"),
                                   QStringLiteral("INVIATI=Inviati"),
                                   QStringLiteral("INVIAMESSAGGI=*"),
                                   QStringLiteral("VISUALIZZACREDITO=Mostra Credito"),
                                   QStringLiteral("ACQUISTARICARICHE=Acquista Ricariche"),
                                   QStringLiteral("MANUALE=Manuale"),
                                   QStringLiteral("HOMEPASSWORD=Revo Password"),
                                   QStringLiteral("CONFIGURAZIONE=Configurazione"),
                                   QStringLiteral("UPGRADE=Aggiornamenti")};
        QStringList actual;
        // The send item's caption depends on whether a count has run yet, so it is masked with a
        // star; its key and its place in the order are still checked.
        for (NavigationItem *i : w->navigationBar()->items())
            actual << i->key() + QLatin1Char('=')
                          + (i->key() == QLatin1String("INVIAMESSAGGI") ? QStringLiteral("*") : i->text());
        QCOMPARE(actual, expected);

        QStringList titles;
        // The bar's group titles are found by object name, for example
        // NavigationBar_RUBRICA_title. The two leading blanks in the expected texts belong to the
        // captions.
        for (const QString &bar : {QStringLiteral("RUBRICA"), QStringLiteral("INVIOMESSAGGI"),
                                   QStringLiteral("ARCHIVIO"), QStringLiteral("CONNESSIONE"), QStringLiteral("VARIE")})
            titles << w->findChild<QLabel *>(QStringLiteral("NavigationBar_") + bar + QStringLiteral("_title"))->text();
        QCOMPARE(titles, (QStringList{QStringLiteral("  Rubrica"), QStringLiteral("  Invio Messaggi"),
                                      QStringLiteral("  Archivio Messaggi"), QStringLiteral("  Internet"),
                                      QStringLiteral("  Varie")}));
        // font() gives the family that was asked for, even on a machine without it. What it
        // resolves to is checked through QFontInfo in
        // navigationCaptionsUseTahomaAndFitOnOneLine().
        QCOMPARE(item(QStringLiteral("SMS"))->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(item(QStringLiteral("SMS"))->font().pointSize(), 8);
        QVERIFY(!item(QStringLiteral("RUBRICA"))->icon().isNull());
        QVERIFY(item(QStringLiteral("MANUALE"))->icon().isNull());
    }

    // Whatever font stands in for the bar's, every caption is shown whole
    // inside the bar, the send item's in each of its states.
    void everyItemCaptionFitsInsideTheBar()
    {
        NavigationBar *bar = w->navigationBar();
        NavigationItem *send = item(QStringLiteral("INVIAMESSAGGI"));
        // Walks the items from top to bottom for one state of the send item. The state's name goes
        // into each failure message, since the same items are checked three times.
        const auto checkAll = [&](const QString &state) {
            QApplication::processEvents(); // let the layouts settle
            // Starts above the bar's first pixel row, so that a first item at top 0 passes the
            // overlap check.
            int previousBottom = -1;
            for (NavigationItem *i : bar->items()) {
                const QString what = state + QLatin1Char(' ') + i->key();
                // An item's own coordinates are relative to its parent, which need not be the bar,
                // so its corner is mapped before the rectangles are compared.
                const QRect inBar(i->mapTo(bar, QPoint(0, 0)), i->size());
                QVERIFY2(bar->rect().contains(inBar), qPrintable(what));
                // QRect::bottom() is the last row inside the rectangle: an item at top 0 with
                // height 20 has bottom 19, and a neighbour touching it starts at 20 and passes.
                QVERIFY2(inBar.top() >= previousBottom, qPrintable(what)); // no overlap
                previousBottom = inBar.bottom();
                const QRect bounds = i->captionBounds();
                // Compares the space the caption text takes with the space the item leaves for it,
                // so a clipped caption fails even when the item itself lies inside the bar.
                QVERIFY2(i->captionArea().contains(bounds), qPrintable(what + QLatin1Char(' ') + i->text()));
            }
        };

        for (QLabel *title : bar->findChildren<QLabel *>()) {
            if (title->objectName().endsWith(QLatin1String("_title")))
                QVERIFY2(title->fontMetrics().horizontalAdvance(title->text()) <= title->contentsRect().width(),
                         qPrintable(title->text()));
        }

        // Calls the timer's slot directly, so the count is made now and the test need not wait for
        // a tick.
        w->Timer1_Timer();
        QCOMPARE(send->text(), QStringLiteral("Nessun messaggio da spedire"));
        QVERIFY(!send->font().bold());
        checkAll(QStringLiteral("empty queue"));
        // The reference for the two later states: going bold or changing the caption must neither
        // move nor resize the item.
        const QRect emptyGeometry = send->geometry();

        queueOneRow();
        w->Timer1_Timer();
        QCOMPARE(send->text(), QStringLiteral("Messaggi pronti per l'invio"));
        QVERIFY(send->font().bold());
        checkAll(QStringLiteral("queued"));
        QCOMPARE(send->geometry(), emptyGeometry); // the bar does not shift when the state flips

        // Counts have already replaced the start-up caption, so that state is rebuilt by hand: the
        // same font without bold, and the text that init() saw before the first count.
        QFont normal = send->font();
        normal.setBold(false);
        send->setFont(normal);
        send->setText(QStringLiteral("Attendere prego ..."));
        checkAll(QStringLiteral("before the first count"));
        QCOMPARE(send->geometry(), emptyGeometry);
    }

    void itemsAreReachableByKeyboardAndNamedForAccessibility()
    {
        for (NavigationItem *i : w->navigationBar()->items()) {
            // focusPolicy() is a set of bits, so this accepts each policy that includes Tab, such
            // as StrongFocus.
            QVERIFY(i->focusPolicy() & Qt::TabFocus);
            // Screen readers work from this interface. The name has to equal the visible caption
            // and the role has to be a button, for an item to be announced as what it is.
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(i);
            QVERIFY(a);
            QCOMPARE(a->text(QAccessible::Name), i->text());
            QCOMPARE(a->role(), QAccessible::Button);
        }
        // The window's focus child, so the check holds where no window manager activates it.
        item(QStringLiteral("RUBRICA"))->setFocus();
        // Two steps down follow the bar's order: RUBRICA, NUOVOCONTATTO, POSTA. focusWidget() is
        // asked anew for each key because the previous press has moved the focus.
        QTest::keyClick(w->focusWidget(), Qt::Key_Down);
        QTest::keyClick(w->focusWidget(), Qt::Key_Down);
        QCOMPARE(w->focusWidget(), item(QStringLiteral("POSTA")));
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(currentPageName(), QStringLiteral("FramePOSTA"));
        // The opened page takes the focus where its work starts.
        QCOMPARE(w->focusWidget(), w->page(QStringLiteral("POSTA"))->firstField());
        // The opened page took the focus away from the bar, so it is put back on POSTA before the
        // next Down, which leads to SMS.
        item(QStringLiteral("POSTA"))->setFocus();
        QTest::keyClick(w->focusWidget(), Qt::Key_Down);
        QTest::keyClick(w->focusWidget(), Qt::Key_Space);
        QCOMPARE(currentPageName(), QStringLiteral("FrameSMS"));
        QCOMPARE(w->focusWidget(), w->page(QStringLiteral("SMS"))->firstField());
    }

    // Each row gives an item's key, the page expected after the click, the value expected in
    // DoNotRemoveAttachments, and whether the action registered for that key runs. The flag starts
    // out false in the test, so an item that leaves it alone is expected to show false.
    void eachItemShowsItsPageOrRunsItsAction_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("page"); // empty: the page stays as it was
        QTest::addColumn<bool>("setsAttachmentFlag");
        QTest::addColumn<bool>("runsAction");
        QTest::newRow("Elenco contatti") << "RUBRICA"
                                         << "FrameRUBRICA" << true << true;
        QTest::newRow("Nuovo contatto") << "NUOVOCONTATTO"
                                        << "FrameNUOVOCONTATTO" << true << false;
        QTest::newRow("Posta") << "POSTA"
                               << "FramePOSTA" << true << false;
        QTest::newRow("SMS") << "SMS"
                             << "FrameSMS" << true << false;
        QTest::newRow("Fax keeps the attachment flag") << "FAX"
                                                       << "FrameFAX" << false << false;
        QTest::newRow("E-Mail") << "EMAIL"
                                << "FrameEMAIL" << true << false;
        QTest::newRow("In uscita") << "USCITA"
                                   << "FrameUSCITA" << true << false;
        // The item sets the flag, then filling the sent list clears it again.
        QTest::newRow("Inviati") << "INVIATI"
                                 << "FrameINVIATI" << false << false;
        QTest::newRow("send item") << "INVIAMESSAGGI"
                                   << "" << true << true;
        QTest::newRow("Mostra Credito") << "VISUALIZZACREDITO"
                                        << "" << true << true;
        QTest::newRow("Acquista Ricariche") << "ACQUISTARICARICHE"
                                            << "" << true << true;
        // The manual opens a file and does not go through a registered action, hence false in the
        // last column; the test checks the opened URL instead.
        QTest::newRow("Manuale") << "MANUALE"
                                 << "" << true << false;
        QTest::newRow("Revo Password") << "HOMEPASSWORD"
                                       << "FrameHomePassword" << true << false;
        QTest::newRow("Configurazione") << "CONFIGURAZIONE"
                                        << "FrameCONFIGURAZIONE" << true << false;
        QTest::newRow("Aggiornamenti keeps the attachment flag") << "UPGRADE"
                                                                 << "" << false << true;
    }

    void eachItemShowsItsPageOrRunsItsAction()
    {
        QFETCH(QString, key);
        QFETCH(QString, page);
        QFETCH(bool, setsAttachmentFlag);
        QFETCH(bool, runsAction);

        QString pageWhenActionRan;
        int actions = 0;
        // Puts a recorder in place of the item's action, so the click is counted without the real
        // work being started. The lambda holds references to the locals above and may therefore
        // run only while this function is active.
        w->setNavigationAction(key, [&] {
            ++actions;
            pageWhenActionRan = currentPageName();
        });
        // Every row starts from the same state: home page shown, attachment flag off, and search
        // and resend both on, so that finding them off afterwards must be the work of the click.
        w->MostraFrame(QStringLiteral("HOME"));
        w->state().DoNotRemoveAttachments = false;
        w->state().isRubricaSearch = true;
        w->state().isResending = true;

        click(key);

        QCOMPARE(currentPageName(), page.isEmpty() ? QStringLiteral("FrameHOME") : page);
        QCOMPARE(w->state().DoNotRemoveAttachments, setsAttachmentFlag);
        QVERIFY(!w->state().isRubricaSearch);
        QVERIFY(!w->state().isResending);
        QCOMPARE(actions, runsAction ? 1 : 0);
        // The page name noted inside the action shows the order: for RUBRICA it must already be
        // FrameRUBRICA when the action runs. Were the action to run first, the note would say
        // FrameHOME.
        if (runsAction && !page.isEmpty()) // the address book fills its list after the page is shown
            QCOMPARE(pageWhenActionRan, page);
        if (key == QLatin1String("MANUALE")) {
            QCOMPARE(openedUrls().size(), 1);
            // The manual is looked for next to the executable, not in the current directory.
            QCOMPARE(openedUrls().first().toLocalFile(),
                     QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help.pdf")));
        } else {
            QVERIFY(openedUrls().isEmpty());
        }
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void clickingEveryItemInTurnNeverFails()
    {
        // Items whose actions come with other windows have none registered here.
        // A site that answers the connectivity probe, so the online actions get
        // as far as their login dialog, which is closed, never waited on.
        QTcpServer site;
        // No port is given, so the system picks a free one; serverPort() supplies it for the
        // address setting further down.
        QVERIFY(site.listen(QHostAddress::LocalHost));
        connect(&site, &QTcpServer::newConnection, this, [&site] {
            // One signal may stand for several waiting connections, so the loop takes them until
            // nextPendingConnection() returns null.
            while (QTcpSocket *socket = site.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    // The request is read but not parsed: whatever is asked, the answer is a 200
                    // with an empty body, followed by closing the connection.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Both settings are remembered here and restored right after the clicks, ahead of the
        // checks, because a failing check returns at once and would leave the test addresses in
        // place.
        const QVariant siteBefore = Settings::value(QStringLiteral("site/address"));
        const QVariant hostBefore = Settings::value(QStringLiteral("service/host"));
        Settings::setValue(QStringLiteral("site/address"),
                           QStringLiteral("http://127.0.0.1:%1").arg(site.serverPort()));
        Settings::setValue(QStringLiteral("service/host"), QStringLiteral("127.0.0.1:1"));
        int modalsClosed = 0;
        QStringList closed;
        // Has to be in place before the clicks: a modal dialog opened inside a click keeps
        // mouseClick() from returning until it is closed. The counter and the list are declared
        // earlier because the lambda refers to them, and locals are destroyed in reverse order.
        const auto closing = whenShown<QWidget>(QString(), [&modalsClosed, &closed](QWidget *modal) {
            ++modalsClosed;
            closed << modal->objectName();
            modal->close();
        });
        for (NavigationItem *i : w->navigationBar()->items())
            QTest::mouseClick(i, Qt::LeftButton);
        Settings::setValue(QStringLiteral("site/address"), siteBefore);
        Settings::setValue(QStringLiteral("service/host"), hostBefore);
        QVERIFY(w->isVisible());
        QVERIFY(modalsClosed >= 2); // the send item's and the credit item's login
        QVERIFY2(closed.contains(QStringLiteral("frmAcquistoRicariche")), qPrintable(closed.join(u',')));
    }

    void shownPageHasTheFocusWhereItsWorkStarts_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("field");
        QTest::newRow("new contact: Nome") << "NUOVOCONTATTO"
                                           << "NuovoContatto_Nome_tbx";
        QTest::newRow("SMS: the recipient grid") << "SMS"
                                                 << "InviaSMS_Destinatari_vbalGrid";
    }

    void shownPageHasTheFocusWhereItsWorkStarts()
    {
        // This local hides the item() helper for the rest of the function, so
        // navigationItemClicked() receives the key itself.
        QFETCH(QString, item);
        QFETCH(QString, field);
        // QApplication::focusWidget() is null while none of the program's windows is active. The
        // keyboard test avoids that by asking the window for its own focus child.
        QVERIFY(activateAndWait(w.get()));
        w->MostraFrame(QStringLiteral("HOME"));
        w->navigationItemClicked(item);
        QTRY_VERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), field);
    }

    void newContactItemEmptiesTheFormBoxes()
    {
        // These are object names and must match letter for letter, even where one follows a
        // different pattern. pageWidget() ends the run if a name is not found.
        const QStringList names{QStringLiteral("NuovoContatto_Nome_tbx"),
                                QStringLiteral("NuovoContatto_Cognome_tbx"),
                                QStringLiteral("NuovoContatto_RagSociale_tbx"),
                                QStringLiteral("NuovoContatto_Indirizzo_tbx"),
                                QStringLiteral("NuovoContatto_Cap_tbx"),
                                QStringLiteral("NuovoContatto_Citta_tbx"),
                                QStringLiteral("NuovoContatto_Provincia_tbx"),
                                QStringLiteral("NuovoContatto_Nazione_tbx"),
                                QStringLiteral("Nuovo_contatto_telefonofisso_txt"),
                                QStringLiteral("NuovoContatto_Cellulare_tbx"),
                                QStringLiteral("NuovoContatto_Fax_tbx"),
                                QStringLiteral("NuovoContatto_Email_tbx")};
        QList<QLineEdit *> boxes;
        for (const QString &name : names) {
            boxes << pageWidget<QLineEdit>(QStringLiteral("NUOVOCONTATTO"), name);
            // Every box gets old text first; without it, the check for empty boxes would pass even
            // if the click cleared nothing.
            boxes.last()->setText(QStringLiteral("vecchio"));
        }
        auto *notes
            = pageWidget<QPlainTextEdit>(QStringLiteral("NUOVOCONTATTO"), QStringLiteral("NuovoContatto_Note_tbx"));
        notes->setPlainText(QStringLiteral("note"));
        auto *id = w->page(QStringLiteral("NUOVOCONTATTO"))->findChild<QLabel *>(QStringLiteral("IDContattoXModifica"));
        QVERIFY(id);
        // Together with the title below, this puts the form in the state of editing contact 12.
        // The click must drop the ID as well as the texts, and bring back the title for a new
        // contact.
        id->setText(QStringLiteral("12"));
        auto *title
            = w->page(QStringLiteral("NUOVOCONTATTO"))->findChild<QLabel *>(QStringLiteral("NuovoContatto_Titolo"));
        QVERIFY(title);
        title->setText(QStringLiteral("Modifica di un Contatto"));

        click(QStringLiteral("NUOVOCONTATTO"));

        for (QLineEdit *b : boxes)
            QVERIFY2(b->text().isEmpty(), qPrintable(b->objectName()));
        QVERIFY(notes->toPlainText().isEmpty());
        QVERIFY(id->text().isEmpty());
        QCOMPARE(title->text(), QStringLiteral("Inserimento di un nuovo Contatto"));
    }

    void sentItemEmptiesTheResultBox()
    {
        auto *status = pageWidget<QPlainTextEdit>(QStringLiteral("INVIATI"), QStringLiteral("lblInviatiMsgStatus"));
        // Filled beforehand so that an empty box afterwards can only come from the click.
        status->setPlainText(QStringLiteral("OK - 123"));
        click(QStringLiteral("INVIATI"));
        QVERIFY(status->toPlainText().isEmpty());
    }

    void addressBookPageGreysTheSearchBoxAndEndsTheSearch()
    {
        auto *search = pageWidget<QLineEdit>(QStringLiteral("RUBRICA"), QStringLiteral("FRAMERUBRICA_Cerca_tbx"));
        search->setText(QStringLiteral("rossi"));
        w->state().isRubricaSearch = true;
        // Goes to the page directly and not through its bar item, so showing the page must be
        // enough to end the search.
        w->MostraFrame(QStringLiteral("RUBRICA"));
        QVERIFY(!w->state().isRubricaSearch);
        // The text turns light grey but is kept: "rossi" is still in the box on the next line.
        QCOMPARE(search->palette().color(QPalette::Text), QColor(192, 192, 192));
        QCOMPARE(search->text(), QStringLiteral("rossi"));
    }

    void configurationClickIsSwallowedOnceAfterTheGuardFlips()
    {
        w->MostraFrame(QStringLiteral("HOME"));
        // With ConfigOk false the first click is used up: the page stays on HOME, ConfigOk turns
        // true, and the attachment flag is not touched, although this item normally sets it. The
        // second click finds ConfigOk true and opens the page.
        w->state().ConfigOk = false;
        w->state().DoNotRemoveAttachments = false;
        click(QStringLiteral("CONFIGURAZIONE"));
        QCOMPARE(currentPageName(), QStringLiteral("FrameHOME"));
        QVERIFY(w->state().ConfigOk);
        QVERIFY(!w->state().DoNotRemoveAttachments);
        click(QStringLiteral("CONFIGURAZIONE"));
        QCOMPARE(currentPageName(), QStringLiteral("FrameCONFIGURAZIONE"));
    }

    // Names differ in case between pages, deliveryTime_tbx against DeliveryTime_Tbx, and
    // findChild() is case-sensitive, so each row spells them out.
    void leavingAComposePageGivesUpItsReopenedMessage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("idLabel");
        QTest::addColumn<QString>("deliveryBox");
        QTest::newRow("SMS") << "SMS"
                             << "InviaSMS_IDmsgInUscita_lbl"
                             << "Invia_SMS_deliveryTime_tbx";
        QTest::newRow("FAX") << "FAX"
                             << "InviaFAX_IDmsgInUscita_lbl"
                             << "Invia_FAX_deliveryTime_tbx";
        QTest::newRow("POSTA") << "POSTA"
                               << "InviaPOSTA_IDmsgInUscita_lbl"
                               << "Invia_POSTA_DeliveryTime_Tbx";
    }

    void leavingAComposePageGivesUpItsReopenedMessage()
    {
        QFETCH(QString, page);
        QFETCH(QString, idLabel);
        QFETCH(QString, deliveryBox);
        auto *id = w->page(page)->findChild<QLabel *>(idLabel);
        auto *delivery = w->page(page)->findChild<QLineEdit *>(deliveryBox);
        QVERIFY(id && delivery);
        // isHidden() tells whether the widget itself was hidden. isVisible() would prove nothing
        // here, as it is also false for every child of a page that is not on show.
        QVERIFY(id->isHidden() && delivery->isHidden());

        id->setText(QStringLiteral("7"));
        delivery->setText(QStringLiteral("01/02/2024 10:00:00"));
        w->MostraFrame(page); // reopened: shown unchanged
        QCOMPARE(currentPageName(), w->page(page)->objectName());
        QCOMPARE(id->text(), QStringLiteral("7"));
        QCOMPARE(delivery->text(), QStringLiteral("01/02/2024 10:00:00"));

        // Moving on to another page is what clears both fields. Without that, the ID of message 7
        // would still be there the next time the compose page is used.
        w->MostraFrame(QStringLiteral("USCITA"));
        QVERIFY(id->text().isEmpty());
        QVERIFY(delivery->text().isEmpty());
        QCOMPARE(currentPageName(), QStringLiteral("FrameUSCITA"));
    }

    // Page keys are matched exactly: SMS exists, sms does not.
    void unknownKeyHidesEveryPage_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("lower case") << "sms";
        QTest::newRow("voice page has no key") << "VOCE";
        QTest::newRow("empty") << "";
    }

    void unknownKeyHidesEveryPage()
    {
        QFETCH(QString, key);
        const QList<QPair<QString, QString>> labels{{QStringLiteral("SMS"),
                                                     QStringLiteral("InviaSMS_IDmsgInUscita_lbl")},
                                                    {QStringLiteral("FAX"),
                                                     QStringLiteral("InviaFAX_IDmsgInUscita_lbl")},
                                                    {QStringLiteral("POSTA"),
                                                     QStringLiteral("InviaPOSTA_IDmsgInUscita_lbl")}};
        // All three compose pages are filled although none of them is on show, so the test proves
        // that an unknown key clears every one of them and not just the page being left.
        for (const auto &[p, name] : labels)
            w->page(p)->findChild<QLabel *>(name)->setText(QStringLiteral("3"));
        const QList<QPair<QString, QString>> boxes{{QStringLiteral("SMS"),
                                                    QStringLiteral("Invia_SMS_deliveryTime_tbx")},
                                                   {QStringLiteral("FAX"),
                                                    QStringLiteral("Invia_FAX_deliveryTime_tbx")},
                                                   {QStringLiteral("POSTA"),
                                                    QStringLiteral("Invia_POSTA_DeliveryTime_Tbx")}};
        for (const auto &[p, name] : boxes)
            w->page(p)->findChild<QLineEdit *>(name)->setText(QStringLiteral("01/02/2024 10:00:00"));
        w->MostraFrame(key);
        QCOMPARE(currentPageName(), QStringLiteral("FrameNessuna"));
        // With no page on show, currentPage() is null, so callers have to check it before use.
        QVERIFY(w->currentPage() == nullptr);
        for (const auto &[p, name] : labels)
            QVERIFY(w->page(p)->findChild<QLabel *>(name)->text().isEmpty());
        for (const auto &[p, name] : boxes)
            QVERIFY2(w->page(p)->findChild<QLineEdit *>(name)->text().isEmpty(), qPrintable(name));
    }

    // The rows name the same twelve keys that everyPageIsFoundByItsClass() checks. Nothing
    // compares this list with PageKeys::all(), so a new page needs its row added by hand.
    void everyPageCarriesItsTitle_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::newRow("HOME") << "HOME"
                              << "Calvento Revo";
        QTest::newRow("NUOVOCONTATTO") << "NUOVOCONTATTO"
                                       << "Inserimento di un nuovo Contatto";
        QTest::newRow("SMS") << "SMS"
                             << "Invio messaggi SMS";
        QTest::newRow("FAX") << "FAX"
                             << "Invio messaggi FAX";
        QTest::newRow("POSTA") << "POSTA"
                               << "Invio messaggi di posta";
        QTest::newRow("INVIOINCORSO") << "INVIOINCORSO"
                                      << "Invio in corso. Attendere prego...";
        QTest::newRow("USCITA") << "USCITA"
                                << "Archivio messaggi in uscita";
        QTest::newRow("INVIATI") << "INVIATI"
                                 << "Archivio messaggi inviati";
        QTest::newRow("HOMEPASSWORD") << "HOMEPASSWORD"
                                      << "Proteggi Calvento Revo con Password";
        QTest::newRow("EMAIL") << "EMAIL"
                               << "Invio messaggi E-Mail";
        QTest::newRow("CONFIGURAZIONE") << "CONFIGURAZIONE"
                                        << "Configurazioni generali";
        QTest::newRow("RUBRICA") << "RUBRICA"
                                 << "Elenco dei Contatti";
    }

    void everyPageCarriesItsTitle()
    {
        QFETCH(QString, key);
        QFETCH(QString, title);
        w->MostraFrame(key);
        Page *p = w->currentPage();
        QVERIFY(p);
        QCOMPARE(p->key(), key);
        QStringList texts;
        for (QLabel *l : p->findChildren<QLabel *>())
            texts << l->text();
        // On failure the message lists all label texts found on the page, separated by bars, which
        // shows at once whether a title was changed or is absent.
        QVERIFY2(texts.contains(title), qPrintable(texts.join(QLatin1Char('|'))));
        if (key == QLatin1String("EMAIL")) {
            QVERIFY(texts.contains(QStringLiteral(
                "Seleziona dalla Rubrica i contatti ai quali vuoi inviare una E-Mail, clicca con il tasto destro del "
                "mouse sui contatti selezionati e scegli, dal menù \"Invia un messaggio\" la voce \"E-Mail\" ")));
        }
    }

    void indicatorFollowsTheQueueWithinATick()
    {
        // Here the window's own timer has to do the counting, with no direct call to its slot.
        // Caption, bold font and isQueueEmpty are set by the same count, so once the caption has
        // changed the other two are checked without further waiting.
        QTRY_COMPARE_WITH_TIMEOUT(sendCaption(), QStringLiteral("Nessun messaggio da spedire"), 2500);
        QVERIFY(!sendBold());
        QVERIFY(w->state().isQueueEmpty);

        queueOneRow();
        QTRY_COMPARE_WITH_TIMEOUT(sendCaption(), QStringLiteral("Messaggi pronti per l'invio"), 1500);
        QVERIFY(sendBold());
        QVERIFY(!w->state().isQueueEmpty);

        emptyQueue();
        QTRY_COMPARE_WITH_TIMEOUT(sendCaption(), QStringLiteral("Nessun messaggio da spedire"), 1500);
        QVERIFY(!sendBold());
        QVERIFY(w->state().isQueueEmpty);
    }

    void navigationCaptionsUseTahomaAndFitOnOneLine()
    {
        queueOneRow();
        w->Timer1_Timer();
        NavigationItem *send = item(QStringLiteral("INVIAMESSAGGI"));
        QCOMPARE(send->text(), QStringLiteral("Messaggi pronti per l'invio"));
        QVERIFY(send->font().bold());
        // The stand-in (fonts-wine) is what the font resolves to, not a wider fallback.
        QCOMPARE(QFontInfo(send->font()).family(), QStringLiteral("Tahoma"));
        // The pages' Verdana: itself, or the metric twin that fonts-arkpandora aliases to it.
        const QString verdana = QFontInfo(QFont(QStringLiteral("Verdana"))).family();
        QVERIFY2(verdana == QLatin1String("Verdana") || verdana == QLatin1String("Veranda"), qPrintable(verdana));
        // Text on two lines is at least twice the font's height. With a height of 13, one line
        // measures about 13 and passes, while a wrapped caption reaches 26 and fails.
        QVERIFY2(send->captionBounds().height() < 2 * QFontMetrics(send->font()).height(), "wrapped"); // one line
        QVERIFY(send->captionBounds().width() <= send->captionArea().width());
    }

    void noPictureButtonCaptionIsCut()
    {
        const QStringList pages{QStringLiteral("RUBRICA"),       QStringLiteral("NUOVOCONTATTO"),
                                QStringLiteral("SMS"),           QStringLiteral("INVIATI"),
                                QStringLiteral("USCITA"),        QStringLiteral("HOMEPASSWORD"),
                                QStringLiteral("CONFIGURAZIONE")};
        QStringList cut;
        int checked = 0;
        for (const QString &key : pages) {
            w->MostraFrame(key);
            for (PictureButton *b : w->page(key)->findChildren<PictureButton *>()) {
                // Buttons that their page keeps hidden are left out, since they have no caption on
                // screen that could be cut.
                if (!b->isVisibleTo(w.get()))
                    continue;
                QString caption = b->text();
                // The ampersand marks the shortcut letter and is not drawn, so counting it would
                // make the caption seem wider than it is.
                caption.remove(QLatin1Char('&'));
                ++checked;
                // Caption and picture share the button's width: a caption of 60 pixels and a
                // picture of 24 need 84, which fits in a button of 90 but not in one of 80.
                const int needed = b->fontMetrics().horizontalAdvance(caption) + b->picture()->width();
                if (needed > b->width())
                    cut << key + QLatin1Char('/') + b->objectName();
            }
        }
        // Guards against an empty success: if the search found no buttons, nothing would be cut
        // and the next check would pass.
        QVERIFY(checked > 3);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u',')));
    }

    void closingWithQueuedMessagesAsksAndNoKeepsTheWindow()
    {
        queueOneRow();
        // The row was written straight to the table, so the window has to count before it knows
        // there is something to ask about.
        w->Timer1_Timer();
        // The answer must be lined up before close(), because the question is asked inside that
        // call.
        MessageBox::preAnswer(QMessageBox::No);
        // close() returns false when the window refuses the close event, which is how No shows up
        // here.
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Avviso"));
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Warning);
        QCOMPARE(MessageBox::shown().first().text,
                 QStringLiteral("Ci sono dei messaggi in attesa di essere spediti.\r\nSi desidera uscire comunque?\r\n"
                                "Sarà possibile spedirli al prossimo accesso."));

        MessageBox::preAnswer(QMessageBox::Yes);
        QVERIFY(w->close());
        QVERIFY(!w->isVisible());
        // The second close asked again, so an earlier No is not remembered.
        QCOMPARE(MessageBox::shown().size(), 2);
    }

    void sessionEndAsksAsTheCloseBoxDoes()
    {
        queueOneRow();
        w->Timer1_Timer();
        // Shutdown or logout with queued rows: No keeps the program.
        MessageBox::preAnswer(QMessageBox::No);
        // The argument says whether the user may be asked. With true and a queued row, the same
        // warning appears as on closing, and No makes the call return false.
        QVERIFY(!w->sessionMayEnd(true));
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Avviso"));
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Warning);
        QVERIFY(w->isVisible());
        // Without leave to ask, the session ends quietly.
        QVERIFY(w->sessionMayEnd(false));
        QCOMPARE(MessageBox::shown().size(), 1);
        // Yes: the session may end, and the close that follows asks no more.
        MessageBox::preAnswer(QMessageBox::Yes);
        // The count of boxes rises to 2, so the quiet consent given just before was not taken for
        // a Yes. Only this answer is remembered, and close() relies on it.
        QVERIFY(w->sessionMayEnd(true));
        QCOMPARE(MessageBox::shown().size(), 2);
        QVERIFY(w->close());
        QCOMPARE(MessageBox::shown().size(), 2);
    }

    // Three ways of leaving without a question: nothing is queued, an upgrade is closing the
    // program, or the caller uses closeWithoutAsking(). The last two have a queued row, which
    // would otherwise bring up the warning.
    void closingWithoutTheQuestion_data()
    {
        QTest::addColumn<bool>("queued");
        QTest::addColumn<bool>("upgrading");
        QTest::addColumn<bool>("withoutAsking");
        QTest::newRow("empty queue") << false << false << false;
        QTest::newRow("upgrade closing") << true << true << false;
        QTest::newRow("password prompt left") << true << false << true;
    }

    void closingWithoutTheQuestion()
    {
        QFETCH(bool, queued);
        QFETCH(bool, upgrading);
        QFETCH(bool, withoutAsking);
        if (queued)
            queueOneRow();
        // Counts for the empty queue too, so that closing decides on a fresh count and not on what
        // start-up left in isQueueEmpty.
        w->Timer1_Timer();
        w->state().isUpGraDinG = upgrading;
        if (withoutAsking)
            w->closeWithoutAsking();
        else
            QVERIFY(w->close());
        QVERIFY(!w->isVisible());
        QVERIFY(MessageBox::shown().isEmpty());
    }

    // Last: it damages the database file and puts it back.
    void failingCountRaisesNoBoxAndMakesTheExitAsk()
    {
        // A good count first, which gives the caption that the failing counts must leave standing.
        w->Timer1_Timer();
        QCOMPARE(sendCaption(), QStringLiteral("Nessun messaggio da spedire"));
        const QString path = w->database()->path();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray original = file.readAll();
        QVERIFY(file.seek(0));
        // Overwrites the file with as many zero bytes as it had: its length stays the same, but
        // its tables can no longer be read and the count query fails.
        file.write(QByteArray(original.size(), '\0'));
        file.close();
        // Marks the end of the log, so only lines written by the failing counts are examined.
        const qint64 logBefore = logSize();
        // Fixes the time for the rest of the function, which allows the log line's time stamp to
        // be compared literally.
        FixedClock clock;

        // Three direct counts and at least one real tick all fail, yet the log must hold the
        // message once: a failure that goes on is reported only the first time.
        for (int i = 0; i < 3; ++i)
            w->Timer1_Timer();
        QTest::qWait(1200); // and a tick of the timer itself

        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(sendCaption(), QStringLiteral("Nessun messaggio da spedire"));
        // An unknown count is treated as a queue that may hold messages. The caption keeps its
        // last good text, but the flag turns false, so leaving the program asks first.
        QVERIFY(!w->state().isQueueEmpty);
        QCOMPARE(logTail(logBefore).count(QStringLiteral("Conteggio dei messaggi in uscita non riuscito")), 1);
        // Each line starts with the time it was written.
        QVERIFY2(logTail(logBefore).startsWith(
                     QStringLiteral("2026-12-16T19:36:17 Conteggio dei messaggi in uscita non riuscito")),
                 qPrintable(logTail(logBefore)));

        MessageBox::preAnswer(QMessageBox::No);
        QVERIFY(!w->close());
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Avviso"));

        // WriteOnly empties the file before the saved bytes are written back. This must happen
        // before cleanup(), which deletes the queue rows through the same database.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(original);
        file.close();
        // The next count succeeds on the same window, so a passing failure needs no restart:
        // isQueueEmpty is true again.
        w->Timer1_Timer();
        QCOMPARE(sendCaption(), QStringLiteral("Nessun messaggio da spedire"));
        QVERIFY(w->state().isQueueEmpty);
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the output of moc
// has to be included below it for the test to link.
REVO_TEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
