/*
 * Runs the web-method calls against a fake service held by the fixture, then compares what the
 * service recorded and what the caller got back: parameters, failure codes, Italian error texts,
 * log contents and the client port of a request. Slots ending in _data fill a table, and Qt Test
 * runs the slot of the same name once per row, with init() before the row. The tests share
 * process-wide state, namely the settings, the default locale, the log folder and the fake
 * service, so they lean on init() to undo what an earlier one changed. When REVO_MEMORY_CHILD is
 * set the program acts as a child under a memory cap instead, and one of the tests starts it that
 * way.
 */
#include "TestMain.h"

#include "ChildProcess.h"
#include "ServiceFixture.h"
#include "common/Log.h"
#include "service/ServiceCall.h"
#include "service/ServiceSession.h"
#include "service/SoapEnvelope.h"
#include "service/Transmission.h"
#include "service/WebMethods.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <functional>

#include <sys/resource.h>

using Call = std::function<Result<QString>(ServiceFailure *)>;
// Test tables carry their cells in QVariant, so the types used as columns have to be known to the
// meta-type system before addColumn and QFETCH can name them.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(FakeService::Fault)
Q_DECLARE_METATYPE(ServiceFailure)

namespace {
// Texts that an XML writer or a careless encoder would damage.
const QString kUser = QStringLiteral("mario&<rossi>@esempio.it");
// The leading and the trailing space are part of the password: a writer or reader that trims text
// would change it and fail the value comparison.
const QString kPassword = QStringLiteral(" pa&ss<è€> ");
// The euro sign does not exist in Latin-1, so text that passes through toLatin1() on its way would
// not come back equal.
const QString kText = QStringLiteral("Caffè & brioche < 2 €");
// Month, day, minute and second are single digits so that missing zero padding shows: the expected
// text is 2024-03-05T14:07:09.
const QDateTime kWhen(QDate(2024, 3, 5), QTime(14, 7, 9));
// Eleven bytes, the last one a NUL that is appended separately: code that treats the data as a C
// string would stop after ten.
const QByteArray kFiles = QByteArray("0123456789") + QByteArray(1, '\0');

// The child of memoryRunningOutWhileAnAnswerIsReadFailsTheCall: over a kept
// connection, with its address space capped just above what it uses, it
// calls Login (whose answer is too large for the cap) and sends a row of two
// SMS (the second number's answer is); prints what came of each.
int runChild(int argc, char *argv[])
{
    // Network calls need an application object and its event dispatcher; the child has no test
    // main that would create one.
    QCoreApplication app(argc, argv);
    Settings::setValue(QStringLiteral("service/host"), qEnvironmentVariable("REVO_MEMORY_HOST"));
    Settings::setValue(QStringLiteral("service/caCertificates"), qEnvironmentVariable("REVO_MEMORY_CA"));
    // A full minute, so that a slow machine does not turn the expected memory failure into a
    // time-out.
    Settings::setValue(QStringLiteral("service/timeoutMs"), 60000);
    // The session must exist before the first call and outlive the capped one, because that is
    // what makes both use the same connection.
    ServiceSession session;
    // This call runs before the cap on purpose: connection, TLS state and network thread are set
    // up while memory is still unlimited. Without it the capped call would fail while connecting,
    // not while reading its answer.
    if (!WebMethod::GetClientVersion())
        return 2;
    // One row with two numbers becomes two SendSMSEx calls, so the row can succeed for the first
    // number and fail for the second.
    QueuedMessage row;
    row.tipomessaggio = QStringLiteral("SMS");
    row.SMSqualita = QStringLiteral("SMSNORMAL");
    row.SMSmessaggio = QStringLiteral("Ciao");
    row.SMSdestinatario = QStringLiteral("+393330000001;+393330000002");
    row.DeliveryTime = QStringLiteral("05/03/2024 10:00:00");
    const QString user = QStringLiteral("mario@example.it");
    const QString password = QStringLiteral("segreta");

    // A line reads like "VmSize:   200000 kB". Dropping the seven characters of the label,
    // trimming, and taking the first word gives 200000, the mapped address space in KB.
    QFile status(QStringLiteral("/proc/self/status"));
    qint64 vmKb = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmSize:"))
                vmKb = line.mid(7).trimmed().split(' ').first().toLongLong();
    }
    // Zero means the file or the line was not found. A cap worked out from it would be 512 KB in
    // all, so the child leaves with its own code, which the parent shows as "exit 3".
    if (vmKb == 0)
        return 3;
    // Small allocations still come from the heaps already mapped; an answer
    // of 700 KB (1.4 MB as text) does not fit.
    const rlim_t cap = rlim_t(vmKb + 512) * 1024;
    // With 200000 KB in use the cap is (200000 + 512) * 1024 = 205324288 bytes, half a megabyte
    // above the present size. It limits address space, not resident memory, so a large new mapping
    // fails at once even if its pages are never touched.
    const rlimit limit{cap, cap};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return 4;
    // One failing call per process: after a failure the session's connection
    // is dropped, and a new network thread needs more room than the cap leaves.
    QTextStream out(stdout);
    // The value selects the single call made under the cap; "login" takes this branch and other
    // values, such as the parent's "sms", take the row branch.
    if (qEnvironmentVariable("REVO_MEMORY_CHILD") == QLatin1String("login")) {
        ServiceFailure failure = ServiceFailure::None;
        const Result<QString> login = WebMethod::Login(user, password, &failure);
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_AS, &unlimited);
        // Two lines that the parent reads by position: first the error text, then the failure code
        // as a number. A login that unexpectedly succeeds prints "answer", which cannot equal the
        // expected text.
        out << (login ? QStringLiteral("answer") : login.error()) << '\n' << int(failure) << '\n';
    } else {
        const RowResult sent = Transmission::sendRow(row, {user, password});
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_AS, &unlimited);
        // "queued" needs both conditions: the row failed and is not to be removed. A failed row
        // that would still leave the queue prints "gone".
        out << sent.risultato << '\n' << (sent.failed && !sent.removeFromQueue ? "queued" : "gone") << '\n';
    }
    // Zero says only that the child got to the end; the outcome is in the printed lines. They are
    // flushed when the stream is destroyed on return.
    return 0;
}

// A streamed result's text, collected.
struct CollectedText : SoapEnvelope::ResultSink {
    // Kept as undecoded bytes: both users convert to QString only once the text is complete, so a
    // piece that ends in the middle of a UTF-8 character does no harm.
    QByteArray text;
    // Takes whatever it is given and never returns false, so a reading that stops early was
    // stopped by the reader or the call and not by this sink.
    bool take(QByteArrayView piece) override
    {
        text += piece;
        return true;
    }
};

// Gives the streaming method the signature of Call, so that it fits the same table as the methods
// returning text. After a failure the part already collected is thrown away and only the error is
// passed on.
Result<QString> installFile(ServiceFailure *failure)
{
    CollectedText sink;
    const Status s = WebMethod::GetInstallFile(sink, failure);
    return s ? Result<QString>::ok(QString::fromUtf8(sink.text)) : Result<QString>::fail(s.error());
}

// Ends just inside the body, so a test appends a response and then kClose. Rows that need a header
// cut this text at "<soap:Body>" and put the body tag back themselves, so that tag has to stay
// spelled exactly so.
const QByteArray kOpen
    = "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
      "<soap:Body>";
const QByteArray kClose = "</soap:Body></soap:Envelope>";

// Builds elements inside one another: nested(2) gives <x><x></x></x>, and zero gives an empty
// text. With the default name a level costs seven bytes.
QByteArray nested(int depth, const QByteArray &name = "x")
{
    QByteArray out;
    for (int i = 0; i < depth; ++i)
        out += '<' + name + '>';
    for (int i = 0; i < depth; ++i)
        out += "</" + name + '>';
    return out;
}

// The argument is inserted as it is, without escaping, so that a row can pass markup, CDATA or
// deliberately broken content.
QByteArray loginAnswer(const QByteArray &inside)
{
    return kOpen + "<LoginResponse xmlns=\"Wrapper.Users\">" + inside + "</LoginResponse>" + kClose;
}

// A PEM-looking file just over the 1 MB that an authority file may hold.
QString hugeAuthorityFile()
{
    // Static because the table row keeps only the path: the folder has to exist after this
    // function and the _data slot have returned, and it is removed when the program ends.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.pem"));
    QFile f(path);
    // Writes 1048577 bytes, one more than 1024 * 1024, which is the smallest size that has to be
    // refused. An existing file is reused on later calls.
    if (!f.exists() && f.open(QIODevice::WriteOnly))
        f.write(QByteArray(1024 * 1024 + 1, 'A'));
    return path;
}
} // namespace

// The fixture is a member, so the fake service and its certificates are shared by all the slots
// instead of being built anew for a test.
class ServiceCallTest : public QObject {
    Q_OBJECT

    ServiceFixture fx;

private slots:
    // A failure here makes Qt Test skip the other slots, which could not work without a running
    // service.
    void initTestCase() { QVERIFY(fx.start()); }

    // Clears recorded requests, answers and faults, and points the settings at the fake service
    // again. The exact request counts below rest on this, and so do the tests that overwrite the
    // host or the time-out and leave it so. The locale is put back as well because one row changes
    // it.
    void init()
    {
        fx.service.reset();
        fx.pointAtService();
        QLocale::setDefault(QLocale::c());
    }

    // The columns names and values are parallel lists in the order of the elements in the request.
    // Values are given as the service decodes them, so a user name with & and < appears here plain
    // and any escaping error shows up as a difference.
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
        // Element names are case-sensitive in XML and the methods do not agree: these are written
        // in lower case, while the SMS, fax and letter methods take Username and Password.
        const QStringList lowerCredentials{QStringLiteral("username"), QStringLiteral("password")};
        const QStringList credentialValues{kUser, kPassword};
        // Eleven bytes give sixteen Base64 characters, the last of them one padding sign.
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
        // A method without parameters: both lists are empty, so an element sent by mistake would
        // be noticed.
        QTest::newRow("GetClientVersion")
            << Call([](ServiceFailure *f) { return WebMethod::GetClientVersion(f); }) << "GetClientVersion" << users
            << "Wrapper.Users" << QStringList() << QStringList();
        QTest::newRow("GetInstallFile") << Call(installFile) << "GetInstallFile" << users << "Wrapper.Users"
                                        << QStringList() << QStringList();
        // An Italian locale writes 20.5 as "20,5". The locale is switched inside the call so that
        // it is in force while the number is turned into text, and the service must still receive
        // "20.5".
        QTest::newRow("Purchase under Italian locale")
            << Call([](ServiceFailure *f) {
                   QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
                   return WebMethod::Purchase(kUser, kPassword, 20.5, 3, f);
               })
            << "Purchase"
            << "/talirowrapper/credit.asmx"
            << "Wrapper.Credit" << (lowerCredentials + QStringList{"CreditPurchased", "PaymentType"})
            << (credentialValues + QStringList{"20.5", "3"});
        // The sender already contains "&amp;" as plain characters. It has to arrive unchanged, so
        // the writer must escape its ampersand once more instead of taking it for finished markup.
        QTest::newRow("SendSMSEx")
            << Call([](ServiceFailure *f) {
                   return WebMethod::SendSMSEx({kUser, kPassword, "FAST", "+393331234567", "A&amp;B", kText, kWhen}, f);
               })
            << "SendSMSEx" << send << "Wrapper.SendMessages"
            << QStringList{"Username", "Password", "smsType", "Destinatario", "Mittente", "Messaggio", "DeliveryTime"}
            << QStringList{kUser, kPassword, "FAST", "+393331234567", "A&amp;B", kText, "2024-03-05T14:07:09"};
        // The braces holding data, names and sizes turn into three separate parameters, and the
        // two fax numbers travel in one parameter with their comma.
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
                   // A whole XML fragment sent as the text of one parameter. Parsers turn a raw CR
                   // LF into LF, so the line ends arrive as \r\n only if the carriage return is
                   // written as a character reference, and the inner &amp; must still be there
                   // after one decoding.
                   r.xmlDestinatari = QStringLiteral(
                       "<destinatari>\r\n   <destinatario>\r\n   <denominazione>B&amp;B Srl</denominazione>\r\n   </destinatario>\r\n</destinatari>");
                   r.Username = kUser;
                   r.Password = kPassword;
                   // Two zero bytes encode to "AAA=". The null strings for names and sizes must
                   // arrive as empty elements in their places, not be left out, because the list
                   // of names is compared in full.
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
        // This method has its own path and namespace, unlike the other send methods, and takes no
        // delivery time. The null message arrives as an empty element and the bool as the word
        // false.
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

        // The answer carries accented letters, the euro sign and markup characters so that
        // decoding on the way back is tested too.
        const QString answer = QStringLiteral("OK - è € & <fine>");
        fx.service.setAnswer(method, answer);
        // Starts as a failure: the comparison with None below passes only if a successful call
        // really writes to it.
        ServiceFailure failure = ServiceFailure::Transport;
        const Result<QString> result = call(&failure);
        // Restored before the first check, because a failing check returns from the function at
        // once.
        QLocale::setDefault(QLocale::c());
        QVERIFY2(result.isOk(), qPrintable(result.error()));
        QCOMPARE(result.value(), answer);
        QCOMPARE(failure, ServiceFailure::None);

        const QList<RecordedRequest> requests = fx.service.requests();
        // Comes before first(), which must not be used on an empty list, and also shows that the
        // call was posted exactly once.
        QCOMPARE(requests.size(), 1);
        const RecordedRequest &r = requests.first();
        QCOMPARE(r.path, path);
        QCOMPARE(r.ns, ns);
        QCOMPARE(r.method, method);
        // The quotes belong to the header value: for Login it is "Wrapper.Users/Login" including
        // both quotation marks.
        QCOMPARE(r.soapAction, QStringLiteral("\"%1/%2\"").arg(ns, method));
        QCOMPARE(r.contentType, QStringLiteral("text/xml; charset=utf-8"));
        QVERIFY(r.body.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        QVERIFY(!r.body.contains("encodingStyle"));
        QCOMPARE(r.names(), names);
        // Collected into a list, not looked up by name, so that the comparison covers order and
        // number as well as content.
        QStringList got;
        for (const auto &p : r.parameters)
            got << p.second;
        QCOMPARE(got, values);
        // Only rows that send file data have this element; for them the bytes the service decoded
        // must equal a decoding made here from the raw parameter.
        if (names.contains(QStringLiteral("FilesData")))
            QCOMPARE(r.filesData, QByteArray::fromBase64(r.value(QStringLiteral("FilesData")).toLatin1()));
    }

    // Compares with the original bytes instead of a Base64 text, so an error made alike in
    // encoding both sides could not hide. The explicit size makes sure that the closing NUL was
    // counted.
    void filesDataArrivesByteForByte()
    {
        QVERIFY(WebMethod::SendFaxEx({kUser, kPassword, "+390612345678", {kFiles, "a.pdf,b.txt", "10,0"}, kWhen}));
        QCOMPARE(fx.service.lastRequest().filesData, kFiles);
        QCOMPARE(fx.service.lastRequest().filesData.size(), 11);
    }

    // Two layers must stay apart: isOk() says that the service answered, and the text says whether
    // it agreed. Callers therefore have to look at the value even after a successful call.
    void refusalIsAnAnswerNotAFailure()
    {
        fx.service.addAccount(QStringLiteral("mario@example.it"), QStringLiteral("segreta"));
        const Result<QString> login = WebMethod::Login(QStringLiteral("mario@example.it"), QStringLiteral("sbagliata"));
        QVERIFY(login.isOk());
        QCOMPARE(login.value(), QStringLiteral("KO - 280"));
        // The same wrong password gives a sentence here and a code for Login, so a caller cannot
        // expect one form of refusal from all methods.
        const Result<QString> phone
            = WebMethod::SendPhone({"mario@example.it", "sbagliata", "+39061", {}, QString(), false});
        QVERIFY(phone.isOk());
        QCOMPARE(phone.value(), QStringLiteral("KO - Username o password errati"));
    }

    void perNumberAnswersFollowTheDestination()
    {
        // The special answer is tied to one method and one number; +391 has none and gets the
        // plain OK.
        fx.service.setNumberAnswer(QStringLiteral("SendSMSEx"), QStringLiteral("+392"), QStringLiteral("KO - 276"));
        const auto sms = [](const QString &number) {
            return WebMethod::SendSMSEx({kUser, kPassword, "NORMAL", number, "Io", "Ciao", kWhen}).value();
        };
        QCOMPARE(sms(QStringLiteral("+391")), QStringLiteral("OK"));
        QCOMPARE(sms(QStringLiteral("+392")), QStringLiteral("KO - 276"));
    }

    // A missing and a nil result share one code because in both cases there is nothing to hand to
    // the caller.
    void everyFaultIsACallFailure_data()
    {
        QTest::addColumn<FakeService::Fault>("fault");
        QTest::addColumn<ServiceFailure>("expected");
        // The fault arrives with HTTP 500 but must be reported as a SOAP fault: what the body says
        // comes before the status code. HttpStatus remains for the row below.
        QTest::newRow("SOAP Fault with HTTP 500") << FakeService::Fault::SoapFault << ServiceFailure::SoapFault;
        QTest::newRow("HTTP 503") << FakeService::Fault::HttpError << ServiceFailure::HttpStatus;
        QTest::newRow("missing result") << FakeService::Fault::MissingResult << ServiceFailure::MissingResult;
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
        // The delay matters for the slow answer: 3000 ms against a time-out of 400 ms leaves no
        // doubt about which comes first.
        fx.service.setFault(fault, 3000);
        fx.pointAtService(400);
        // Starts as None, the opposite of what is expected, so a call that fails without setting
        // the code is caught.
        ServiceFailure failure = ServiceFailure::None;
        const Result<QString> result = WebMethod::Login(kUser, kPassword, &failure);
        QVERIFY(!result.isOk());
        QCOMPARE(failure, expected);
        QVERIFY(!result.error().isEmpty());
        // The error text may be shown or logged, so it must not repeat the credentials that were
        // sent.
        QVERIFY(!result.error().contains(kPassword));
        // No second request: a redirect is not followed, nothing is retried on a
        // fault, and a connection dropped after the request is not used to post it again.
        if (fault == FakeService::Fault::Redirect || fault == FakeService::Fault::SoapFault
            || fault == FakeService::Fault::CloseWithoutAnswer)
            QCOMPARE(fx.service.requests().size(), 1);
    }

    void untrustedOrMisnamedPeersAreRefused_data()
    {
        QTest::addColumn<int>("peer");
        QTest::newRow("certificate from another authority") << 0;
        QTest::newRow("certificate for another host name") << 1;
        QTest::newRow("no extra authority configured") << 2;
    }

    // Peers 0 and 1 change the host and keep the configured authority; the last case keeps the
    // right host and takes the authority away. So the issuer and the name are tested one at a
    // time.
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
        // The handshake must fail before anything is posted: an empty list means that user name
        // and password did not reach the peer.
        QVERIFY(fx.service.requests().isEmpty());
    }

    // Checks the TLS configuration itself, without a connection.
    void extraAuthoritiesAreTrustedBesideTheSystemRoots()
    {
        QFile pem(fx.certificates.caFile());
        QVERIFY(pem.open(QIODevice::ReadOnly));
        const QList<QSslCertificate> extra = QSslCertificate::fromData(pem.readAll());
        QCOMPARE(extra.size(), 1);
        const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();

        // QSslConfiguration keeps one list of authorities and setting it replaces the old one, so
        // both the added certificate and the system ones have to be looked for in the result.
        const QSslConfiguration withExtra = serviceTlsConfiguration(extra);
        QCOMPARE(withExtra.peerVerifyMode(), QSslSocket::VerifyPeer);
        QVERIFY(withExtra.caCertificates().contains(extra.first()));
        // With no system authorities the loop below would pass without checking anything; a skip
        // says so openly.
        if (system.isEmpty())
            QSKIP("this machine has no system authorities");
        for (const QSslCertificate &root : system)
            QVERIFY(withExtra.caCertificates().contains(root));

        // An empty list of extra authorities must not loosen the check: the peer is still
        // verified, against the system authorities alone.
        QCOMPARE(serviceTlsConfiguration({}).peerVerifyMode(), QSslSocket::VerifyPeer);
    }

    // In the host rows only a name or address with an optional port counts as a host. Whatever
    // would let the setting change another part of the address, such as a path, a user or a
    // scheme, is treated as if no host were set.
    void unusableSettingsSendNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<ServiceFailure>("expected");
        QTest::newRow("empty host") << "service/host"
                                    << "" << ServiceFailure::NoHost;
        QTest::newRow("blank host") << "service/host"
                                    << "   " << ServiceFailure::NoHost;
        QTest::newRow("host with a path") << "service/host"
                                          << "127.0.0.1:1/x" << ServiceFailure::NoHost;
        // In a URL the text before the @ is a user name, so this value would really lead to
        // 127.0.0.1.
        QTest::newRow("host with a user") << "service/host"
                                          << "evil@127.0.0.1" << ServiceFailure::NoHost;
        QTest::newRow("host with a scheme") << "service/host"
                                            << "http://127.0.0.1" << ServiceFailure::NoHost;
        QTest::newRow("missing authority file") << "service/caCertificates"
                                                << "/nonexistent/ca.pem" << ServiceFailure::Certificates;
        QTest::newRow("authority folder")
            << "service/caCertificates" << QDir::tempPath() << ServiceFailure::Certificates;
        // The device opens without an error but never reaches its end, so reading it whole would
        // not return; it has to be refused before or during reading.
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
        Settings::setValue(key, value);
        ServiceFailure failure = ServiceFailure::None;
        QVERIFY(!WebMethod::Login(kUser, kPassword, &failure).isOk());
        QCOMPARE(failure, expected);
        // Settings are judged before connecting, so a bad authority file stops the call even
        // though the host is the right one.
        QVERIFY(fx.service.requests().isEmpty());
    }

    // Zero, negative and unreadable values all fall back to the default, so a bad setting can
    // neither switch the limit off nor make calls fail at once. Three hours are 10800000 ms.
    void timeOutIsThreeHoursUnlessSetOtherwise_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("ms");
        const qint64 threeHours = 3 * 60 * 60 * 1000;
        // An invalid QVariant marks this row; the test sees it through isValid() and writes the
        // shipped default instead.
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
        // The default is checked against a number written out here, because the first row reads
        // that default back and would otherwise agree with whatever it is.
        QCOMPARE(Settings::defaultValue(QStringLiteral("service/timeoutMs")).toLongLong(), qint64(3 * 60 * 60 * 1000));
        if (value.isValid())
            Settings::setValue(QStringLiteral("service/timeoutMs"), value);
        else
            Settings::setValue(QStringLiteral("service/timeoutMs"),
                               Settings::defaultValue(QStringLiteral("service/timeoutMs")));
        QCOMPARE(Settings::serviceTimeoutMs(), ms);
        // Points the settings back at the service after the odd values; if a check above leaves
        // early, init() does it for the next row.
        fx.pointAtService();
    }

    void refusedConnectionIsACallFailure()
    {
        // Port 1 on the local machine normally has no listener, so the system refuses the
        // connection straight away and no time-out is involved.
        Settings::setValue(QStringLiteral("service/host"), QStringLiteral("127.0.0.1:1"));
        ServiceFailure failure = ServiceFailure::None;
        QVERIFY(!WebMethod::GetClientVersion(&failure).isOk());
        QCOMPARE(failure, ServiceFailure::Transport);
    }

    // A default-constructed QDateTime is invalid and has no text form for the request. The call
    // must say so with BadRequest instead of posting an empty delivery time.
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
        // Has to be set before the calls, since the lines looked for are written while they fail.
        Log::setFolder(logs.path());
        fx.service.setFault(FakeService::Fault::SoapFault);
        // One failure comes after the request was posted and the next one during the handshake, so
        // both paths to the log are covered. The failure pointer is optional: here it is null,
        // below it is left out.
        QVERIFY(!WebMethod::Login(kUser, QStringLiteral("segreta-123"), nullptr).isOk());
        Settings::setValue(QStringLiteral("service/host"), fx.service.otherAuthorityHost());
        QVERIFY(
            !WebMethod::SendFaxEx({kUser, QStringLiteral("segreta-123"), "+39", {kFiles, "a", "11"}, kWhen}).isOk());
        // Logging leaves the temporary folder before the file is read and before the folder is
        // deleted at the end of the test.
        Log::setFolder(QString());
        QFile log(logs.filePath(QStringLiteral("revo.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        // Without this check the two below would pass on an empty log and prove nothing.
        QVERIFY(!text.isEmpty());
        QVERIFY(!text.contains("segreta-123"));
        QVERIFY(!text.contains(kFiles.toBase64()));
    }

    void userInputIsDroppedWhileACallRuns()
    {
        QLineEdit box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Shows first that the box does accept keys, so that the unchanged text later can only
        // come from the running call.
        QTest::keyClicks(&box, QStringLiteral("ab"));
        QCOMPARE(box.text(), QStringLiteral("ab"));

        // The answer takes 800 ms and the keys are typed after 200 ms, so the typing falls in the
        // middle of the call. The call still has to succeed, which means the delay must stay below
        // the time-out.
        fx.service.setFault(FakeService::Fault::SlowAnswer, 800);
        bool typed = false;
        // The timer can fire only because the call keeps an event loop running while it waits.
        QTimer::singleShot(200, &box, [&] {
            QTest::keyClicks(&box, QStringLiteral("cd"));
            typed = true;
        });
        QVERIFY(WebMethod::GetClientVersion().isOk());
        // Proves that the keys were sent before the call returned; had the timer not fired, the
        // text would be unchanged for the wrong reason.
        QVERIFY(typed);
        // Gives input that was merely held back a chance to arrive: it must have been dropped, not
        // postponed.
        QCoreApplication::processEvents();
        QCOMPARE(box.text(), QStringLiteral("ab"));
    }

    // Expected outcomes fall into three groups. Exactly one plain result in the right response is
    // an answer, a sound envelope without one is MissingResult, and anything ambiguous, too deep
    // or not well formed is BadXml.
    void theAnswerIsTheMethodsResultAlone_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<ServiceFailure>("expected");
        QTest::addColumn<QString>("answer");
        const auto ok = ServiceFailure::None;
        const auto bad = ServiceFailure::BadXml;
        const auto missing = ServiceFailure::MissingResult;
        QTest::newRow("the result") << loginAnswer("<LoginResult>OK</LoginResult>") << ok << "OK";
        QTest::newRow("another element beside the result")
            << loginAnswer("<LoginResult>OK</LoginResult><Other>KO</Other>") << ok << "OK";
        // The escaped bytes are è and € in UTF-8. Text, entities, CDATA and the character
        // reference must join into one value, with the blanks inside the CDATA section and the
        // final carriage return kept.
        QTest::newRow("escaped text and CDATA")
            << loginAnswer("<LoginResult>a &amp; b &lt; c \xc3\xa8 \xe2\x82\xac<![CDATA[ <d> ]]>&#13;</LoginResult>")
            << ok << QString::fromUtf8("a & b < c è € <d> \r");
        // An empty element is a valid empty answer, unlike the nil element further down, which
        // counts as no result.
        QTest::newRow("empty result is an answer") << loginAnswer("<LoginResult/>") << ok << "";
        // Envelope and Header are two levels, so fourteen more make sixteen, which is still
        // accepted; the later row with fifteen reaches seventeen and is refused. A change of the
        // limit has to move both rows.
        QTest::newRow("nesting up to the limit in a header")
            << kOpen.left(kOpen.indexOf("<soap:Body>")) + "<soap:Header>" + nested(14) + "</soap:Header><soap:Body>"
                   + "<LoginResponse xmlns=\"Wrapper.Users\"><LoginResult>OK</LoginResult></LoginResponse>" + kClose
            << ok << "OK";
        // Neither the first nor the last result may win: here they contradict each other, so the
        // whole answer is refused.
        QTest::newRow("two results") << loginAnswer("<LoginResult>OK</LoginResult><LoginResult>KO - 280</LoginResult>")
                                     << bad << "";
        QTest::newRow("two responses")
            << kOpen + "<LoginResponse xmlns=\"Wrapper.Users\"><LoginResult>OK</LoginResult></LoginResponse>"
                   + "<LoginResponse xmlns=\"Wrapper.Users\"><LoginResult>KO</LoginResult></LoginResponse>" + kClose
            << bad << "";
        QTest::newRow("an element inside the result")
            << loginAnswer("<LoginResult>OK<b>KO - 280</b></LoginResult>") << bad << "";
        // 60000 levels at seven bytes are 420000 bytes, well under 1 MB, so it is the structure
        // and not the size that gets refused.
        QTest::newRow("60,000 levels inside the result")
            << loginAnswer("<LoginResult>" + nested(60000) + "</LoginResult>") << bad << "";
        QTest::newRow("60,000 levels beside the result")
            << loginAnswer("<LoginResult>OK</LoginResult>" + nested(60000)) << bad << "";
        QTest::newRow("one level too deep in a header")
            << kOpen.left(kOpen.indexOf("<soap:Body>")) + "<soap:Header>" + nested(15) + "</soap:Header><soap:Body>"
                   + "<LoginResponse xmlns=\"Wrapper.Users\"><LoginResult>OK</LoginResult></LoginResponse>" + kClose
            << bad << "";
        QTest::newRow("another method's response")
            << kOpen
                   + "<CheckCreditResponse xmlns=\"Wrapper.Users\"><CheckCreditResult>OK - 5</CheckCreditResult>"
                     "</CheckCreditResponse>"
                   + kClose
            << missing << "";
        QTest::newRow("response in another namespace")
            << kOpen + "<LoginResponse xmlns=\"Wrapper.Credit\"><LoginResult>OK</LoginResult></LoginResponse>" + kClose
            << missing << "";
        QTest::newRow("result in another namespace")
            << loginAnswer("<LoginResult xmlns=\"urn:other\">OK</LoginResult>") << missing << "";
        QTest::newRow("nil result") << loginAnswer(
            "<LoginResult xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xsi:nil=\"true\"/>") << missing
                                    << "";
        // The element decides and not the status: a fault is a failure even when HTTP reports
        // success.
        QTest::newRow("fault with status 200")
            << kOpen + "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>boom</faultstring></soap:Fault>"
                   + kClose
            << ServiceFailure::SoapFault << "";
        // The local name Fault is not enough; outside the SOAP namespace it is an unknown element,
        // and what remains is an answer without a result.
        QTest::newRow("fault in another namespace")
            << kOpen + "<x:Fault xmlns:x=\"urn:other\"><faultstring>no</faultstring></x:Fault>" + kClose << missing
            << "";
        // The entity would expand to a perfectly good OK, but a document type is refused whatever
        // it defines. The text from kOpen is taken from the envelope on, since the XML declaration
        // may stand only once, at the very start.
        QTest::newRow("a document type with entities")
            << "<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY a \"OK\">]>" + kOpen.mid(kOpen.indexOf("<soap:Envelope"))
                   + "<LoginResponse xmlns=\"Wrapper.Users\"><LoginResult>&a;</LoginResult></LoginResponse>" + kClose
            << bad << "";
        QTest::newRow("not an envelope") << QByteArray("<html><body>OK</body></html>") << bad << "";
        QTest::newRow("empty body") << QByteArray() << bad << "";
        // Removing ten characters leaves the last closing tag as "</soap". The result was already
        // complete by then, yet a document that breaks off must not count as an answer.
        QTest::newRow("break after the result")
            << loginAnswer("<LoginResult>OK</LoginResult>").chopped(10) << bad << "";
        QTest::newRow("text after the envelope") << loginAnswer("<LoginResult>OK</LoginResult>") + "<x/>" << bad << "";
    }

    // The same reading whole, and streamed in pieces of every size.
    void theAnswerIsTheMethodsResultAlone()
    {
        QFETCH(QByteArray, body);
        QFETCH(ServiceFailure, expected);
        QFETCH(QString, answer);
        const QString ns = QStringLiteral("Wrapper.Users");
        const QString method = QStringLiteral("Login");
        ServiceFailure failure = ServiceFailure::Transport;
        // First the reading of the whole body, which also fixes the outcome that the streamed
        // readings below have to repeat.
        const Result<QString> whole = SoapEnvelope::answer(body, ns, method, &failure);
        QCOMPARE(failure, expected);
        QCOMPARE(whole.isOk(), expected == ServiceFailure::None);
        if (whole)
            QCOMPARE(whole.value(), answer);
        else
            QVERIFY(!whole.error().isEmpty());

        // Pieces of one byte split tags, entities and multi-byte characters at every possible
        // place; seven bytes cut at shifting places, and 4096 hold most of these bodies whole.
        for (const qsizetype piece : {qsizetype(1), qsizetype(7), qsizetype(4096)}) {
            CollectedText sink;
            // A reader serves one document, so a piece size gets its own reader and its own sink.
            SoapEnvelope::AnswerReader reader(ns, method, &sink, MaxAnswerBytes);
            // The last piece is shortened to what is left: a body of ten bytes in pieces of seven
            // is fed as seven and three. An empty body is never fed at all, and finish() alone has
            // to report it.
            for (qsizetype at = 0; at < body.size(); at += piece) {
                // A false return means the reader has already given up. Feeding stops, and
                // finish() is still needed to learn the reason.
                if (!reader.feed(QByteArrayView(body).sliced(at, qMin(piece, body.size() - at))))
                    break;
            }
            ServiceFailure streamed = ServiceFailure::Transport;
            const Result<QString> r = reader.finish(&streamed);
            QVERIFY2(streamed == expected,
                     qPrintable(QStringLiteral("pieces of %1: ").arg(piece) + (r ? r.value() : r.error())));
            // The text is taken from the sink, and only after success: when a reading fails late,
            // the sink may already hold part of a result.
            if (r)
                QCOMPARE(QString::fromUtf8(sink.text), answer);
        }
    }

    void hostileAnswersFailTheCallAndAreCutShort_data()
    {
        QTest::addColumn<FakeService::Fault>("fault");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<ServiceFailure>("expected");
        QTest::addColumn<QString>("text");
        const QString tooLarge = QStringLiteral("La risposta del servizio supera il limite di 1 MB.");
        // Three times the limit and otherwise well formed, so size is the only ground for refusing
        // it.
        QTest::newRow("3 MB answer") << FakeService::Fault::RawBody
                                     << loginAnswer("<LoginResult>" + QByteArray(3 * 1024 * 1024, 'A')
                                                    + "</LoginResult>")
                                     << ServiceFailure::AnswerTooLarge << tooLarge;
        // This answer has no end, so the test finishes only because the client breaks off once the
        // limit is passed.
        QTest::newRow("endless chunked answer")
            << FakeService::Fault::EndlessAnswer << QByteArray() << ServiceFailure::AnswerTooLarge << tooLarge;
        // At about 420 KB this stays under the size limit, so the error text must name the
        // nesting.
        QTest::newRow("60,000 levels deep")
            << FakeService::Fault::RawBody << loginAnswer("<LoginResult>" + nested(60000) + "</LoginResult>")
            << ServiceFailure::BadXml << QStringLiteral("La risposta contiene elementi dentro un valore.");
        QTest::newRow("fault in another namespace")
            << FakeService::Fault::RawBody
            << kOpen + "<x:Fault xmlns:x=\"urn:other\"><faultstring>no</faultstring></x:Fault>" + kClose
            << ServiceFailure::MissingResult << QStringLiteral("La risposta non contiene il risultato.");
    }

    void hostileAnswersFailTheCallAndAreCutShort()
    {
        QFETCH(FakeService::Fault, fault);
        QFETCH(QByteArray, body);
        QFETCH(ServiceFailure, expected);
        QFETCH(QString, text);
        QTemporaryDir logs;
        Log::setFolder(logs.path());
        // Only a raw answer takes its content from the table; the other fault produces its own and
        // the body column stays empty.
        if (fault == FakeService::Fault::RawBody)
            fx.service.setRawBody(body);
        else
            fx.service.setFault(fault);
        ServiceFailure failure = ServiceFailure::None;
        const Result<QString> r = WebMethod::Login(kUser, kPassword, &failure);
        Log::setFolder(QString());
        QVERIFY(!r);
        QCOMPARE(failure, expected);
        QCOMPARE(r.error(), text);
        // A refused answer must not lead to a second post of the same request.
        QCOMPARE(fx.service.requests().size(), 1);
        QFile log(logs.filePath(QStringLiteral("revo.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The log has to give the method and the same reason the caller receives, so that a failed
        // call can be understood from the log alone.
        QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("Servizio Login: chiamata fallita (") + text));
    }

    // Follows a row of three numbers: the first is sent, the second fails on its oversized answer,
    // and the third is then not tried, which is why two requests are recorded.
    void anSmsWhoseAnswerIsTooLargeStaysQueuedWithTheReason()
    {
        fx.service.setNumberAnswer(QStringLiteral("SendSMSEx"), QStringLiteral("+393330000001"), QStringLiteral("OK"));
        fx.service.setNumberAnswer(QStringLiteral("SendSMSEx"), QStringLiteral("+393330000002"),
                                   QString(2 * 1024 * 1024, u'K'));
        QueuedMessage row;
        row.ID = 1;
        row.tipomessaggio = QStringLiteral("SMS");
        row.SMSqualita = QStringLiteral("SMSNORMAL");
        row.SMSmittente = QStringLiteral("Io");
        row.SMSmessaggio = QStringLiteral("Ciao");
        row.SMSdestinatario = QStringLiteral("+393330000001;+393330000002;+393330000003");
        row.DeliveryTime = QStringLiteral("05/03/2024 10:00:00");
        const RowResult r = Transmission::sendRow(row, {kUser, kPassword});
        QVERIFY(r.failed);
        QVERIFY(!r.removeFromQueue);
        // The failure stands first, marked as local because the service did not say it, and the
        // number already served follows after the bar.
        QCOMPARE(r.risultato,
                 QStringLiteral("KO - locale - La risposta del servizio supera il limite di 1 MB.|OK - +393330000001"));
        // Checked before it is dereferenced. The list holds the failed number and the untried one
        // but not the first, so a new attempt does not send that SMS twice.
        QVERIFY(r.keepNumbers);
        QCOMPARE(*r.keepNumbers, QStringList({QStringLiteral("+393330000002"), QStringLiteral("+393330000003")}));
        QCOMPARE(fx.service.requests().size(), 2);
    }

    void memoryRunningOutWhileAnAnswerIsReadFailsTheCall()
    {
        // 700 KB is 716800 bytes, below the 1 MB limit, so the call cannot fail as too large. As
        // UTF-16 it needs twice that, far more than the 512 KB the child has left.
        const QString answer(700 * 1024, u'O');
        fx.service.setAnswer(QStringLiteral("Login"), answer);
        fx.service.setNumberAnswer(QStringLiteral("SendSMSEx"), QStringLiteral("+393330000002"), answer);
        // This local function hides the one of the same name above; it starts the child and
        // returns its printed lines. Trouble with the child itself comes back as a single entry,
        // so the size checks below fail and show it.
        const auto runChild = [&](const QString &scenario) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("REVO_MEMORY_CHILD"), scenario);
            env.insert(QStringLiteral("REVO_MEMORY_HOST"), fx.service.host());
            env.insert(QStringLiteral("REVO_MEMORY_CA"), fx.certificates.caFile());
            const ChildExit child = runChildProcess(env, 60000);
            // An allocation failure that nobody catches ends the process with an abort, which
            // would show up here as a crash.
            if (!child.finished || child.crashed) // no abort
                return QStringList{QStringLiteral("no normal end")};
            if (child.code != 0)
                return QStringList{QStringLiteral("exit %1").arg(child.code)};
            // Two printed lines end in a newline and split into three entries, the last one empty,
            // hence the checks for at least two.
            return QString::fromUtf8(child.out).split(u'\n');
        };
        const QStringList login = runChild(QStringLiteral("login"));
        QVERIFY2(login.size() >= 2, qPrintable(login.join(u' ')));
        QCOMPARE(login.at(0), QStringLiteral("Memoria insufficiente per leggere la risposta del servizio."));
        QCOMPARE(login.at(1).toInt(), int(ServiceFailure::OutOfMemory));
        const QStringList sms = runChild(QStringLiteral("sms"));
        QVERIFY2(sms.size() >= 2, qPrintable(sms.join(u' ')));
        QCOMPARE(sms.at(0), QStringLiteral("KO - locale - Memoria insufficiente per leggere la risposta del "
                                           "servizio.|OK - +393330000001"));
        QCOMPARE(sms.at(1), QStringLiteral("queued"));
    }

    void aStreamedResultMayBeLargeButItsEnvelopeMayNot()
    {
        // 3 MB of text pass where the limit allows them, and never through a buffer of the call.
        const QString big(3 * 1024 * 1024, u'Q');
        // The text is larger than the 1 MB allowed for ordinary answers; a streamed result is
        // measured against the installer limit instead.
        fx.service.setAnswer(QStringLiteral("GetInstallFile"), big);
        ServiceFailure failure = ServiceFailure::Transport;
        const Result<QString> r = installFile(&failure);
        QVERIFY2(r, qPrintable(r.error()));
        QCOMPARE(r.value().size(), big.size());

        // With the limit lowered to 1 MB the same 3 MB must fail, which shows that the setting is
        // really read for the call.
        Settings::setValue(QStringLiteral("upgrade/maxInstallerBytes"), 1024 * 1024);
        fx.service.setAnswer(QStringLiteral("GetInstallFile"), big);
        QVERIFY(!installFile(&failure));
        QCOMPARE(failure, ServiceFailure::AnswerTooLarge);
        Settings::setValue(QStringLiteral("upgrade/maxInstallerBytes"), QVariant());

        // 2 MB of envelope around a small result.
        fx.service.setRawBody(kOpen + "<soap:Header>" + QByteArray(2 * 1024 * 1024, ' ') + "</soap:Header>"
                              + "<GetInstallFileResponse xmlns=\"Wrapper.Users\"><GetInstallFileResult>QUJD"
                                "</GetInstallFileResult></GetInstallFileResponse>"
                              + kClose);
        // The result is only four characters long, so it is the header padding that breaks the
        // limit: the larger allowance covers the text of the result and not what surrounds it.
        const Result<QString> padded = installFile(&failure);
        QVERIFY(!padded);
        QCOMPARE(failure, ServiceFailure::AnswerTooLarge);
        QCOMPARE(padded.error(), QStringLiteral("La risposta del servizio supera il limite di 1 MB."));
    }

    void transportFailuresSayWhatHappenedInItalian_data()
    {
        QTest::addColumn<int>("situation");
        QTest::addColumn<ServiceFailure>("expected");
        QTest::addColumn<QString>("text");
        // The numbers select a branch in the test below. A new situation needs its own branch
        // there, because any unknown number ends up in the time-out case.
        QTest::newRow("refused") << 0 << ServiceFailure::Transport
                                 << "Impossibile contattare il servizio: la connessione è stata rifiutata.";
        QTest::newRow("closed by the service")
            << 1 << ServiceFailure::Transport << "Impossibile contattare il servizio: la connessione si è interrotta.";
        // The test uses a name under .invalid, a top-level domain reserved so that it never
        // resolves.
        QTest::newRow("host not found") << 2 << ServiceFailure::Transport
                                        << "Impossibile contattare il servizio: l'indirizzo del servizio non è stato "
                                           "trovato.";
        QTest::newRow("certificate not trusted")
            << 3 << ServiceFailure::Tls
            << "Impossibile contattare il servizio: la connessione sicura non è riuscita (certificato non verificato).";
        QTest::newRow("time-out") << 4 << ServiceFailure::Timeout << "Il servizio non ha risposto in tempo.";
    }

    void transportFailuresSayWhatHappenedInItalian()
    {
        QFETCH(int, situation);
        QFETCH(ServiceFailure, expected);
        QFETCH(QString, text);
        if (situation == 0)
            Settings::setValue(QStringLiteral("service/host"), QStringLiteral("127.0.0.1:1"));
        else if (situation == 1)
            fx.service.setFault(FakeService::Fault::CloseWithoutAnswer);
        else if (situation == 2)
            Settings::setValue(QStringLiteral("service/host"), QStringLiteral("nessun-servizio.invalid"));
        else if (situation == 3)
            Settings::setValue(QStringLiteral("service/host"), fx.service.otherAuthorityHost());
        else {
            // The answer is due after 3000 ms and the call gives up after 300, so the time-out is
            // certain to come first.
            fx.service.setFault(FakeService::Fault::SlowAnswer, 3000);
            fx.pointAtService(300);
        }
        ServiceFailure failure = ServiceFailure::None;
        const Result<QString> r = WebMethod::Login(kUser, kPassword, &failure);
        QVERIFY(!r);
        QCOMPARE(failure, expected);
        QCOMPARE(r.error(), text);
    }

    void aSessionKeepsOneConnectionAndDropsItAfterAFailure()
    {
        {
            // The inner block sets the life of the session; the calls after the closing brace run
            // without one.
            ServiceSession session;
            for (int i = 0; i < 4; ++i)
                QVERIFY(WebMethod::GetClientVersion());
            fx.service.setFault(FakeService::Fault::SoapFault);
            QVERIFY(!WebMethod::GetClientVersion());
            fx.service.setFault(FakeService::Fault::None);
            QVERIFY(WebMethod::GetClientVersion());
            QVERIFY(WebMethod::GetClientVersion());
        }
        QVERIFY(WebMethod::GetClientVersion());
        QVERIFY(WebMethod::GetClientVersion());
        // Requests 0 to 3 are the first loop, 4 is the fault, 5 and 6 come after it in the
        // session, and 7 and 8 follow its end. The client port stands for the connection, since a
        // new one comes from another port.
        const QList<RecordedRequest> r = fx.service.requests();
        QCOMPARE(r.size(), 9); // one request per call
        // Includes index 4: the failing request itself still went over the old connection, which
        // is dropped only afterwards.
        for (int i = 1; i < 5; ++i)
            QCOMPARE(r.at(i).clientPort, r.at(0).clientPort);
        QVERIFY(r.at(5).clientPort != r.at(4).clientPort); // a fresh connection after the failure
        QCOMPARE(r.at(6).clientPort, r.at(5).clientPort);
        QVERIFY(r.at(7).clientPort != r.at(6).clientPort); // outside the session: one connection per call
        QVERIFY(r.at(8).clientPort != r.at(7).clientPort);
    }

    void aKeptConnectionDroppedAfterTheRequestFailsTheCallOnce()
    {
        ServiceSession session;
        // This first call opens the connection that the next one must find already in use.
        QVERIFY(WebMethod::Login(kUser, kPassword));
        // Read on the kept connection, then the connection is dropped: a
        // layer below could post it again on a new one; none does.
        fx.service.setFault(FakeService::Fault::CloseWithoutAnswer);
        ServiceFailure failure = ServiceFailure::None;
        QVERIFY(!WebMethod::Login(kUser, kPassword, &failure));
        QCOMPARE(failure, ServiceFailure::Transport);
        QTest::qWait(200); // a late second post would arrive meanwhile
        // One request for the login that worked and one for the one that failed; a third would be
        // a repeat of the failed post.
        QCOMPARE(fx.service.requests().size(), 2);
        fx.service.setFault(FakeService::Fault::None);
        QVERIFY(WebMethod::Login(kUser, kPassword));
        const QList<RecordedRequest> r = fx.service.requests();
        QCOMPARE(r.size(), 3);
        // Confirms that the failed request really used the kept connection, without which the test
        // would not show what it is meant to show; the next comparison shows that a new connection
        // follows.
        QCOMPARE(r.at(1).clientPort, r.at(0).clientPort);
        QVERIFY(r.at(2).clientPort != r.at(1).clientPort);
    }

    // With 0 and 0 the close races with the next call, and either may win. With 100 and 400 the
    // connection has been closed for about 300 ms when the next call starts.
    void aKeptConnectionDroppedByTheServiceIsNeverPostedTwice_data()
    {
        QTest::addColumn<int>("closeAfterMs");
        QTest::addColumn<int>("waitMs");
        QTest::newRow("closed right after the answer") << 0 << 0;
        QTest::newRow("closed while idle") << 100 << 400;
    }

    void aKeptConnectionDroppedByTheServiceIsNeverPostedTwice()
    {
        QFETCH(int, closeAfterMs);
        QFETCH(int, waitMs);
        ServiceSession session;
        fx.service.setFault(FakeService::Fault::CloseWhenIdle, closeAfterMs);
        // In the racing case some calls may fail, so the answers are counted instead of being
        // demanded.
        int answered = 0;
        const int calls = 6;
        for (int i = 0; i < calls; ++i) {
            if (WebMethod::Login(kUser, kPassword))
                ++answered;
            if (waitMs > 0)
                QTest::qWait(waitMs);
        }
        const QList<RecordedRequest> r = fx.service.requests();
        QVERIFY(r.size() <= calls); // never a second post of one call
        // Binds only when all six calls were answered, and then asks for exactly six requests;
        // otherwise the size is compared with itself.
        QCOMPARE(r.size(), answered == calls ? calls : r.size());
        // An answer needs a request that the service recorded, so there can be no more answers
        // than requests.
        QVERIFY(answered <= r.size());
        if (waitMs > 0)
            QCOMPARE(answered, calls); // an idle close is seen before the next call: each goes on a new connection
        // A call that failed on the dropped connection is followed by one that succeeds.
        QVERIFY(WebMethod::Login(kUser, kPassword));
    }
};

// The variable named here is the one the memory test puts into the child's environment; both
// spellings must stay the same, or the child would run the test suite instead of runChild.
REVO_TEST_MAIN_WITH_CHILD(ServiceCallTest, "REVO_MEMORY_CHILD", runChild)
#include "tst_servicecall.moc"
