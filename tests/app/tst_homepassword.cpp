// The start-up password page: its checks in the core, the page over the
// real database, and what the next start makes of what it stored.

#include "MainWindowFixture.h"
#include "TestMain.h"

#include "app/HomePasswordChange.h"
#include "app/StartupPassword.h"
#include "app/ui/Form1.h"
#include "app/ui/FrameHomePassword.h"
#include "app/ui/frmSplash.h"
#include "common/ui/MessageBox.h"
#include "store/Database.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

// Lets the enum travel in a QVariant, as the test data columns need. It has to stand outside any
// namespace and ahead of the first addColumn and QFETCH that use the type.
Q_DECLARE_METATYPE(HomePasswordChange::Decision::Kind)

namespace {

// The plain text of the password. The table and the window's state hold only its digest.
const QString Stored = QStringLiteral("segreto");
const QString OldMissing = QStringLiteral("- Specificare la vecchia password.");
// Compared word for word, with the leading dash and the closing full stop. Both lines can appear
// together, the one about the old password first.
const QString Mismatch = QStringLiteral("- La nuova password e la sua conferma non coincidono.");

// "marker", "" (nothing stored) or the password whose digest is meant.
QString expectedValue(const QString &what)
{
    // The word is reserved in the test tables: it stands for "no password set" and cannot serve as
    // a test password itself.
    if (what == QLatin1String("marker"))
        return StartupPassword::markerDigest();
    if (what.isEmpty())
        return QString();
    return StartupPassword::digest(what);
}

// Hidden windows are passed over, so a prompt that was closed but not yet deleted counts as gone.
// Returns null when nothing visible has that name.
QWidget *topLevel(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

class HomePasswordTest : public QObject {
    Q_OBJECT

    MainWindowFixture w;

    void start() { QVERIFY(w.restart()); }
    void storeDigestOf(const QString &password)
    {
        const QString value = password.isEmpty() ? StartupPassword::markerDigest() : StartupPassword::digest(password);
        QVERIFY(w->database()->run(QStringLiteral("UPDATE Dati SET homepassword = ?"), {value}));
        w->state().sHomePassword = value;
    }
    QStringList storedRows() const
    {
        QStringList rows;
        auto st = w->database()->prepare(QStringLiteral("SELECT homepassword FROM Dati"));
        while (st.value().next())
            rows << st.value().text(0);
        return rows;
    }
    template <typename T> T *child(const char *name) const
    {
        return w->page(QStringLiteral("HOMEPASSWORD"))->findChild<T *>(QString::fromLatin1(name));
    }
    void type(const QString &old, const QString &fresh, const QString &confirmation)
    {
        child<QLineEdit>("HOMEPASSWORD_VecchiaPassword_tbx")->setText(old);
        child<QLineEdit>("HOMEPASSWORD_nuovaPassword_tbx")->setText(fresh);
        child<QLineEdit>("HOMEPASSWORD_confermaNuovaPassword_tbx")->setText(confirmation);
    }
    QString currentPageName() const { return w.currentPageName(); }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void init()
    {
        w.closeAndClearProfile();
        MessageBox::clear();
        start();
        MessageBox::clear();
    }

    // Qt Test calls this after a failed test as well, so a window never outlives its test.
    void cleanup() { w.reset(); }

    void decisionFollowsTheChecks_data()
    {
        QTest::addColumn<bool>("passwordSet"); // the stored digest is Stored's, else the marker
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<HomePasswordChange::Decision::Kind>("kind");
        QTest::addColumn<QStringList>("failures");
        QTest::addColumn<QString>("value");
        using D = HomePasswordChange::Decision;
        QTest::newRow("none set, all empty: marker again") << false << ""
                                                           << ""
                                                           << "" << D::Store << QStringList() << "marker";
        QTest::newRow("none set, new password") << false << ""
                                                << "nuova"
                                                << "nuova" << D::Store << QStringList() << "nuova";
        // The blanks around the word are part of the password and must reach the digest untrimmed.
        QTest::newRow("none set, typed exactly, blanks kept") << false << ""
                                                              << " Nuova "
                                                              << " Nuova " << D::Store << QStringList() << " Nuova ";
        // One letter in another case is enough for a mismatch. A refused decision carries an empty
        // value, so there is nothing to store.
        QTest::newRow("none set, confirmation differs") << false << ""
                                                        << "nuova"
                                                        << "nuovA" << D::Failures << QStringList{Mismatch} << "";
        // While no password is set, text in the old box neither helps nor hinders.
        QTest::newRow("none set, old box not looked at") << false << "qualsiasi"
                                                         << "nuova"
                                                         << "nuova" << D::Store << QStringList() << "nuova";
        // Leaving both new boxes empty removes the protection: the marker is stored again.
        QTest::newRow("set, old right, new empty: marker") << true << Stored << ""
                                                           << "" << D::Store << QStringList() << "marker";
        QTest::newRow("set, old right, new password") << true << Stored << "altra"
                                                      << "altra" << D::Store << QStringList() << "altra";
        // The checks do not stop at the first failure; both lines are collected and the old
        // password's comes first.
        QTest::newRow("set, old empty and confirmation differs: both lines in order")
            << true << ""
            << "altra"
            << "diversa" << D::Failures << QStringList{OldMissing, Mismatch} << "";
        QTest::newRow("set, old empty") << true << ""
                                        << "altra"
                                        << "altra" << D::Failures << QStringList{OldMissing} << "";
        // A wrong old password is a decision of its own with an empty failure list, unlike an
        // empty one, which counts as a failure.
        QTest::newRow("set, old wrong") << true << "sbagliata"
                                        << "altra"
                                        << "altra" << D::WrongOldPassword << QStringList() << "";
        QTest::newRow("set, old in other letter case") << true << "SEGRETO"
                                                       << ""
                                                       << "" << D::WrongOldPassword << QStringList() << "";
        // The old password is wrong here too, but only the mismatch is reported. Whether it is
        // right is decided after the boxes have passed their checks.
        QTest::newRow("set, checks come before the old password")
            << true << "sbagliata"
            << "altra"
            << "diversa" << D::Failures << QStringList{Mismatch} << "";
    }

    void decisionFollowsTheChecks()
    {
        QFETCH(bool, passwordSet);
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, confirmation);
        QFETCH(HomePasswordChange::Decision::Kind, kind);
        QFETCH(QStringList, failures);
        QFETCH(QString, value);
        const QString marker = StartupPassword::markerDigest();
        const QString stored = passwordSet ? StartupPassword::digest(Stored) : marker;
        // The decision gets all it needs as arguments, both digests included, so these rows need
        // neither the page nor the table.
        const HomePasswordChange::Decision d = HomePasswordChange::decide({old, fresh, confirmation}, stored, marker);
        QCOMPARE(d.kind, kind);
        QCOMPARE(d.failures, failures);
        QCOMPARE(d.value, expectedValue(value));
    }

    void pageShowsItsTextsAndTheOldRowOnlyWhileAPasswordIsSet()
    {
        auto *explanation = child<QLabel>("HOMEPASSWORD_Spiegazione_lbl");
        QVERIFY(explanation);
        QCOMPARE(
            explanation->text(),
            QStringLiteral("Utilizza una password per proteggere l'accesso a Calvento Revo.")
                + QString(14, QLatin1Char(' '))
                + QStringLiteral(
                    "La password di accesso a Calvento Revo può essere diversa dalla password richiesta per l'invio dei messaggi."));
        QCOMPARE(child<QLabel>("HOMEPASSWORD_Nota_lbl")->text(),
                 QStringLiteral("N.B. lasciando vuota la password Calvento Revo non avrà protezioni all'accesso."));
        QCOMPARE(w->page(QStringLiteral("HOMEPASSWORD"))->objectName(), QStringLiteral("FrameHomePassword"));
        for (const char *name : {"HOMEPASSWORD_VecchiaPassword_tbx", "HOMEPASSWORD_nuovaPassword_tbx",
                                 "HOMEPASSWORD_confermaNuovaPassword_tbx"}) {
            QVERIFY2(child<QLineEdit>(name), name);
            QCOMPARE(child<QLineEdit>(name)->echoMode(), QLineEdit::Password);
        }
        QCOMPARE(child<QLineEdit>("HOMEPASSWORD_confermaNuovaPassword_tbx")->accessibleName(),
                 QStringLiteral("Conferma Nuova Password"));
        QCOMPARE(child<QPushButton>("HOMEPASSWORD_Invio_butt")->toolTip(), QStringLiteral("Ok"));

        const QList<QWidget *> oldRow{child<QLineEdit>("HOMEPASSWORD_VecchiaPassword_tbx"),
                                      child<QLabel>("HOMEPASSWORD_VecchiaPassword_lbl"),
                                      child<QFrame>("HOMEPASSWORD_VecchiaPassword_line")};
        QCOMPARE(child<QLabel>("HOMEPASSWORD_VecchiaPassword_lbl")->text(), QStringLiteral("Vecchia Password"));
        for (bool set : {false, true, false}) {
            storeDigestOf(set ? Stored : QString());
            type(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
            w->MostraFrame(QStringLiteral("HOMEPASSWORD"));
            QCOMPARE(currentPageName(), QStringLiteral("FrameHomePassword"));
            for (QWidget *part : oldRow)
                QCOMPARE(!part->isHidden(), set);
            const HomePasswordEntry e = w->page<FrameHomePassword>()->entry();
            QVERIFY(e.oldPassword.isEmpty() && e.newPassword.isEmpty() && e.confirmation.isEmpty());
        }
    }

    // Each row gives the three entries, the one message expected in answer, and what the table
    // holds afterwards. In the refused rows that is still the digest of the old password.
    void okStoresOrRefusesThroughThePage_data()
    {
        QTest::addColumn<bool>("passwordSet");
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored"); // what Dati holds afterwards
        const QString ok = QStringLiteral("La nuova password è stata settata con successo.");
        // The failure lines go in place of %1, themselves separated by an empty line. The \r\n
        // pairs are part of the expected text.
        const QString errors = QStringLiteral("Errore:\r\n\r\n%1");
        QTest::newRow("none set, both empty")
            << false << ""
            << ""
            << ""
            << "Operazione eseguita" << int(MessageBox::Information) << ok << "marker";
        QTest::newRow("none set, new password")
            << false << ""
            << "nuova"
            << "nuova"
            << "Operazione eseguita" << int(MessageBox::Information) << ok << "nuova";
        QTest::newRow("set, removed") << true << Stored << ""
                                      << ""
                                      << "Operazione eseguita" << int(MessageBox::Information) << ok << "marker";
        QTest::newRow("set, old empty, confirmation differs")
            << true << ""
            << "altra"
            << "diversa"
            << "Operazione non eseguita" << int(MessageBox::Critical)
            << errors.arg(OldMissing + QStringLiteral("\r\n\r\n") + Mismatch) << Stored;
        // This refusal looks different from a failed check: the application's name as title, no
        // icon and no "Errore:" heading.
        QTest::newRow("set, old wrong") << true << "sbagliata"
                                        << ""
                                        << ""
                                        << "Calvento Revo" << int(MessageBox::NoIcon)
                                        << "Non è possibile aggiornare la password di protezione" << Stored;
        QTest::newRow("set, old in other case") << true << "Segreto"
                                                << ""
                                                << ""
                                                << "Calvento Revo" << int(MessageBox::NoIcon)
                                                << "Non è possibile aggiornare la password di protezione" << Stored;
    }

    void okStoresOrRefusesThroughThePage()
    {
        QFETCH(bool, passwordSet);
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, confirmation);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        storeDigestOf(passwordSet ? Stored : QString());
        const QString before = w->state().sHomePassword;
        w->MostraFrame(QStringLiteral("HOMEPASSWORD"));
        type(old, fresh, confirmation);
        child<QPushButton>("HOMEPASSWORD_Invio_butt")->click();

        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().title, title);
        QCOMPARE(int(MessageBox::shown().first().icon), icon);
        QCOMPARE(MessageBox::shown().first().text, message);
        const QString value = stored == Stored ? StartupPassword::digest(Stored) : expectedValue(stored);
        QCOMPARE(storedRows(), QStringList{value});
        QCOMPARE(w->state().sHomePassword, value);
        QVERIFY(!child<QPushButton>("HOMEPASSWORD_Invio_butt")->isHidden());
        const bool success = icon == MessageBox::Information;
        if (success) {
            QCOMPARE(currentPageName(), QStringLiteral("FrameHOME"));
        } else {
            QVERIFY(w->state().sHomePassword == before);
            QCOMPARE(currentPageName(), QStringLiteral("FrameHomePassword"));
            const HomePasswordEntry e = w->page<FrameHomePassword>()->entry();
            QCOMPARE(e.oldPassword, old);
            QCOMPARE(e.newPassword, fresh);
            QCOMPARE(e.confirmation, confirmation);
        }
    }

    void nextStartAsksForANewPasswordAndNotForARemovedOne()
    {
        w->MostraFrame(QStringLiteral("HOMEPASSWORD"));
        // The blank, the capital and the accented letter must give the same digest here and in the
        // prompt of the next start.
        type(QString(), QStringLiteral("Nuova è"), QStringLiteral("Nuova è"));
        child<QPushButton>("HOMEPASSWORD_Invio_butt")->click();
        QCOMPARE(MessageBox::shown().last().text, QStringLiteral("La nuova password è stata settata con successo."));

        // Unlike init(), this keeps the documents folder, so the new window meets the password
        // just stored.
        start();
        QTest::mouseClick(w->splash(), Qt::LeftButton);
        QWidget *prompt = nullptr;
        // The assignment sits inside the polled condition, so each try looks again and the pointer
        // is set once the prompt appears. The doubled parentheses mark the assignment as intended.
        QTRY_VERIFY((prompt = topLevel(QStringLiteral("frmLoginHome"))));
        // The main window must stay hidden until the password has been entered.
        QVERIFY(!w->isVisible());
        auto *box = prompt->findChild<QLineEdit *>(QStringLiteral("txtPassword"));
        box->setText(QStringLiteral("Nuova è"));
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(w->isVisible());
        // Polled because the prompt may take a turn of the event loop to disappear.
        QTRY_VERIFY(!topLevel(QStringLiteral("frmLoginHome")));

        // Removed again: the old row shows while it is set, and the next
        // start goes straight to the main window.
        MessageBox::clear();
        w->MostraFrame(QStringLiteral("HOMEPASSWORD"));
        QVERIFY(!child<QLineEdit>("HOMEPASSWORD_VecchiaPassword_tbx")->isHidden());
        // The right old password with both new boxes empty removes the protection.
        type(QStringLiteral("Nuova è"), QString(), QString());
        child<QPushButton>("HOMEPASSWORD_Invio_butt")->click();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Operazione eseguita"));
        // The page sets up its old row when it is shown, so it has to be opened again to show the
        // new state.
        w->MostraFrame(QStringLiteral("HOMEPASSWORD"));
        QVERIFY(child<QLineEdit>("HOMEPASSWORD_VecchiaPassword_tbx")->isHidden());

        start();
        QTest::mouseClick(w->splash(), Qt::LeftButton);
        QTRY_VERIFY(w->isVisible());
        // Asked only after the main window is visible, when a prompt would already have come up
        // before it.
        QVERIFY(!topLevel(QStringLiteral("frmLoginHome")));
    }

    void boxesShowAStarForEveryTypedCharacter()
    {
        storeDigestOf(Stored);
        w->MostraFrame(QStringLiteral("HOMEPASSWORD"));
        for (const char *name : {"HOMEPASSWORD_VecchiaPassword_tbx", "HOMEPASSWORD_nuovaPassword_tbx",
                                 "HOMEPASSWORD_confermaNuovaPassword_tbx"}) {
            auto *box = child<QLineEdit>(name);
            QVERIFY2(box && !box->isHidden(), name);
            box->setFocus();
            QTest::keyClicks(box, QStringLiteral("s 1"));
            QCOMPARE(box->text(), QStringLiteral("s 1"));
            QCOMPARE(box->displayText(), QStringLiteral("***"));
        }
    }

    void storedValueIsTheDigestOfTheStarredPassword()
    {
        // What existing files hold: a changed prefix or digest would lock
        // every user with a password out.
        w->MostraFrame(QStringLiteral("HOMEPASSWORD"));
        type(QString(), Stored, Stored);
        child<QPushButton>("HOMEPASSWORD_Invio_butt")->click();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(storedRows(),
                 QStringList{QStringLiteral("067986a9e5b0f5ebeb5ad684b9beaf46bfe42f1eb3984d6c967a5dc24228f295")});
    }

    // Makes the database refuse the new row in the middle of the change. The old digest must
    // survive in the table and in memory, and the page must stay ready for another try.
    void refusedInsertKeepsTheOldRowAndTheButton()
    {
        storeDigestOf(Stored);
        // The trigger stops inserts only. An old row deleted ahead of the insert would be lost
        // unless the whole change is undone.
        QVERIFY(w->database()->exec(QStringLiteral(
            "CREATE TRIGGER refuse_dati BEFORE INSERT ON Dati BEGIN SELECT RAISE(ABORT, 'inserimento rifiutato'); END")));
        w->MostraFrame(QStringLiteral("HOMEPASSWORD"));
        type(Stored, QStringLiteral("altra"), QStringLiteral("altra"));
        child<QPushButton>("HOMEPASSWORD_Invio_butt")->click();
        // Dropped straight after the click, ahead of the checks, since a failing check ends the
        // method at once.
        QVERIFY(w->database()->exec(QStringLiteral("DROP TRIGGER refuse_dati")));

        QCOMPARE(MessageBox::shown().size(), 1);
        const MessageBox::Shown box = MessageBox::shown().first();
        QCOMPARE(box.title, QStringLiteral("Operazione non eseguita"));
        QCOMPARE(box.icon, MessageBox::Critical);
        // The page's own heading must come first and the database's reason must follow somewhere
        // after it; the text between is left open.
        QVERIFY2(box.text.startsWith(QLatin1String("Errore:\r\n\r\n"))
                     && box.text.contains(QLatin1String("inserimento rifiutato")),
                 qPrintable(box.text));
        QCOMPARE(storedRows(), QStringList{StartupPassword::digest(Stored)});
        QCOMPARE(w->state().sHomePassword, StartupPassword::digest(Stored));
        QVERIFY(!child<QPushButton>("HOMEPASSWORD_Invio_butt")->isHidden());
        QCOMPARE(currentPageName(), QStringLiteral("FrameHomePassword"));
        // The typed password is still in its box, so the user can press the button again without
        // retyping it.
        QCOMPARE(child<QLineEdit>("HOMEPASSWORD_nuovaPassword_tbx")->text(), QStringLiteral("altra"));
    }
};

REVO_TEST_MAIN(HomePasswordTest)
#include "tst_homepassword.moc"
