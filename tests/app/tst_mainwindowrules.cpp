#include "TestMain.h"

#include "app/CloseDecision.h"
#include "app/NavigationClick.h"
#include "app/QueueIndicator.h"
#include "common/AppState.h"
#include "common/WindowPlacement.h"
#include "common/ui/MessageBox.h"
#include "service/ui/frmLogin.h"

#include <QLineEdit>

class MainWindowRulesTest : public QObject {
    Q_OBJECT

private slots:
    void indicatorCaptionFollowsTheCount_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("queueEmpty");
        // The counts are cast because a bare 0 would be an int, and Qt Test requires each value to
        // have exactly the type of its column.
        QTest::newRow("empty") << qint64(0) << "Nessun messaggio da spedire" << false << true;
        QTest::newRow("negative counts as empty") << qint64(-1) << "Nessun messaggio da spedire" << false << true;
        QTest::newRow("one row") << qint64(1) << "Messaggi pronti per l'invio" << true << false;
        QTest::newRow("many rows") << qint64(10000) << "Messaggi pronti per l'invio" << true << false;
    }

    void indicatorCaptionFollowsTheCount()
    {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QFETCH(bool, bold);
        QFETCH(bool, queueEmpty);
        QueueIndicator indicator;
        const QueueIndicator::Update u = indicator.onCount(Result<qint64>::ok(count));
        QVERIFY(u.changeCaption);
        QCOMPARE(u.text, text);
        QCOMPARE(u.bold, bold);
        QCOMPARE(u.queueEmpty, queueEmpty);
        // A good count from a fresh indicator logs nothing; only a change between failing and
        // working is worth a line, as the next test shows.
        QVERIFY(u.logLine.isEmpty());
    }

    // One indicator is kept through the whole sequence, because what a count logs depends on the
    // one before it: failed logs, failed again is silent, good logs the recovery, good again is
    // silent, failed logs once more. The order of the calls is therefore part of the test.
    void failedCountsKeepTheCaptionAndAreLoggedOncePerRun()
    {
        QueueIndicator indicator;
        const auto failed = Result<qint64>::fail(QStringLiteral("file is not a database"));

        QueueIndicator::Update u = indicator.onCount(failed);
        // After a failure the update carries no new caption, so the text from the last good count
        // stays on display.
        QVERIFY(!u.changeCaption);
        QVERIFY(!u.queueEmpty); // the exit must ask while the queue is unknown
        QVERIFY(u.logLine.contains(QStringLiteral("file is not a database")));

        u = indicator.onCount(failed);
        QVERIFY(!u.changeCaption);
        QVERIFY(!u.queueEmpty);
        QVERIFY(u.logLine.isEmpty());

        u = indicator.onCount(Result<qint64>::ok(0));
        QVERIFY(u.changeCaption);
        QVERIFY(u.queueEmpty);
        QVERIFY(!u.logLine.isEmpty()); // the recovery is worth one line too

        u = indicator.onCount(Result<qint64>::ok(0));
        QVERIFY(u.logLine.isEmpty());
        u = indicator.onCount(failed);
        QVERIFY(!u.logLine.isEmpty()); // a new run of failures
    }

    void closeDecision_data()
    {
        QTest::addColumn<bool>("upgrading");
        QTest::addColumn<bool>("withoutAsking");
        QTest::addColumn<bool>("queueEmpty");
        QTest::addColumn<bool>("asks");
        // Asking needs all three flags to be false. Any one of them is enough to close without a
        // question: an upgrade, a request not to ask, or an empty queue.
        QTest::newRow("queued rows") << false << false << false << true;
        QTest::newRow("empty queue") << false << false << true << false;
        QTest::newRow("upgrade with queued rows") << true << false << false << false;
        QTest::newRow("prompt left with queued rows") << false << true << false << false;
        QTest::newRow("everything at once") << true << true << true << false;
    }

    void closeDecision()
    {
        QFETCH(bool, upgrading);
        QFETCH(bool, withoutAsking);
        QFETCH(bool, queueEmpty);
        QFETCH(bool, asks);
        QCOMPARE(CloseDecision::decide(upgrading, withoutAsking, queueEmpty) == CloseDecision::Action::Ask, asks);
    }

    // Each row gives one key and the guard's state before the click, then what must be true after
    // it. An empty page means that no page opens, which does not rule out another effect:
    // INVIAMESSAGGI opens none but runs its action, while RUBRICA does both.
    void clickRules_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("configOk");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("attachmentFlag"); // DoNotRemoveAttachments afterwards, from False
        QTest::addColumn<bool>("configOkAfter");
        // Holds at most one word, and the test compares all four flags against it. A row with
        // "action" thus also demands that the form, status and manual flags are false, and an
        // empty string demands that all four are.
        QTest::addColumn<QString>("extra"); // form, status, manual, action

        QTest::newRow("RUBRICA") << "RUBRICA" << true << "RUBRICA" << true << true << "action";
        QTest::newRow("NUOVOCONTATTO") << "NUOVOCONTATTO" << true << "NUOVOCONTATTO" << true << true << "form";
        QTest::newRow("SMS") << "SMS" << true << "SMS" << true << true << "";
        QTest::newRow("FAX") << "FAX" << true << "FAX" << false << true << "";
        QTest::newRow("POSTA") << "POSTA" << true << "POSTA" << true << true << "";
        QTest::newRow("EMAIL") << "EMAIL" << true << "EMAIL" << true << true << "";
        QTest::newRow("USCITA") << "USCITA" << true << "USCITA" << true << true << "";
        QTest::newRow("INVIATI") << "INVIATI" << true << "INVIATI" << true << true << "status";
        QTest::newRow("INVIAMESSAGGI") << "INVIAMESSAGGI" << true << "" << true << true << "action";
        QTest::newRow("VISUALIZZACREDITO") << "VISUALIZZACREDITO" << true << "" << true << true << "action";
        QTest::newRow("ACQUISTARICARICHE") << "ACQUISTARICARICHE" << true << "" << true << true << "action";
        QTest::newRow("MANUALE") << "MANUALE" << true << "" << true << true << "manual";
        QTest::newRow("HOMEPASSWORD") << "HOMEPASSWORD" << true << "HOMEPASSWORD" << true << true << "";
        QTest::newRow("CONFIGURAZIONE") << "CONFIGURAZIONE" << true << "CONFIGURAZIONE" << true << true << "";
        // With ConfigOk false the click opens nothing and leaves the attachment flag alone, but it
        // sets ConfigOk back to true, so the guard stops a single click only.
        QTest::newRow("CONFIGURAZIONE swallowed") << "CONFIGURAZIONE" << false << "" << false << true << "";
        QTest::newRow("UPGRADE") << "UPGRADE" << true << "" << false << true << "action";
        // Only the CONFIGURAZIONE key uses up the guard: here SMS opens its page as usual and
        // ConfigOk is still false afterwards.
        QTest::newRow("guard left alone by others") << "SMS" << false << "SMS" << true << false << "";
        QTest::newRow("unknown key") << "VOCE" << true << "" << false << true << "";
        QTest::newRow("keys are case-sensitive") << "sms" << true << "" << false << true << "";
    }

    void clickRules()
    {
        QFETCH(QString, key);
        QFETCH(bool, configOk);
        QFETCH(QString, page);
        QFETCH(bool, attachmentFlag);
        QFETCH(bool, configOkAfter);
        QFETCH(QString, extra);

        AppState state;
        state.ConfigOk = configOk;
        // The flags start at the opposite of what a click should leave. DoNotRemoveAttachments
        // begins false so that setting it shows, and the two below begin true so that clearing
        // them shows. They must be cleared in every row, even for an unknown key or a swallowed
        // click.
        state.DoNotRemoveAttachments = false;
        state.isRubricaSearch = true;
        state.isResending = true;
        const NavigationClick c = NavigationClick::forItem(key, state);

        QCOMPARE(c.pageKey, page);
        QCOMPARE(state.DoNotRemoveAttachments, attachmentFlag);
        QCOMPARE(state.ConfigOk, configOkAfter);
        QVERIFY(!state.isRubricaSearch);
        QVERIFY(!state.isResending);
        QCOMPARE(c.clearContactForm, extra == QLatin1String("form"));
        QCOMPARE(c.clearSentStatus, extra == QLatin1String("status"));
        QCOMPARE(c.openManual, extra == QLatin1String("manual"));
        QCOMPARE(c.runItemAction, extra == QLatin1String("action"));
    }

    void windowsStandCentredWithTheirFrameOnTheScreen_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("topLeft");
        // Each axis is worked out alone: half of the spare room is added to the left or top edge
        // of the available area. Here that is (800 - 400) / 2 = 200 and (600 - 300) / 2 = 150;
        // with a panel taking the top 40 pixels, y becomes 40 + (560 - 300) / 2 = 170.
        QTest::newRow("fits: centred") << QSize(400, 300) << QRect(0, 0, 800, 600) << QPoint(200, 150);
        QTest::newRow("fits beside a panel") << QSize(400, 300) << QRect(0, 40, 800, 560) << QPoint(200, 170);
        // On an axis where the window is larger than the area, the spare room would be negative
        // and push the top left corner off the screen, so the area's own edge is used: y is 30,
        // while x is still centred at (800 - 600) / 2 = 100.
        QTest::newRow("too tall: from the top") << QSize(600, 900) << QRect(0, 30, 800, 570) << QPoint(100, 30);
        QTest::newRow("too wide: from the left") << QSize(1000, 300) << QRect(50, 0, 750, 600) << QPoint(50, 150);
        QTest::newRow("both, second screen") << QSize(2000, 1500) << QRect(1920, 0, 1280, 1024) << QPoint(1920, 0);
    }

    void windowsStandCentredWithTheirFrameOnTheScreen()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, available);
        QFETCH(QPoint, topLeft);
        QCOMPARE(centredTopLeft(size, available), topLeft);
    }

    // Each Enter flips the guard in the shared state instead of just setting it, so the outcome
    // depends on whether the number of presses is odd: one or three swallow the next click, none
    // or two let it through.
    void enterInTheLoginDialogSwallowsTheNextConfigurationClick_data()
    {
        QTest::addColumn<int>("enterPresses");
        QTest::addColumn<QString>("page");
        QTest::newRow("none") << 0 << "CONFIGURAZIONE";
        QTest::newRow("once: the next click is swallowed") << 1 << "";
        QTest::newRow("twice: nothing swallowed") << 2 << "CONFIGURAZIONE";
        QTest::newRow("three times") << 3 << "";
    }

    void enterInTheLoginDialogSwallowsTheNextConfigurationClick()
    {
        QFETCH(int, enterPresses);
        QFETCH(QString, page);
        MessageBox::clear();
        AppState state;
        frmLogin dialog(state);
        dialog.show();
        // Empty boxes: every Enter is answered by the missing-credentials box.
        const auto boxes = dialog.findChildren<QLineEdit *>();
        QVERIFY(!boxes.isEmpty());
        for (int i = 0; i < enterPresses; ++i)
            QTest::keyClick(boxes.at(i % boxes.size()), Qt::Key_Return);
        QCOMPARE(MessageBox::shown().size(), enterPresses);
        QCOMPARE(NavigationClick::forItem(QStringLiteral("CONFIGURAZIONE"), state).pageKey, page);
        // The swallowed click is spent: the next one opens the page.
        QCOMPARE(NavigationClick::forItem(QStringLiteral("CONFIGURAZIONE"), state).pageKey,
                 QStringLiteral("CONFIGURAZIONE"));
    }
};

REVO_TEST_MAIN(MainWindowRulesTest)
#include "tst_mainwindowrules.moc"
