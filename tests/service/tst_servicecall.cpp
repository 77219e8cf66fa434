/*
 * Calls the WebMethod functions against a local TLS test service and checks both ends: what the
 * service recorded, and what the caller got back as a Result plus a ServiceFailure. Most tests
 * change one thing first, such as a canned answer, a fault or a setting, then make a call and read
 * the recorded requests. The service, the Settings and the default locale are shared by the whole
 * run, so init() has to restore them before each data row. Slots ending in _data fill the table
 * for the slot of the same name. The last table skips the network and feeds raw bytes to
 * SoapEnvelope::answer.
 */
#include "TestMain.h"

#include "ServiceFixture.h"
#include "common/Log.h"
#include "service/ServiceCall.h"
#include "service/SoapEnvelope.h"
#include "service/WebMethods.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <functional>

using Call = std::function<Result<QString>(ServiceFailure *)>;
// QTest columns store their values through Qt's meta-type system, so addColumn and QFETCH need
// these declarations for types Qt does not know.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(FakeService::Fault)
Q_DECLARE_METATYPE(ServiceFailure)

namespace {
// Texts that an XML writer or a careless encoder would damage.
const QString kUser = QStringLiteral("mario&<rossi>@esempio.it");
// The blanks at both ends matter: trimming anywhere between the caller and the service would
// change the password and fail the comparison.
const QString kPassword = QStringLiteral(" pa&ss<è€> ");
const QString kText = QStringLiteral("Caffè & brioche < 2 €");
const QDateTime kWhen(QDate(2024, 3, 5), QTime(14, 7, 9));
// Eleven bytes: ten digits and a NUL. The NUL is appended by count because a plain literal would
// end at it, and it exposes code that treats file data as C text. Eleven is not a multiple of
// three, so the base64 form also needs padding.
const QByteArray kFiles = QByteArray("0123456789") + QByteArray(1, '\0');

// A PEM-looking file just over the 1 MB that an authority file may hold.
QString hugeAuthorityFile()
{
    // Static, because the folder is deleted with its QTemporaryDir: a local one would take the
    // file away before the data row that names it runs.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.pem"));
    QFile f(path);
    // Written on the first call and reused afterwards. 1024 * 1024 + 1 is 1048577 bytes, a single
    // byte past the limit, so an off-by-one in the size check shows.
    if (!f.exists() && f.open(QIODevice::WriteOnly))
        f.write(QByteArray(1024 * 1024 + 1, 'A'));
    return path;
}
} // namespace

// Tests for the web methods over one running fixture. Slots may leave settings, faults and locale
// changed, since init() puts them back, but a new kind of shared state has to be restored there
// too.
class ServiceCallTest : public QObject {
    Q_OBJECT

    ServiceFixture fx;

private slots:
    // A failure here makes QtTest skip the test functions, so a service that cannot start is
    // reported once and not as a failure of each call.
    void initTestCase() { QVERIFY(fx.start()); }

    // QtTest runs this before each data row, not just once per function. Tests count requests from
    // zero and expect no fault left over from the row before.
    void init()
    {
        fx.service.reset();
        // Several tests overwrite the host, the authority file or the time-out in Settings.
        // Without this call the next row would inherit the broken value.
        fx.pointAtService();
        QLocale::setDefault(QLocale::c());
    }

    // Each row pairs a call with the request the service should have recorded. names and values
    // are parallel lists: entry i of one belongs to entry i of the other, in the order they are
    // sent.
    void everyWebMethodReachesItsEndpointWithItsParametersInOrder_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("ns");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("values");

        const QString users = QStringLiteral("/talirowrapper/users.asmx");
        const QString send = QStringLiteral("/talirowrapper/sendmessages.asmx");
        // Case counts. Login, the other account calls, Purchase and SendPhone send "username" and
        // "password", while SendSMSEx, SendFaxEx and SendPostaEx send "Username" and "Password".
        const QStringList lowerCredentials{QStringLiteral("username"), QStringLiteral("password")};
        const QStringList credentialValues{kUser, kPassword};
        // For the eleven bytes this is MDEyMzQ1Njc4OQA=, sixteen characters with one padding sign.
        const QString files64 = QString::fromLatin1(kFiles.toBase64());

        QTest::newRow("Login") << Call([](ServiceFailure *f) { return WebMethod::Login(kUser, kPassword, f); })
                               << "Login" << users << "Wrapper.Users" << lowerCredentials << credentialValues;
        QTest::newRow("GetAdminData") << Call([](ServiceFailure *f) {
            return WebMethod::GetAdminData(kUser, kPassword, f);
        }) << "GetAdminData" << users << "Wrapper.Users"
                                      << lowerCredentials << credentialValues;
        QTest::newRow("CheckCredit") << Call([](ServiceFailure *f) {
            return WebMethod::CheckCredit(kUser, kPassword, f);
        }) << "CheckCredit" << users << "Wrapper.Users"
                                     << lowerCredentials << credentialValues;
        QTest::newRow("GetClientVersion")
            << Call([](ServiceFailure *f) { return WebMethod::GetClientVersion(f); }) << "GetClientVersion" << users
            << "Wrapper.Users" << QStringList() << QStringList();
        QTest::newRow("GetInstallFile") << Call([](ServiceFailure *f) { return WebMethod::GetInstallFile(f); })
                                        << "GetInstallFile" << users << "Wrapper.Users" << QStringList()
                                        << QStringList();
        QTest::newRow("Purchase under Italian locale")
            << Call([](ServiceFailure *f) {
                   // Set inside the call and not while the table is built, because init() runs in
                   // between and would reset it. Under this locale 20.5 formats as "20,5", so the
                   // row fails if the amount is written with the user's locale and not with a
                   // point.
                   QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
                   return WebMethod::Purchase(kUser, kPassword, 20.5, 3, f);
               })
            << "Purchase"
            << "/talirowrapper/credit.asmx"
            << "Wrapper.Credit" << (lowerCredentials + QStringList{"CreditPurchased", "PaymentType"})
            << (credentialValues + QStringList{"20.5", "3"});
        QTest::newRow("SendSMSEx")
            << Call([](ServiceFailure *f) {
                   // The sender already contains an entity and must arrive as those same
                   // characters. The writer therefore has to escape its ampersand again, giving
                   // A&amp;amp;B on the wire; leaving it alone would deliver A&B. The delivery
                   // time carries seconds, zero padding and no zone suffix.
                   return WebMethod::SendSMSEx({kUser, kPassword, "FAST", "+393331234567", "A&amp;B", kText, kWhen}, f);
               })
            << "SendSMSEx" << send << "Wrapper.SendMessages"
            << QStringList{"Username", "Password", "smsType", "Destinatario", "Mittente", "Messaggio", "DeliveryTime"}
            << QStringList{kUser, kPassword, "FAST", "+393331234567", "A&amp;B", kText, "2024-03-05T14:07:09"};
        // Numbers, file names and sizes are lists the caller has already joined with commas. They
        // pass through unchanged, including the blank and the accent in the second name; only the
        // file bytes are turned into base64.
        QTest::newRow("SendFaxEx") << Call([](ServiceFailure *f) {
            return WebMethod::SendFaxEx(
                {kUser, kPassword, "+390612345678,+390298765432", {kFiles, "a.pdf,b è.txt", "10,0"}, kWhen}, f);
        }) << "SendFaxEx" << send << "Wrapper.SendMessages"
                                   << QStringList{"Username",   "Password",  "FaxNumbers",  "FilesData",
                                                  "sFileNames", "FileSizes", "DeliveryTime"}
                                   << QStringList{kUser,           kPassword, "+390612345678,+390298765432", files64,
                                                  "a.pdf,b è.txt", "10,0",    "2024-03-05T14:07:09"};
        QTest::newRow("SendPostaEx")
            << Call([](ServiceFailure *f) {
                   WebMethod::LetterRequest r;
                   // An XML fragment sent as plain text, so its tags and its entity must come back
                   // as characters and not as elements. The line ends matter as well: an XML
                   // parser turns a literal CR LF into LF, so each CR survives only if it is
                   // written as a character reference.
                   r.xmlDestinatari = QStringLiteral(
                       "<destinatari>\r\n   <destinatario>\r\n   <denominazione>B&amp;B Srl</denominazione>\r\n   </destinatario>\r\n</destinatari>");
                   r.Username = kUser;
                   r.Password = kPassword;
                   // Two zero bytes become "AAA=". The null name and size must still be sent, as
                   // empty elements in their places, or the parameters after them would move up in
                   // the order.
                   r.files = {QByteArray(2, '\0'), QString(), QString()};
                   r.MittenteLettera = "Calvento & C.";
                   r.TestoLettera = kText;
                   r.fronteRetro = "NO";
                   r.colori = "SI";
                   r.affrancatura = "RACCOMANDATAAR";
                   r.IndirizzoMitLettera = "Via <Centro> 5";
                   r.CapMitLettera = "00100";
                   r.CittaMitLettera = "Forlì";
                   r.ProvinciaMitLettera = "FC";
                   r.StatoMitLettera = "Italia";
                   r.TipoDestLettera = "PRIVATO";
                   r.DeliveryTime = kWhen;
                   return WebMethod::SendPostaEx(r, f);
               })
            << "SendPostaEx" << send << "Wrapper.SendMessages"
            << QStringList{"xmlDestinatari",  "Username",        "Password",
                           "FilesData",       "sFileNames",      "FileSizes",
                           "MittenteLettera", "TestoLettera",    "fronteRetro",
                           "colori",          "affrancatura",    "IndirizzoMitLettera",
                           "CapMitLettera",   "CittaMitLettera", "ProvinciaMitLettera",
                           "StatoMitLettera", "TipoDestLettera", "DeliveryTime"}
            << QStringList{
                   "<destinatari>\r\n   <destinatario>\r\n   <denominazione>B&amp;B Srl</denominazione>\r\n   </destinatario>\r\n</destinatari>",
                   kUser,
                   kPassword,
                   "AAA=",
                   "",
                   "",
                   "Calvento & C.",
                   kText,
                   "NO",
                   "SI",
                   "RACCOMANDATAAR",
                   "Via <Centro> 5",
                   "00100",
                   "Forlì",
                   "FC",
                   "Italia",
                   "PRIVATO",
                   "2024-03-05T14:07:09"};
        // Unlike the other sending methods, this one has its own path and namespace. The null text
        // still goes out as an empty parameter, and the flag is written as the lower-case word
        // "false".
        QTest::newRow("SendPhone") << Call([](ServiceFailure *f) {
            return WebMethod::SendPhone(
                {kUser, kPassword, "+390612345678", {kFiles, "voce.wav", "10"}, QString(), false}, f);
        }) << "SendPhone"
                                   << "/webservices/SendMessages.asmx"
                                   << "Taliro" << QStringList{"username",   "password",  "DestNumber", "FilesData",
                                                              "sFileNames", "FileSizes", "txtMessage", "Voice"}
                                   << QStringList{kUser, kPassword, "+390612345678", files64, "voce.wav",
                                                  "10",  "",        "false"};
    }

    void everyWebMethodReachesItsEndpointWithItsParametersInOrder()
    {
        QFETCH(Call, call);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, ns);
        QFETCH(QStringList, names);
        QFETCH(QStringList, values);

        // Markup characters and accents in the answer check the way back: the caller must see the
        // decoded text, not entities or broken UTF-8.
        const QString answer = QStringLiteral("OK - è € & <fine>");
        fx.service.setAnswer(method, answer);
        // Starts at a failure value on purpose, so the later check for None passes only if a
        // successful call writes to it.
        ServiceFailure failure = ServiceFailure::Transport;
        const Result<QString> result = call(&failure);
        // Restored before the first check, because a failing QVERIFY returns from the function at
        // once.
        QLocale::setDefault(QLocale::c());
        QVERIFY2(result.isOk(), qPrintable(result.error()));
        QCOMPARE(result.value(), answer);
        QCOMPARE(failure, ServiceFailure::None);

        const QList<RecordedRequest> requests = fx.service.requests();
        // Also guards first() below, which must not be called on an empty list.
        QCOMPARE(requests.size(), 1);
        const RecordedRequest &r = requests.first();
        QCOMPARE(r.path, path);
        QCOMPARE(r.ns, ns);
        QCOMPARE(r.method, method);
        // The quotation marks are part of the header value; for Login it is "Wrapper.Users/Login"
        // with the quotes included.
        QCOMPARE(r.soapAction, QStringLiteral("\"%1/%2\"").arg(ns, method));
        QCOMPARE(r.contentType, QStringLiteral("text/xml; charset=utf-8"));
        QVERIFY(r.body.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        QVERIFY(!r.body.contains("encodingStyle"));
        QCOMPARE(r.names(), names);
        QStringList got;
        for (const auto &p : r.parameters)
            got << p.second;
        // Comparing whole lists catches a missing, extra or swapped parameter, which looking
        // values up by name could miss.
        QCOMPARE(got, values);
        if (names.contains(QStringLiteral("FilesData")))
            QCOMPARE(r.filesData, QByteArray::fromBase64(r.value(QStringLiteral("FilesData")).toLatin1()));
    }

    void filesDataArrivesByteForByte()
    {
        QVERIFY(WebMethod::SendFaxEx({kUser, kPassword, "+390612345678", {kFiles, "a.pdf,b.txt", "10,0"}, kWhen}));
        QCOMPARE(fx.service.lastRequest().filesData, kFiles);
        // A fixed number, independent of how kFiles is built: it would notice if the constant lost
        // its NUL byte, which the comparison above could not.
        QCOMPARE(fx.service.lastRequest().filesData.size(), 11);
    }

    // isOk() says only that the service answered. A refused login is a successful call whose text
    // starts with "KO", so callers have to read the value as well.
    void refusalIsAnAnswerNotAFailure()
    {
        fx.service.addAccount(QStringLiteral("mario@example.it"), QStringLiteral("segreta"));
        const Result<QString> login = WebMethod::Login(QStringLiteral("mario@example.it"), QStringLiteral("sbagliata"));
        QVERIFY(login.isOk());
        QCOMPARE(login.value(), QStringLiteral("KO - 280"));
        // The same wrong password gives a code from Login but a sentence here, so the text after
        // "KO - " cannot be handled as one format.
        const Result<QString> phone
            = WebMethod::SendPhone({"mario@example.it", "sbagliata", "+39061", {}, QString(), false});
        QVERIFY(phone.isOk());
        QCOMPARE(phone.value(), QStringLiteral("KO - Username o password errati"));
    }

    void perNumberAnswersFollowTheDestination()
    {
        // Only +392 is given a refusal. +391 keeps the plain "OK", which shows that the answer is
        // chosen by the destination and not just by the method.
        fx.service.setNumberAnswer(QStringLiteral("SendSMSEx"), QStringLiteral("+392"), QStringLiteral("KO - 276"));
        const auto sms = [](const QString &number) {
            return WebMethod::SendSMSEx({kUser, kPassword, "NORMAL", number, "Io", "Ciao", kWhen}).value();
        };
        QCOMPARE(sms(QStringLiteral("+391")), QStringLiteral("OK"));
        QCOMPARE(sms(QStringLiteral("+392")), QStringLiteral("KO - 276"));
    }

    void everyFaultIsACallFailure_data()
    {
        QTest::addColumn<FakeService::Fault>("fault");
        QTest::addColumn<ServiceFailure>("expected");
        QTest::newRow("SOAP Fault with HTTP 500") << FakeService::Fault::SoapFault << ServiceFailure::SoapFault;
        QTest::newRow("HTTP 503") << FakeService::Fault::HttpError << ServiceFailure::HttpStatus;
        QTest::newRow("missing result") << FakeService::Fault::MissingResult << ServiceFailure::MissingResult;
        // A result marked nil counts as missing. An empty result element is different and is
        // accepted as an answer, as a row of the last table shows.
        QTest::newRow("nil result") << FakeService::Fault::NilResult << ServiceFailure::MissingResult;
        QTest::newRow("malformed XML") << FakeService::Fault::MalformedXml << ServiceFailure::BadXml;
        QTest::newRow("closed without answer") << FakeService::Fault::CloseWithoutAnswer << ServiceFailure::Transport;
        QTest::newRow("answer after the time-out") << FakeService::Fault::SlowAnswer << ServiceFailure::Timeout;
        QTest::newRow("307 redirect not followed") << FakeService::Fault::Redirect << ServiceFailure::Redirect;
    }

    void everyFaultIsACallFailure()
    {
        QFETCH(FakeService::Fault, fault);
        QFETCH(ServiceFailure, expected);
        // The numbers work together: a slow answer comes after 3000 ms while the client gives up
        // after 400 ms, so that row ends in a time-out with a wide margin. Raising the second
        // number past the first would turn it into a success.
        fx.service.setFault(fault, 3000);
        fx.pointAtService(400);
        ServiceFailure failure = ServiceFailure::None;
        const Result<QString> result = WebMethod::Login(kUser, kPassword, &failure);
        QVERIFY(!result.isOk());
        QCOMPARE(failure, expected);
        QVERIFY(!result.error().isEmpty());
        // Error texts may be shown or logged, so they must not repeat the credentials of the call.
        QVERIFY(!result.error().contains(kPassword));
        // No second request: a redirect is not followed, nothing is retried on a
        // fault, and a connection dropped after the request is not used to post it again.
        if (fault == FakeService::Fault::Redirect || fault == FakeService::Fault::SoapFault
            || fault == FakeService::Fault::CloseWithoutAnswer)
            QCOMPARE(fx.service.requests().size(), 1);
    }

    // 0 and 1 choose another host of the test service, each with a certificate that must be
    // refused. 2 keeps the good host but takes away the authority that vouches for it.
    void untrustedOrMisnamedPeersAreRefused_data()
    {
        QTest::addColumn<int>("peer");
        QTest::newRow("certificate from another authority") << 0;
        QTest::newRow("certificate for another host name") << 1;
        QTest::newRow("no extra authority configured") << 2;
    }

    void untrustedOrMisnamedPeersAreRefused()
    {
        QFETCH(int, peer);
        if (peer == 0)
            Settings::setValue(QStringLiteral("service/host"), fx.service.otherAuthorityHost());
        else if (peer == 1)
            Settings::setValue(QStringLiteral("service/host"), fx.service.wrongNameHost());
        else
            Settings::setValue(QStringLiteral("service/caCertificates"), QString());
        ServiceFailure failure = ServiceFailure::None;
        QVERIFY(!WebMethod::Login(kUser, kPassword, &failure).isOk());
        QCOMPARE(failure, ServiceFailure::Tls);
        // The refusal has to come during the handshake, before the user name and password leave
        // the machine. An error reported after the request was sent would be too late.
        QVERIFY(fx.service.requests().isEmpty());
    }

    void extraAuthoritiesAreTrustedBesideTheSystemRoots()
    {
        QFile pem(fx.certificates.caFile());
        QVERIFY(pem.open(QIODevice::ReadOnly));
        const QList<QSslCertificate> extra = QSslCertificate::fromData(pem.readAll());
        // fromData gives an empty list for unreadable PEM, so this check also makes first() valid
        // below.
        QCOMPARE(extra.size(), 1);
        const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();

        const QSslConfiguration withExtra = serviceTlsConfiguration(extra);
        QCOMPARE(withExtra.peerVerifyMode(), QSslSocket::VerifyPeer);
        QVERIFY(withExtra.caCertificates().contains(extra.first()));
        // With no system roots the loop below would pass without having compared anything.
        if (system.isEmpty())
            QSKIP("this machine has no system authorities");
        for (const QSslCertificate &root : system)
            QVERIFY(withExtra.caCertificates().contains(root));

        // Having no extra authorities must not relax the check of the peer.
        QCOMPARE(serviceTlsConfiguration({}).peerVerifyMode(), QSslSocket::VerifyPeer);
    }

    void unusableSettingsSendNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<ServiceFailure>("expected");
        QTest::newRow("empty host") << "service/host"
                                    << "" << ServiceFailure::NoHost;
        // Blanks alone count as no host, just like the empty text.
        QTest::newRow("blank host") << "service/host"
                                    << "   " << ServiceFailure::NoHost;
        QTest::newRow("host with a path") << "service/host"
                                          << "127.0.0.1:1/x" << ServiceFailure::NoHost;
        QTest::newRow("host with a user") << "service/host"
                                          << "evil@127.0.0.1" << ServiceFailure::NoHost;
        QTest::newRow("host with a scheme") << "service/host"
                                            << "http://127.0.0.1" << ServiceFailure::NoHost;
        QTest::newRow("missing authority file") << "service/caCertificates"
                                                << "/nonexistent/ca.pem" << ServiceFailure::Certificates;
        QTest::newRow("authority folder")
            << "service/caCertificates" << QDir::tempPath() << ServiceFailure::Certificates;
        // On Linux this device supplies zero bytes without end, so the authority file has to be
        // refused without trying to read all of it.
        QTest::newRow("authority device") << "service/caCertificates"
                                          << "/dev/zero" << ServiceFailure::Certificates;
        QTest::newRow("authority file over 1 MB")
            << "service/caCertificates" << hugeAuthorityFile() << ServiceFailure::Certificates;
    }

    void unusableSettingsSendNothing()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(ServiceFailure, expected);
        // Set after init() has restored working values, so the one setting named by the row is the
        // only broken one and must explain the failure.
        Settings::setValue(key, value);
        ServiceFailure failure = ServiceFailure::None;
        QVERIFY(!WebMethod::Login(kUser, kPassword, &failure).isOk());
        QCOMPARE(failure, expected);
        QVERIFY(fx.service.requests().isEmpty());
    }

    void timeOutIsThreeHoursUnlessSetOtherwise_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("ms");
        // 3 * 60 * 60 * 1000 is 10800000 ms. Zero, negative numbers and text that is no number all
        // fall back to it, so a bad setting can neither disable the time-out nor end calls at
        // once.
        const qint64 threeHours = 3 * 60 * 60 * 1000;
        QTest::newRow("not set: the shipped default") << QVariant() << threeHours;
        QTest::newRow("zero") << QVariant(QStringLiteral("0")) << threeHours;
        QTest::newRow("negative") << QVariant(QStringLiteral("-5")) << threeHours;
        QTest::newRow("not a number") << QVariant(QStringLiteral("tre ore")) << threeHours;
        QTest::newRow("set") << QVariant(QStringLiteral("5000")) << qint64(5000);
    }

    void timeOutIsThreeHoursUnlessSetOtherwise()
    {
        QFETCH(QVariant, value);
        QFETCH(qint64, ms);
        QCOMPARE(Settings::defaultValue(QStringLiteral("service/timeoutMs")).toLongLong(), qint64(3 * 60 * 60 * 1000));
        // An invalid QVariant stands for "not set"; that row writes the shipped default
        // explicitly, replacing the shorter value a fixture may have stored.
        if (value.isValid())
            Settings::setValue(QStringLiteral("service/timeoutMs"), value);
        else
            Settings::setValue(QStringLiteral("service/timeoutMs"),
                               Settings::defaultValue(QStringLiteral("service/timeoutMs")));
        QCOMPARE(Settings::serviceTimeoutMs(), ms);
        // Puts the fixture's time-out back after a pass. A failed comparison returns earlier, and
        // init() then does it before the next row.
        fx.pointAtService();
    }

    void refusedConnectionIsACallFailure()
    {
        // Port 1 on the local machine is expected to have no listener, so the connection is
        // refused quickly and does not wait for the time-out.
        Settings::setValue(QStringLiteral("service/host"), QStringLiteral("127.0.0.1:1"));
        ServiceFailure failure = ServiceFailure::None;
        QVERIFY(!WebMethod::GetClientVersion(&failure).isOk());
        QCOMPARE(failure, ServiceFailure::Transport);
    }

    // A default-built QDateTime is invalid and has no text form to send. The call must end as
    // BadRequest before any connection is made.
    void invalidDeliveryTimeSendsNothing()
    {
        ServiceFailure failure = ServiceFailure::None;
        QVERIFY(
            !WebMethod::SendSMSEx({kUser, kPassword, "NORMAL", "+391", "Io", "Ciao", QDateTime()}, &failure).isOk());
        QCOMPARE(failure, ServiceFailure::BadRequest);
        QVERIFY(fx.service.requests().isEmpty());
    }

    void failedCallsNeverLogThePassword()
    {
        QTemporaryDir logs;
        Log::setFolder(logs.path());
        // Two failures on different paths are logged: here the service receives the request and
        // answers with a fault, while the fax call further down is stopped by the TLS check before
        // anything is sent.
        fx.service.setFault(FakeService::Fault::SoapFault);
        QVERIFY(!WebMethod::Login(kUser, QStringLiteral("segreta-123"), nullptr).isOk());
        Settings::setValue(QStringLiteral("service/host"), fx.service.otherAuthorityHost());
        QVERIFY(
            !WebMethod::SendFaxEx({kUser, QStringLiteral("segreta-123"), "+39", {kFiles, "a", "11"}, kWhen}).isOk());
        // Logging leaves the temporary folder before the file is read and before the folder is
        // deleted at the end of this function.
        Log::setFolder(QString());
        QFile log(logs.filePath(QStringLiteral("revo.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        // Needed for the two checks after it: an empty log would contain no password either and
        // prove nothing.
        QVERIFY(!text.isEmpty());
        QVERIFY(!text.contains("segreta-123"));
        QVERIFY(!text.contains(kFiles.toBase64()));
    }

    // A call blocks its caller but keeps an event loop running, so timers still fire. Keys typed
    // meanwhile must be thrown away, or the user could change or start things in the middle of a
    // call.
    void userInputIsDroppedWhileACallRuns()
    {
        QLineEdit box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Shows that the box accepts keys in the normal state; without this, the unchanged text at
        // the end could just mean it had no input at all.
        QTest::keyClicks(&box, QStringLiteral("ab"));
        QCOMPARE(box.text(), QStringLiteral("ab"));

        // The answer takes 800 ms and the keys are sent after 200 ms, which leaves about 600 ms in
        // which the call is certainly still waiting.
        fx.service.setFault(FakeService::Fault::SlowAnswer, 800);
        bool typed = false;
        QTimer::singleShot(200, &box, [&] {
            QTest::keyClicks(&box, QStringLiteral("cd"));
            typed = true;
        });
        QVERIFY(WebMethod::GetClientVersion().isOk());
        // Proves that the timer fired during the call and not later; otherwise "ab" would be left
        // for the wrong reason.
        QVERIFY(typed);
        // Delivers whatever is still queued, so input that was only postponed would appear now and
        // fail the last check.
        QCoreApplication::processEvents();
        QCOMPARE(box.text(), QStringLiteral("ab"));
    }

    void onlyTheFirstResultElementIsTheAnswer_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("answer");
        const QByteArray open
            = "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>";
        const QByteArray close = "</soap:Body></soap:Envelope>";
        // The first child of the response element is the answer, whatever follows it: "OK" is
        // taken and the "KO" in Other is ignored.
        QTest::newRow("two result elements")
            << open
                   + "<LoginResponse xmlns=\"Wrapper.Users\"><LoginResult>OK</LoginResult><Other>KO</Other></LoginResponse>"
                   + close
            << true << "OK";
        // The byte escapes spell out the UTF-8 form of è and €, so the input does not depend on
        // how this source file is encoded.
        QTest::newRow("escaped text") << open + "<R xmlns=\"x\"><V>a &amp; b &lt; c \xc3\xa8 \xe2\x82\xac</V></R>"
                                             + close
                                      << true << QString::fromUtf8("a & b < c è €");
        // Present but empty gives a successful result with empty text.
        QTest::newRow("empty result is an answer") << open + "<R xmlns=\"x\"><V/></R>" + close << true << "";
        // The parser gets only the body and no HTTP status, so it must recognise a fault by its
        // element.
        QTest::newRow("fault with status 200")
            << open + "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>boom</faultstring></soap:Fault>"
                   + close
            << false << "";
        QTest::newRow("not an envelope") << QByteArray("<html><body>OK</body></html>") << false << "";
        QTest::newRow("empty body") << QByteArray() << false << "";
        // The result is complete before the wrong end tag appears, so the parser has to read on to
        // the end before reporting success. Stopping at "OK" would accept a damaged reply.
        QTest::newRow("break after the result") << open + "<R xmlns=\"x\"><V>OK</V></R></soap:Bod>" << false << "";
    }

    void onlyTheFirstResultElementIsTheAnswer()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, answer);
        const Result<QString> r = SoapEnvelope::answer(body);
        // The value is compared only for accepted bodies; for the others the answer column is just
        // a filler.
        QCOMPARE(r.isOk(), ok);
        if (ok)
            QCOMPARE(r.value(), answer);
    }
};

// The moc file is included after the class because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same translation unit.
REVO_TEST_MAIN(ServiceCallTest)
#include "tst_servicecall.moc"
