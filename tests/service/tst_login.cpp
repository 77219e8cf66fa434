/*
 * Tests the login from the service's answer text up to the modal dialog and the gate that opens
 * it, against a local test service. submitLogin() is checked directly for its outcome, while the
 * dialog tests call LoginGate() through runGate(), which blocks while a callback types and clicks.
 * Afterwards the results are read from the AppState passed to the gate, the boxes recorded in
 * MessageBox::shown() and the requests recorded by the service. init() renews the service, its
 * settings and the recorded boxes, and the tests that need an AppState create their own.
 */
#include "TestMain.h"
#include "WhenShown.h"

#include "ServiceFixture.h"
#include "common/AppState.h"
#include "common/Settings.h"
#include "common/ui/MessageBox.h"
#include "service/LoginOutcome.h"
#include "service/ui/LoginGate.h"
#include "service/ui/frmLogin.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

// Lets the test data table carry the enum in a QVariant, as addColumn() and QFETCH require.
Q_DECLARE_METATYPE(LoginOutcome::Kind)

namespace {
const QString kUser = QStringLiteral("mario@example.it");
const QString kPassword = QStringLiteral("segreta");

// Finds the dialog by object name among the visible top-level widgets. A closed dialog is hidden
// and therefore gives null, which the tests read as "no longer open". The cast relies on the name
// alone.
frmLogin *openDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmLogin") && w->isVisible())
            return static_cast<frmLogin *>(w);
    return nullptr;
}

// The name must exist in the dialog, because the callers use the result without a null check.
QLineEdit *box(QWidget *dialog, const char *name) { return dialog->findChild<QLineEdit *>(QString::fromLatin1(name)); }

void click(QWidget *dialog, const char *name)
{
    QPushButton *button = dialog->findChild<QPushButton *>(QString::fromLatin1(name));
    // A failed QVERIFY returns from this helper only: the test is marked as failed, but the
    // callback that called click() carries on.
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// What the user did inside the dialog, and whether it was still open afterwards.
struct GateRun {
    bool answer = false;
    // Stays false when the gate ends before any dialog appears, as with an unusable host or a
    // failed probe.
    bool dialogShown = false;
    bool openAfterActions = false;
};

// Runs the gate; `act` drives the modal dialog once it is up. A dialog left
// open by `act` is closed with its close box.
GateRun runGate(AppState &state, const std::function<void(frmLogin *)> &act)
{
    GateRun run;
    // Has to be set up before LoginGate() is called, since that call does not return until the
    // dialog is closed. The lambda works on locals by reference, which is sound because the gate
    // returns before they go out of scope.
    const auto driving = whenShown<frmLogin>(QStringLiteral("frmLogin"), [&](frmLogin *dialog) {
        run.dialogShown = true;
        act(dialog);
        // Taken before the dialog is closed here, so it tells whether the actions themselves ended
        // it. Without the close() below, a dialog left open would keep LoginGate() waiting.
        run.openAfterActions = openDialog() != nullptr;
        if (run.openAfterActions)
            dialog->close();
    });
    run.answer = LoginGate(state, nullptr);
    return run;
}

// Sets the texts directly, without key events; tests about Enter or Escape send those keys
// themselves.
void type(frmLogin *dialog, const QString &user, const QString &password)
{
    box(dialog, "txtUserName")->setText(user);
    box(dialog, "txtPassword")->setText(password);
}
} // namespace

class LoginTest : public QObject {
    Q_OBJECT

    ServiceFixture fx;

private slots:
    // If the service does not start, Qt Test runs none of the test functions.
    void initTestCase() { QVERIFY(fx.start()); }

    void init()
    {
        // Runs before each test function and each data row. The accounts are added after the
        // reset, and the settings are pointed at the service again because some tests overwrite
        // service/host or site/address.
        fx.service.reset();
        fx.service.addAccount(kUser, kPassword);
        // Blanks around both values are part of this account, so a login that trimmed either of
        // them would not match it.
        fx.service.addAccount(QStringLiteral(" luigi@example.it "), QStringLiteral(" con spazi "));
        fx.pointAtService();
        MessageBox::clear();
    }

    void aForgottenPasswordIsOverwrittenWhereverItIsHeld()
    {
        AppState state;
        // As the login box hands it over: a text of its own, held also by
        // the transmission's credentials and the calls' parameters.
        state.sPassword = QString::fromUtf8("segreta-\xc3\xa8-123");
        // This copy shares its buffer with state.sPassword. If the wipe wrote to a detached copy
        // instead of the shared buffer, the old text would still be readable here.
        const QString credentials = state.sPassword;
        const qsizetype size = credentials.size();
        state.forgetPassword();
        QVERIFY(state.sPassword.isEmpty());
        QCOMPARE(credentials.size(), size);
        // The length is kept and the content replaced: the 13 characters of the sample become 13
        // null characters.
        QCOMPARE(credentials, QString(size, QChar(0)));

        // The data of a QStringLiteral is static and may be read-only, so it must not be written
        // to like the heap text above.
        state.sPassword = QStringLiteral("fissa"); // text the program does not own is only dropped
        state.forgetPassword();
        QVERIFY(state.sPassword.isEmpty());
        QCOMPARE(QStringLiteral("fissa"), QString::fromLatin1("fissa"));
    }

    void submitDecidesFromTheAnswer_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("answer"); // empty: the account rule
        QTest::addColumn<LoginOutcome::Kind>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("accepted") << kUser << kPassword << "" << LoginOutcome::Accepted << "";
        QTest::newRow("wrong password") << kUser << "no"
                                        << "" << LoginOutcome::Refused << "Username o password errata.";
        QTest::newRow("empty password") << kUser << ""
                                        << "" << LoginOutcome::MissingCredentials << "Inserire User Name e Password";
        QTest::newRow("empty user") << "" << kPassword << "" << LoginOutcome::MissingCredentials
                                    << "Inserire User Name e Password";
        // The text holds both words, and KO wins over OK. The message is chosen by the number 295
        // in the answer.
        QTest::newRow("OK and KO is a refusal")
            << kUser << kPassword << "KO - 295 OK" << LoginOutcome::Refused << "L'utente inserito esiste già.";
        // The comparison is case-sensitive: "ok" is neither an acceptance nor a refusal and brings
        // no message.
        QTest::newRow("lower-case ok is no verdict") << kUser << kPassword << "ok" << LoginOutcome::NoVerdict << "";
    }

    void submitDecidesFromTheAnswer()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, answer);
        QFETCH(LoginOutcome::Kind, kind);
        QFETCH(QString, message);
        // With an empty answer column the service decides by the accounts added in init().
        if (!answer.isEmpty())
            fx.service.setAnswer(QStringLiteral("Login"), answer);
        const LoginOutcome outcome = submitLogin(user, password);
        QCOMPARE(outcome.kind, kind);
        QCOMPARE(outcome.message, message);
        // Missing credentials are found before anything is sent, hence 0 requests. The other
        // outcomes take exactly one, so a refusal or an unclear answer is not retried.
        QCOMPARE(fx.service.requests().size(), kind == LoginOutcome::MissingCredentials ? 0 : 1);
    }

    void acceptedLoginStoresCredentialsAsTyped_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << kUser << kPassword;
        QTest::newRow("surrounding blanks kept") << " luigi@example.it "
                                                 << " con spazi ";
    }

    void acceptedLoginStoresCredentialsAsTyped()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        AppState state;
        const GateRun run = runGate(state, [&](frmLogin *d) {
            type(d, user, password);
            click(d, "cmdOK");
        });
        QVERIFY(run.dialogShown);
        QVERIFY(!run.openAfterActions);
        QVERIFY(run.answer);
        QCOMPARE(state.sUsername, user);
        QCOMPARE(state.sPassword, password);
        QVERIFY(!state.AnnullaButton);
        QVERIFY(MessageBox::shown().isEmpty());
        const RecordedRequest r = fx.service.lastRequest();
        // The service must receive the same text that was typed and stored, with the blanks of the
        // second row intact.
        QCOMPARE(r.value(QStringLiteral("username")), user);
        QCOMPARE(r.value(QStringLiteral("password")), password);
    }

    void nextGateOffersUserNameWithEmptyPasswordFocused()
    {
        AppState state;
        // State as an earlier login leaves it: the name should be offered again, the password
        // should not.
        state.sUsername = kUser;
        state.sPassword = kPassword;
        // Values are copied out of the callback and checked after the gate returns, because a
        // QVERIFY inside the lambda would leave only the lambda.
        QString shownUser, shownPassword;
        bool passwordFocused = false;
        bool titled = false;
        const GateRun run = runGate(state, [&](frmLogin *d) {
            shownUser = box(d, "txtUserName")->text();
            shownPassword = box(d, "txtPassword")->text();
            // focusWidget() names the child that holds the focus within this dialog, even if the
            // window is not the active one.
            passwordFocused = d->focusWidget() == box(d, "txtPassword");
            titled = d->windowTitle() == QLatin1String("Calvento Revo")
                     && d->findChild<QLabel *>(QStringLiteral("lblTitle"))->text()
                            == QLatin1String("Entra in Calvento  Web");
            click(d, "Button_Annulla");
        });
        QVERIFY(run.dialogShown);
        QVERIFY(!run.openAfterActions);
        QCOMPARE(shownUser, kUser);
        QVERIFY(shownPassword.isEmpty());
        QVERIFY(passwordFocused);
        QVERIFY(titled);
        QVERIFY(!run.answer);
        QVERIFY(state.AnnullaButton);
        // Cancelling also drops the password that was stored before the gate ran, while the user
        // name below survives.
        QVERIFY(state.sPassword.isEmpty());
        QCOMPARE(state.sUsername, kUser);
        QVERIFY(fx.service.requests().isEmpty());
    }

    void refusedLoginShowsServiceMessageAndLeavesQuietly()
    {
        AppState state;
        const GateRun run = runGate(state, [&](frmLogin *d) {
            type(d, kUser, QStringLiteral("sbagliata"));
            click(d, "cmdOK");
        });
        QVERIFY(!run.openAfterActions);
        QVERIFY(!run.answer);
        // A refusal closes the dialog and sets the same flag as the Annulla button, so the flag
        // alone does not tell the two apart.
        QVERIFY(state.AnnullaButton);
        QVERIFY(state.sUsername.isEmpty());
        QVERIFY(state.sPassword.isEmpty());
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Errore"));
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Critical);
        QCOMPARE(MessageBox::shown().first().text, QStringLiteral("Username o password errata."));
    }

    void missingFieldKeepsDialogOpenAndSendsNothing_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("both empty") << ""
                                    << "";
        QTest::newRow("password empty") << kUser << "";
        QTest::newRow("user empty") << "" << kPassword;
    }

    void missingFieldKeepsDialogOpenAndSendsNothing()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        AppState state;
        // Preset to true so that the reset done by OK can be seen; a fresh false would prove
        // nothing.
        state.AnnullaButton = true;
        const GateRun run = runGate(state, [&](frmLogin *d) {
            type(d, user, password);
            click(d, "cmdOK");
        });
        QVERIFY(run.openAfterActions);
        QVERIFY(!run.answer);
        QVERIFY(!state.AnnullaButton); // OK resets it; the close box leaves it so
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Operazione non eseguita"));
        QCOMPARE(MessageBox::shown().first().text, QStringLiteral("Inserire User Name e Password"));
        QVERIFY(fx.service.requests().isEmpty());
    }

    void enterInABoxInvertsConfigOkAndRunsOk()
    {
        AppState state;
        // Both start with the opposite of the expected value, so the checks fail if the callback
        // does not run.
        bool afterOne = true, afterTwo = false;
        const GateRun run = runGate(state, [&](frmLogin *d) {
            // The password is left empty at first, so the first two Enters run OK without logging
            // in and the dialog stays up for the third. ConfigOk goes from true to false, true and
            // false again.
            type(d, kUser, QString());
            QTest::keyClick(box(d, "txtUserName"), Qt::Key_Return);
            afterOne = state.ConfigOk;
            // Return and the keypad's Enter are separate key codes in Qt, and both have to work.
            QTest::keyClick(box(d, "txtUserName"), Qt::Key_Enter);
            afterTwo = state.ConfigOk;
            box(d, "txtPassword")->setText(kPassword);
            QTest::keyClick(box(d, "txtPassword"), Qt::Key_Return);
        });
        QVERIFY(!afterOne);
        QVERIFY(afterTwo);
        // One message for each of the two attempts without a password; the third attempt succeeds
        // silently.
        QCOMPARE(MessageBox::shown().size(), 2);
        QCOMPARE(MessageBox::shown().at(1).text, QStringLiteral("Inserire User Name e Password"));
        QVERIFY(!run.openAfterActions);
        QVERIFY(run.answer);
        QVERIFY(!state.ConfigOk);
        QCOMPARE(state.sPassword, kPassword);
    }

    void dialogHasTheCommonFrameWithOkRightOfAnnulla()
    {
        AppState state;
        QString okTip, cancelTip, userLabel, passwordLabel;
        bool okRightOfCancel = false, handCursors = false, masked = false, titleIcon = false;
        int cancelWidth = 0;
        const GateRun run = runGate(state, [&](frmLogin *d) {
            auto *ok = d->findChild<QPushButton *>(QStringLiteral("cmdOK"));
            auto *cancel = d->findChild<QPushButton *>(QStringLiteral("Button_Annulla"));
            okTip = ok->toolTip();
            cancelTip = cancel->toolTip();
            cancelWidth = cancel->width();
            // Positions are mapped to the dialog because x() and y() are relative to the parent,
            // and these widgets may have different parents.
            okRightOfCancel = ok->mapTo(d, QPoint()).x() > cancel->mapTo(d, QPoint()).x()
                              && ok->mapTo(d, QPoint()).y() > box(d, "txtPassword")->mapTo(d, QPoint()).y();
            handCursors
                = ok->cursor().shape() == Qt::PointingHandCursor && cancel->cursor().shape() == Qt::PointingHandCursor;
            masked = box(d, "txtPassword")->echoMode() == QLineEdit::Password;
            auto *icon = d->findChild<QLabel *>(QStringLiteral("PageFrame_titleIcon"));
            titleIcon = icon && !icon->pixmap().isNull();
            for (QLabel *label : d->findChildren<QLabel *>()) {
                // The labels are found through their buddy link, so this also proves that each one
                // belongs to its box.
                if (label->buddy() == box(d, "txtUserName"))
                    userLabel = label->text();
                if (label->buddy() == box(d, "txtPassword"))
                    passwordLabel = label->text();
            }
            click(d, "Button_Annulla");
        });
        QVERIFY(run.dialogShown);
        QCOMPARE(okTip, QStringLiteral("Ok"));
        QCOMPARE(cancelTip, QStringLiteral("Annulla"));
        // At 96 dots per inch a pixel is 15 twips, so 1500 / 15 = 100.
        QCOMPARE(cancelWidth, 100); // 1500 twips: the caption whole
        QVERIFY(okRightOfCancel);
        QVERIFY(handCursors);
        QVERIFY(masked);
        QVERIFY(titleIcon);
        QCOMPARE(userLabel, QStringLiteral("E-Mail:"));
        QCOMPARE(passwordLabel, QStringLiteral("Password:"));
    }

    void escapeIsJustAKeyAndLeavesTheDialogOpen()
    {
        AppState state;
        const GateRun run = runGate(state, [&](frmLogin *d) {
            type(d, kUser, kPassword);
            // A plain QDialog is rejected on Escape; here the key must neither close it nor count
            // as Annulla, whichever box has the focus.
            QTest::keyClick(box(d, "txtPassword"), Qt::Key_Escape);
            QTest::keyClick(box(d, "txtUserName"), Qt::Key_Escape);
        });
        QVERIFY(run.openAfterActions);
        QVERIFY(!run.answer);
        QVERIFY(!state.AnnullaButton);
        QVERIFY(fx.service.requests().isEmpty());
    }

    void closeBoxStoresNothingAndLeavesAnnullaFalse()
    {
        AppState state;
        state.sUsername = kUser;
        const GateRun run = runGate(state, [&](frmLogin *d) {
            // A password is typed but not confirmed, so an implementation that stored the text on
            // closing would be caught.
            box(d, "txtPassword")->setText(kPassword);
            d->close();
        });
        QVERIFY(run.dialogShown);
        QVERIFY(!run.answer);
        // The flag separates this way out from the Annulla button, which sets it to true.
        QVERIFY(!state.AnnullaButton);
        QVERIFY(state.sPassword.isEmpty());
        QVERIFY(fx.service.requests().isEmpty());
    }

    void callFailureShowsErrorKeepsDialogOpenAndStoresNothing()
    {
        AppState state;
        bool openAfterFailure = false;
        QString userAfterFailure, passwordAfterFailure;
        const GateRun run = runGate(state, [&](frmLogin *d) {
            // Set once the dialog is up, so the steps the gate takes before opening it run without
            // the fault.
            fx.service.setFault(FakeService::Fault::SoapFault);
            type(d, kUser, kPassword);
            click(d, "cmdOK");
            // Read between the two clicks: after the retry the dialog is closed and the state is
            // filled, and the effect of the failure could no longer be seen.
            openAfterFailure = openDialog() != nullptr;
            userAfterFailure = state.sUsername;
            passwordAfterFailure = state.sPassword;
            fx.service.setFault(FakeService::Fault::None);
            click(d, "cmdOK");
        });
        QVERIFY(openAfterFailure);
        QVERIFY(userAfterFailure.isEmpty());
        QVERIFY(passwordAfterFailure.isEmpty());
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Errore"));
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Critical);
        QCOMPARE(MessageBox::shown().first().text,
                 QStringLiteral("Impossibile contattare il servizio. Riprovare più tardi."));
        QVERIFY(run.answer); // the retry went through
        // The failed call and the retry; the first one reached the service too.
        QCOMPARE(fx.service.requests().size(), 2);
    }

    void answerWithoutVerdictKeepsDialogOpenSilently()
    {
        // The text contains neither OK nor KO, so there is no verdict: the user may try again and
        // no box explains why.
        fx.service.setAnswer(QStringLiteral("Login"), QStringLiteral("forse"));
        AppState state;
        const GateRun run = runGate(state, [&](frmLogin *d) {
            type(d, kUser, kPassword);
            click(d, "cmdOK");
        });
        QVERIFY(run.openAfterActions);
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(!run.answer);
        QVERIFY(state.sUsername.isEmpty());
        QVERIFY(!state.AnnullaButton);
    }

    void unusableHostSaysWhatToSetAndNotThatTheMachineIsOffline_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        // A path follows the port, so this is not a plain host.
        QTest::newRow("not a host") << "127.0.0.1:1/servizio";
    }

    void unusableHostSaysWhatToSetAndNotThatTheMachineIsOffline()
    {
        QFETCH(QString, host);
        Settings::setValue(QStringLiteral("service/host"), host);
        const QString text = QStringLiteral("Indirizzo del servizio non configurato: impostare service/host nel file ")
                             + QDir::toNativeSeparators(Settings::userFile()) + QStringLiteral(".");
        AppState state;
        // The callback is empty because no dialog is expected. Should one open, runGate() closes
        // it and dialogShown reports it.
        const GateRun run = runGate(state, [](frmLogin *) {});
        QVERIFY(!run.dialogShown);
        QVERIFY(!run.answer);
        // Set: the caller shows no connection message of its own.
        QVERIFY(state.AnnullaButton);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Errore"));
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Critical);
        QCOMPARE(MessageBox::shown().first().text, text);
        // The dialog's own OK, should the host go while it is open, says the same.
        const LoginOutcome outcome = submitLogin(kUser, kPassword);
        QCOMPARE(outcome.kind, LoginOutcome::CallFailed);
        QCOMPARE(outcome.message, text);
        QVERIFY(fx.service.requests().isEmpty());
    }

    void failedProbeOpensNoDialogAndForgetsPassword()
    {
        Settings::setValue(QStringLiteral("site/address"), QStringLiteral("http://127.0.0.1:1"));
        AppState state;
        state.sUsername = kUser;
        state.sPassword = kPassword;
        const GateRun run = runGate(state, [](frmLogin *) {});
        QVERIFY(!run.dialogShown);
        QVERIFY(!run.answer);
        QVERIFY(state.sPassword.isEmpty());
        // Unlike the unusable host above, a failed probe leaves the flag false. The stored
        // password is dropped even though no dialog was opened.
        QVERIFY(!state.AnnullaButton);
        QVERIFY(fx.service.requests().isEmpty());
    }
};

REVO_TEST_MAIN(LoginTest)
#include "tst_login.moc"
