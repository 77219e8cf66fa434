// The version check and the upgrade window in the running program, against
// the HTTPS test service and its throwaway publisher key.

#include "MainWindowFixture.h"
#include "ServiceFixture.h"
#include "TestMain.h"
#include "WhenShown.h"

#include "app/ui/Form1.h"
#include "app/ui/NavigationItem.h"
#include "app/ui/frmSplash.h"
#include "common/ui/MessageBox.h"
#include "platform/Launcher.h"
#include "platform/RegistryStore.h"
#include "service/UpgradeDownload.h"
#include "service/ui/frmUpgrade.h"
#include "store/Database.h"

#include <QFile>
#include <QLabel>
#include <QMovie>
#include <QPushButton>

#include <sys/stat.h>

namespace {

// No installed version in the registry: the build's own stands in.
class EmptyRegistry : public RegistryStore {
public:
    // Every lookup comes back empty and every write reports failure, so while this instance is set
    // the tests neither depend on nor alter what the machine has stored.
    bool keyExists(const QString &) const override { return false; }
    std::optional<QString> readValue(const QString &, const QString &) const override { return std::nullopt; }
    bool writeValue(const QString &, const QString &, const QString &) override { return false; }
};

// Masks off the file type and keeps permission, setuid, setgid and sticky bits: a folder with mode
// 040700 gives 0700. The struct starts zeroed, so a path that can't be read gives 0 and fails a
// comparison with 0700.
mode_t modeOf(const QString &path)
{
    struct stat st { };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// Finds the window by object name among the visible top-level widgets and gives null once it is
// hidden or closed, which is how the tests ask whether it is still open. The cast is unchecked, so
// no other kind of window may carry this object name.
frmUpgrade *openWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmUpgrade") && w->isVisible())
            return static_cast<frmUpgrade *>(w);
    return nullptr;
}

QString base64(const QByteArray &bytes) { return QString::fromLatin1(bytes.toBase64()); }

// These texts are compared whole with what the message boxes showed, so they must match the
// program's wording character for character, including the space before the line break in
// kCompleted.
const QString kSignatureRefused
    = QStringLiteral("Il programma di aggiornamento scaricato non ha una firma digitale valida: non verrà eseguito.");
const QString kDownloadFailed = QStringLiteral("Download fallito");
const QString kCompleted = QStringLiteral("Verrà ora eseguito il programma di aggiornamento, \r\n"
                                          "al termine sarà possibile utilizzare la nuova versione di Calvento Revo");
const QString kBadFile = QStringLiteral("Il file di aggiornamento ricevuto non è valido.");

} // namespace

class UpgradeWindowTest : public QObject {
    Q_OBJECT
    ServiceFixture m_fixture;
    // Registered by pointer in initTestCase, so it has to live until cleanupTestCase takes it out
    // again.
    EmptyRegistry m_registry;
    // Makes signatures that are well formed but belong to a key other than the one init pins.
    InstallerSigner m_otherKey;
    // Started afresh by init and dropped by cleanup, so each data row gets its own main window.
    MainWindowFixture w;

    // What the window looked like when the test let go of it.
    struct WindowState {
        // Stays false when the window never came up; the other members then hold only their
        // defaults and say nothing about the window.
        bool shown = false;
        bool stillOpen = false;
        bool okEnabled = false;
        bool cancelVisible = false;
        bool gifVisible = false;
        bool gifRunning = false;
        QString status;
    };

    // Keeps the order in which the boxes appeared. In tests that reach the upgrade window, index 0
    // is the question whether to install, which is why they compare from mid(1).
    QStringList texts() const
    {
        QStringList out;
        for (const MessageBox::Shown &s : MessageBox::shown())
            out << s.text;
        return out;
    }
    bool boxTitled(const QString &title) const
    {
        for (const MessageBox::Shown &s : MessageBox::shown())
            if (s.title == title)
                return true;
        return false;
    }
    QString installer() const { return UpgradeDownload::installerPath(UpgradeDownload::folder()); }

    // Clicks "Aggiornamenti" inside the program's own event loop; `act` drives
    // the upgrade window once it is up, which is then closed if still open.
    // Returns the loop's code: 0 when the upgrade ended the program, 2 when
    // the click came back with the program still running.
    int runUpgrade(const std::function<void(frmUpgrade *)> &act, WindowState *seen = nullptr)
    {
        // Lets callers that don't care about the window's final state leave out the pointer; the
        // handler below can then write through one reference in both cases.
        WindowState local;
        WindowState &state = seen ? *seen : local;
        // The handler captures this function's locals and `act` by reference. That holds because
        // it runs inside the exec() call at the end, while this frame is still alive.
        const auto driving = whenShown<frmUpgrade>(QStringLiteral("frmUpgrade"), [&](frmUpgrade *window) {
            state.shown = true;
            act(window);
            // All of this is read before the close below, so it shows what `act` left behind.
            // `act` may already have closed the window, so the object must outlive its own closing
            // until this handler returns.
            state.stillOpen = openWindow() != nullptr;
            state.okEnabled = window->findChild<QPushButton *>(QStringLiteral("cmdOK"))->isEnabled();
            // isHidden() tells whether the button itself was hidden. isVisible() would also be
            // false for every child of a closed window and so could not tell the two apart.
            state.cancelVisible = !window->findChild<QPushButton *>(QStringLiteral("Button_Annulla"))->isHidden();
            state.gifVisible = !window->findChild<QLabel *>(QStringLiteral("Gif"))->isHidden();
            QMovie *movie = window->findChild<QLabel *>(QStringLiteral("Gif"))->movie();
            state.gifRunning = movie && movie->state() == QMovie::Running;
            state.status = window->findChild<QLabel *>(QStringLiteral("L"))->text();
            if (state.stillOpen)
                window->close();
        });
        // Ends a run that hangs. 99 is neither 0 nor 2, so the caller's comparison fails instead
        // of the test waiting forever.
        QTimer safety;
        safety.setSingleShot(true);
        connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        safety.start(120000);
        // Queued so that the click happens once exec() is running; an exit() called before that
        // would have no effect.
        QTimer::singleShot(0, this, [&] {
            QTest::mouseClick(w->findChild<NavigationItem *>(QStringLiteral("NavigationItem_UPGRADE")), Qt::LeftButton);
            // A main window still on screen means the upgrade did not end the program, so the loop
            // is ended here with 2. When the window is gone, the code is left alone and the
            // program's own exit gives the 0.
            if (w->isVisible())
                QCoreApplication::exit(2);
        });
        return QCoreApplication::exec();
    }

    // The tests look at buttons and boxes straight after this call, so they rely on the click
    // returning only when the download has succeeded or failed. Being static, it can be handed to
    // runUpgrade as `act` directly.
    static void clickOk(frmUpgrade *window)
    {
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        // Otherwise closing the last window would end the loop by itself with 0, which
        // runUpgrade's callers take as an upgrade that ended the program.
        QApplication::setQuitOnLastWindowClosed(false);
        RegistryStore::setInstance(&m_registry);
        QVERIFY(m_fixture.start());
        m_fixture.pointAtService(60000);
    }

    void cleanupTestCase() { RegistryStore::setInstance(nullptr); }

    void init()
    {
        m_fixture.service.reset();
        // Pinned again before each row, because the "no key pinned" row empties the setting.
        Settings::setValue(QStringLiteral("upgrade/publicKey"), m_fixture.service.installerPublicKey());
        // In test mode a start is recorded instead of carried out; the list is emptied so that its
        // size counts this row's starts only.
        Launcher::setTestMode(true);
        Launcher::recorded().clear();
        // Removes what an earlier row may have downloaded, so that a file found later was written
        // by the row now running.
        QFile::remove(installer());
        QVERIFY(w.startShown());
        // A message waiting to go out: a plain close would ask about it.
        QVERIFY(w->database()->run(QStringLiteral("INSERT INTO MessaggiDaInviare (tipomessaggio) VALUES ('SMS')")));
        // Called by hand so that the queue flag reflects the new row at once, without waiting for
        // the timer.
        w->Timer1_Timer();
        QVERIFY(!w->state().isQueueEmpty);
        // Drops boxes shown during startup, so that index 0 is the first one after the click.
        MessageBox::clear();
    }

    void cleanup()
    {
        // The waiting message goes before the window does, so that closing has nothing to ask
        // about. The test allows for a window that was never started.
        if (w && w->database())
            QVERIFY(w->database()->exec(QStringLiteral("DELETE FROM MessaggiDaInviare")));
        w.reset();
        Launcher::setTestMode(false);
        MessageBox::clear();
    }

    void versionCheckTellsTheOutcome_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("fault");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("same as the build") << "1.0" << false << false << "Calvento Revo"
                                           << "Nessun aggiornamento disponibile.";
        QTest::newRow("empty answer") << "" << false << false << "Calvento Revo"
                                      << "Nessun aggiornamento disponibile.";
        QTest::newRow("refusal") << "KO - 101" << false << false << "Calvento Revo"
                                 << "Impossibile controllare se esiste una nuova versione. Riprovare più tardi.";
        // The answer is empty as in the "empty answer" row, but here the service faults: an empty
        // answer counts as no update, a fault as a failed check.
        QTest::newRow("fault") << "" << true << false << "Calvento Revo"
                               << "Impossibile controllare se esiste una nuova versione. Riprovare più tardi.";
        // 0.9 is lower than the 1.0 that matches the build, yet it is offered: being different is
        // enough, being newer is not required.
        QTest::newRow("another version, declined")
            << "0.9" << false << false << "Aggiornamento disponibile"
            << "E' disponibile una nuova versione del programma, si desidera installarla?";
        QTest::newRow("offline")
            << "" << false << true << "Calvento Revo"
            << "E' necessario effettuare una connessione ad internet per controllare se esiste una nuova versione.";
    }

    void versionCheckTellsTheOutcome()
    {
        QFETCH(QString, answer);
        QFETCH(bool, fault);
        QFETCH(bool, offline);
        QFETCH(QString, title);
        QFETCH(QString, message);
        m_fixture.service.setAnswer(QStringLiteral("GetClientVersion"), answer);
        if (fault)
            m_fixture.service.setFault(FakeService::Fault::SoapFault);
        // Port 1 on the local machine, where no service is expected to listen, so the connection
        // fails and the test service sees no request.
        if (offline)
            Settings::setValue(QStringLiteral("site/address"), QStringLiteral("http://127.0.0.1:1"));
        // Meant for the one row that asks a question; the No there keeps the upgrade window from
        // opening.
        MessageBox::preAnswer(QMessageBox::No);
        WindowState seen;
        QCOMPARE(runUpgrade([](frmUpgrade *) {}, &seen), 2);
        // Put back before the checks that follow, since a failing check returns from the function
        // and would leave the dead address for later tests.
        Settings::setValue(QStringLiteral("site/address"), m_fixture.service.siteAddress());
        QVERIFY(!seen.shown);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().title, title);
        QCOMPARE(MessageBox::shown().first().text, message);
        // One request is the version check alone, so even the declined row must not have asked for
        // the installer. Offline, nothing arrives.
        QCOMPARE(m_fixture.service.requests().size(), offline ? 0 : 1);
        QVERIFY(Launcher::recorded().isEmpty());
    }

    void installerAnswersDecideTheStart_data()
    {
        QTest::addColumn<QString>("answer"); // "default": the service's own signed script
        QTest::addColumn<bool>("pinKey");
        QTest::addColumn<QStringList>("messages");
        const QByteArray script("#!/bin/sh\nexit 0\n");
        QByteArray changed = m_fixture.service.signer().sign(script);
        // Flips a single bit in the third byte; length and everything else stay as signed, so only
        // a check over the content can notice.
        changed[2] = changed[2] ^ 0x20;
        QTest::newRow("signed script") << "default" << true << QStringList{kCompleted};
        // An answer that yields no usable file shows two boxes, the bad file and then the failed
        // download. A file that arrives but fails the signature check shows one.
        QTest::newRow("refusal") << "KO - 101" << true << QStringList{kBadFile, kDownloadFailed};
        QTest::newRow("empty answer") << "" << true << QStringList{kBadFile, kDownloadFailed};
        QTest::newRow("unsigned bytes") << base64(script) << true << QStringList{kSignatureRefused};
        QTest::newRow("another key") << base64(m_otherKey.sign(script)) << true << QStringList{kSignatureRefused};
        QTest::newRow("one payload byte changed") << base64(changed) << true << QStringList{kSignatureRefused};
        // The same correctly signed script as in the first row. Without a key it must be refused,
        // so a missing key may never count as a passed check.
        QTest::newRow("no key pinned") << "default" << false << QStringList{kSignatureRefused};
    }

    void installerAnswersDecideTheStart()
    {
        QFETCH(QString, answer);
        QFETCH(bool, pinKey);
        QFETCH(QStringList, messages);
        if (answer != QLatin1String("default"))
            m_fixture.service.setAnswer(QStringLiteral("GetInstallFile"), answer);
        if (!pinKey)
            Settings::setValue(QStringLiteral("upgrade/publicKey"), QString());
        // The expected outcome follows from the row's messages: only a row whose sole message is
        // the completion notice starts the installer and ends the loop with 0.
        const bool started = messages == QStringList{kCompleted};

        WindowState seen;
        QCOMPARE(runUpgrade(clickOk, &seen), started ? 0 : 2);
        QVERIFY(seen.shown);
        // No answer is queued in this test, yet the window has to open, so the unanswered question
        // must count as a yes.
        QStringList expected{
            QStringLiteral("E' disponibile una nuova versione del programma, si desidera installarla?")};
        expected << messages;
        QCOMPARE(texts(), expected);
        // "Avviso" is the title of the question about unsent messages. init left one waiting, so a
        // successful upgrade has to close the program without asking.
        QVERIFY(!boxTitled(QStringLiteral("Avviso")));
        QCOMPARE(w->state().isUpGraDinG, started);
        if (started) {
            QCOMPARE(Launcher::recorded().size(), 1);
            const Launcher::Request r = Launcher::recorded().first();
            QCOMPARE(r.kind, Launcher::Request::Start);
            QCOMPARE(r.program, installer());
            // The bytes handed to the launcher are compared as well as the path, because the path
            // alone would not show which content gets started.
            QCOMPARE(r.image, m_fixture.service.signer().signedQuickScript());
            QVERIFY(r.arguments.isEmpty());
            QCOMPARE(r.workingFolder, UpgradeDownload::folder());
            // Folder and file are open to their owner only, so other ordinary accounts can neither
            // read nor replace the installer.
            QCOMPARE(modeOf(UpgradeDownload::folder()), mode_t(0700));
            QCOMPARE(modeOf(installer()), mode_t(0700));
            QCOMPARE(MessageBox::shown().last().title, QStringLiteral("Download completato"));
            QVERIFY(!w->isVisible());
            QVERIFY(!seen.stillOpen);
            return;
        }
        QVERIFY(Launcher::recorded().isEmpty());
        // A refused file must not stay on disk under the name that would be started.
        QVERIFY(!QFile::exists(installer()));
        QCOMPARE(MessageBox::shown().last().title, QStringLiteral("Aggiornamento Calvento Revo"));
        QCOMPARE(MessageBox::shown().last().icon, MessageBox::Critical);
        if (messages.first() == kBadFile) {
            QCOMPARE(MessageBox::shown().at(1).title, QStringLiteral("Calvento Revo"));
            QCOMPARE(MessageBox::shown().at(1).icon, MessageBox::NoIcon);
        }
        // The window stays as after a failed download, ready for another try.
        QVERIFY(seen.stillOpen);
        QVERIFY(seen.okEnabled);
        QVERIFY(!seen.cancelVisible);
        QVERIFY(seen.gifVisible);
        QVERIFY(seen.gifRunning);
        QCOMPARE(seen.status, QStringLiteral("Download dell'aggiornamento in corso"));
        QVERIFY(w->isVisible());
    }

    // The file swapped on disk while the completion box is up: what starts
    // is still the file checked, never the new one.
    void fileChangedAfterTheCheckIsNotWhatStarts()
    {
        WindowState seen;
        QCOMPARE(runUpgrade(
                     [this](frmUpgrade *window) {
                         window->setAfterCompletionNotice([this] {
                             // Same path, other content. The launcher is in test mode, so these
                             // bytes are written but not run.
                             QFile f(installer());
                             QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                             f.write("#!/bin/sh\nrm -rf \"$HOME\"\n");
                         });
                         clickOk(window);
                     },
                     &seen),
                 0);
        QCOMPARE(texts().mid(1), QStringList{kCompleted});
        QCOMPARE(Launcher::recorded().size(), 1);
        QCOMPARE(Launcher::recorded().first().program, installer());
        // The path is the same before and after the swap, so only this comparison shows that the
        // checked bytes were the ones started.
        QCOMPARE(Launcher::recorded().first().image, m_fixture.service.signer().signedQuickScript());
        QVERIFY(w->state().isUpGraDinG);
    }

    // Once OK has hidden Annulla only the close box closes the window.
    void escapeClosesTheWindowOnlyBeforeOk_data()
    {
        QTest::addColumn<bool>("afterOk");
        QTest::newRow("before OK") << false;
        QTest::newRow("downloading") << true;
    }

    void escapeClosesTheWindowOnlyBeforeOk()
    {
        QFETCH(bool, afterOk);
        // With a refused download the window stays open after OK, which gives the second row a
        // window to press Escape in.
        m_fixture.service.setAnswer(QStringLiteral("GetInstallFile"), QStringLiteral("KO - 101"));
        bool openAfterEscape = false;
        // Starts as the value that fails, so the row after OK can pass only if the close was
        // really tried and worked.
        bool openAfterCloseBox = true;
        QCOMPARE(runUpgrade([&](frmUpgrade *window) {
                     if (afterOk)
                         clickOk(window);
                     QTest::keyClick(window, Qt::Key_Escape);
                     openAfterEscape = openWindow() != nullptr;
                     if (openAfterEscape) {
                         window->close();
                         openAfterCloseBox = openWindow() != nullptr;
                     }
                 }),
                 2);
        QCOMPARE(openAfterEscape, afterOk);
        if (afterOk)
            QVERIFY(!openAfterCloseBox);
        QVERIFY(!w->state().isUpGraDinG);
        QVERIFY(Launcher::recorded().isEmpty());
    }

    void refusedStartLeavesTheExitQuestion()
    {
        // With false as the second argument the launcher still records the request but reports
        // that the start failed.
        Launcher::setTestMode(true, false);
        WindowState seen;
        QCOMPARE(runUpgrade(clickOk, &seen), 2);
        QCOMPARE(texts().mid(1),
                 (QStringList{kCompleted, QStringLiteral("Impossibile avviare il programma di aggiornamento.")}));
        QCOMPARE(Launcher::recorded().size(), 1);
        // The flag must be off again after a failed start. Left on, it would let the program close
        // without asking about the unsent message.
        QVERIFY(!w->state().isUpGraDinG);
        QVERIFY(seen.stillOpen);
        QVERIFY(seen.okEnabled);
        // The unsent message is still asked about when the user leaves.
        MessageBox::clear();
        // The No cancels the close, so the main window has to be still there afterwards. The list
        // was emptied first, so the "Avviso" found below comes from this close.
        MessageBox::preAnswer(QMessageBox::No);
        w->close();
        QVERIFY(boxTitled(QStringLiteral("Avviso")));
        QVERIFY(w->isVisible());
    }

    void secondOkAfterAFailureDownloadsAgain()
    {
        m_fixture.service.setAnswer(QStringLiteral("GetInstallFile"), QStringLiteral("KO - 101"));
        const QString good = base64(m_fixture.service.signer().signedQuickScript());
        bool enabledDuringCall = false;
        QCOMPARE(runUpgrade([&](frmUpgrade *window) {
                     auto *ok = window->findChild<QPushButton *>(QStringLiteral("cmdOK"));
                     clickOk(window);
                     QVERIFY(ok->isEnabled());
                     m_fixture.service.setAnswer(QStringLiteral("GetInstallFile"), good);
                     // The delay keeps the second call open long enough for the 20 ms timer to
                     // look at the button several times while the download runs.
                     m_fixture.service.setFault(FakeService::Fault::SlowAnswer, 300);
                     QTimer sample;
                     sample.setInterval(20);
                     // Once true, the flag stays true, so a single moment with OK enabled during
                     // the second download fails the test. The timer is local and stops sampling
                     // when this handler ends.
                     connect(&sample, &QTimer::timeout,
                             [&] { enabledDuringCall = enabledDuringCall || ok->isEnabled(); });
                     sample.start();
                     clickOk(window);
                 }),
                 0);
        QVERIFY(!enabledDuringCall);
        // Exactly three boxes after the question: the second OK goes straight to the download and
        // does not ask again whether to install.
        QCOMPARE(texts().mid(1), (QStringList{kBadFile, kDownloadFailed, kCompleted}));
        QCOMPARE(Launcher::recorded().size(), 1);
        QVERIFY(w->state().isUpGraDinG);
    }

    void closingBeforeOkKeepsTheProgram_data()
    {
        QTest::addColumn<bool>("throughAnnulla");
        QTest::newRow("Annulla") << true;
        QTest::newRow("close box") << false;
    }

    void closingBeforeOkKeepsTheProgram()
    {
        QFETCH(bool, throughAnnulla);
        WindowState seen;
        // A failing check in here leaves only this lambda. runUpgrade then still closes the
        // window, so the loop can end and the failure is reported.
        QCOMPARE(runUpgrade(
                     [throughAnnulla](frmUpgrade *window) {
                         QCOMPARE(window->findChild<QLabel *>(QStringLiteral("L"))->text(),
                                  QStringLiteral("Cliccare Ok per iniziare l'aggiornamento di Calvento Revo"));
                         auto *gif = window->findChild<QLabel *>(QStringLiteral("Gif"));
                         QVERIFY(gif->isHidden());
                         // The wait picture beside the program, loaded and standing still.
                         QVERIFY(gif->movie());
                         QCOMPARE(gif->movie()->frameCount(), 8);
                         QVERIFY(gif->movie()->state() != QMovie::Running);
                         const QImage first = gif->movie()->currentImage();
                         QCOMPARE(first.size(), QSize(32, 32));
                         // 16 is the middle of the 32-pixel picture, so this looks at the pixel 11
                         // to the right of centre, (27, 16), which must be this exact opaque
                         // colour in the first frame.
                         QVERIFY(first.pixelColor(16 + 11, 16) == QColor(0, 40, 110));
                         QCOMPARE(window->windowTitle(), QStringLiteral("Aggiornamento Calvento Revo in corso..."));
                         QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("cmdOK"))->toolTip(),
                                  QStringLiteral("Aggiorna Calvento Revo"));
                         // Both ways out have to end the same: window closed, flag off, main
                         // window still shown and nothing started.
                         if (throughAnnulla)
                             window->findChild<QPushButton *>(QStringLiteral("Button_Annulla"))->click();
                         else
                             window->close();
                     },
                     &seen),
                 2);
        QVERIFY(!seen.stillOpen);
        QVERIFY(!w->state().isUpGraDinG);
        QVERIFY(w->isVisible());
        QCOMPARE(m_fixture.service.requests().size(), 1); // the version only
        QVERIFY(Launcher::recorded().isEmpty());
    }
};

REVO_TEST_MAIN(UpgradeWindowTest)
#include "tst_upgradewindow.moc"
