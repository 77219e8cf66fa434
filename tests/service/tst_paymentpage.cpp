// The card-payment page in the real web engine, offscreen, against the HTTPS
// test service whose authority is in the throwaway home's certificate store.

#include "ServiceFixture.h"
#include "TestMain.h"

#include "common/ui/MessageBox.h"
#include "service/CreditPurchase.h"
#include "service/ui/frmAcquistoRicariche.h"

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebEngineView>

namespace {
const QString kUser = QStringLiteral("mario@example.it");
// Holds characters that form encoding must change: &, =, a blank and a letter outside ASCII.
const QString kPassword = QStringLiteral("p&w=x è");

// The engine shares its graphics context with the application's: asked
// before the application object exists.
const bool kShareContexts = [] {
    // An initialiser at namespace scope runs before main(), which puts it ahead of the application
    // object. The returned value only gives the constant something to hold.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

// Runs a tool to its end and returns true only for a normal exit with code 0. A program that
// cannot start, a crash and a run beyond 60 seconds all give false, with the tool's output in
// *error.
bool run(const QString &program, const QStringList &arguments, QString *error)
{
    QProcess p;
    // Merged, so that readAll() below also returns what the tool wrote to its error channel.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll()) + p.errorString();
        return false;
    }
    return true;
}
} // namespace

class PaymentPageTest : public QObject {
    Q_OBJECT
    ServiceFixture m_fixture;

    // Keeps the requests for the payment page only, since the login is recorded in the same list.
    QList<RecordedRequest> pageRequests() const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : m_fixture.service.requests())
            if (r.path == FakeService::paymentPagePath())
                out << r;
        return out;
    }

    // Fills the dialog for a card payment and confirms; returns the view.
    QWebEngineView *openPage(frmAcquistoRicariche &d)
    {
        d.findChild<QLineEdit *>(QStringLiteral("FrameAcquistoRicariche_Username_txb"))->setText(kUser);
        d.findChild<QLineEdit *>(QStringLiteral("FrameAcquistoRicariche_Password_txb"))->setText(kPassword);
        d.findChild<QLineEdit *>(QStringLiteral("FrameAcquistoRicariche_ValoreRicarica_txb"))
            ->setText(QStringLiteral("33,33"));
        d.findChild<QRadioButton *>(QStringLiteral("CartaDiCredito"))->setChecked(true);
        // Must come before the click: the confirmation is asked while the click is being handled.
        MessageBox::preAnswer(QMessageBox::Yes);
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("FrameAcquistoRicariche_Invio_btn")),
                          Qt::LeftButton);
        return d.WBCC();
    }

private slots:
    void initTestCase()
    {
        // Skipping here skips the whole test class, as without the tool the engine cannot be made
        // to trust the test authority.
        if (QStandardPaths::findExecutable(QStringLiteral("certutil")).isEmpty())
            QSKIP("certutil (libnss3-tools) is not installed");
        QVERIFY(m_fixture.start());
        m_fixture.service.addAccount(kUser, kPassword);
        // The engine trusts the system's store: the throwaway home's own.
        const QString store = QDir::home().filePath(QStringLiteral(".pki/nssdb"));
        QVERIFY(QDir().mkpath(store));
        QString error;
        // Creates an empty certificate database without a password, so that no later step prompts
        // for one.
        QVERIFY2(run(QStringLiteral("certutil"),
                     {QStringLiteral("-N"), QStringLiteral("-d"), QStringLiteral("sql:") + store,
                      QStringLiteral("--empty-password")},
                     &error),
                 qPrintable(error));
        // The trust flags "C,," accept the authority as an issuer of TLS server certificates and
        // for nothing else.
        QVERIFY2(run(QStringLiteral("certutil"),
                     {QStringLiteral("-A"), QStringLiteral("-d"), QStringLiteral("sql:") + store, QStringLiteral("-t"),
                      QStringLiteral("C,,"), QStringLiteral("-n"), QStringLiteral("Calvento test CA"),
                      QStringLiteral("-i"), m_fixture.certificates.caFile()},
                     &error),
                 qPrintable(error));
    }

    void init()
    {
        // Clears the requests alone, because both tests log in with the account added once in
        // initTestCase(). The next line brings back the settings that
        // untrustedHostReceivesNothing() overwrites.
        m_fixture.service.clearRequests();
        m_fixture.pointAtService(60000);
        MessageBox::clear();
    }

    void pageIsPostedWithTheFormBody()
    {
        frmAcquistoRicariche d;
        d.show();
        QWebEngineView *view = openPage(d);
        QVERIFY(view);
        // No events are processed between the end of openPage() and this line, so a load that
        // finishes later is caught.
        QSignalSpy finished(view, &QWebEngineView::loadFinished);
        QVERIFY(!d.findChild<QWidget *>(QStringLiteral("Frame1"))->isHidden());
        QVERIFY(view->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 90000);
        QCOMPARE(finished.first().first().toBool(), true);

        const QList<RecordedRequest> requests = pageRequests();
        QCOMPARE(requests.size(), 1);
        const RecordedRequest r = requests.first();
        QCOMPARE(r.httpMethod, QStringLiteral("POST"));
        // The credentials must travel in the body and not in the address.
        QVERIFY(r.query.isEmpty());
        QCOMPARE(r.contentType, QStringLiteral("application/x-www-form-urlencoded"));
        // The comma becomes %2C, @ %40, & %26, = %3D and the blank +. The è is the single byte %E8
        // of Windows-1252, where UTF-8 would give %C3%A8.
        QCOMPARE(r.body, QByteArray("purchase=33%2C33&username=mario%40example.it&password=p%26w%3Dx+%E8"));
        // The title can reach the view after loadFinished, so it is waited for.
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Pagamento"), 30000);
    }

    void untrustedHostReceivesNothing()
    {
        // The program's own calls trust the other authority too; the engine's store does not.
        QTemporaryDir folder;
        const QString both = folder.filePath(QStringLiteral("both.pem"));
        QFile out(both);
        QVERIFY(out.open(QIODevice::WriteOnly));
        for (const QString &pem : {m_fixture.certificates.caFile(), m_fixture.certificates.otherCaFile()}) {
            QFile in(pem);
            QVERIFY(in.open(QIODevice::ReadOnly));
            out.write(in.readAll());
        }
        // Closing writes out the buffered data before the file is read through its path. The
        // folder is deleted with its object, so that must live until the test ends.
        out.close();
        Settings::setValue(QStringLiteral("service/caCertificates"), both);
        Settings::setValue(QStringLiteral("service/host"), m_fixture.service.otherAuthorityHost());
        frmAcquistoRicariche d;
        d.show();
        QWebEngineView *view = openPage(d);
        QVERIFY(view);
        QSignalSpy finished(view, &QWebEngineView::loadFinished);
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 90000);
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(pageRequests().isEmpty());
        // That the login arrived shows the program itself accepted this host; the page was stopped
        // by the engine.
        QCOMPARE(m_fixture.service.requests().size(), 1); // the login alone
        // The dialog reports nothing of a page that could not open.
        QCOMPARE(MessageBox::shown().size(), 1);
    }
};

REVO_TEST_MAIN(PaymentPageTest)
#include "tst_paymentpage.moc"
