#include "FakeService.h"

#include "TestCertificates.h"

#include <QAbstractHttpServer>
#include <QFile>
#include <QHttpServerRequest>
#include <QMutexLocker>
#include <QPointer>
#include <QSemaphore>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <atomic>
#include <memory>

namespace {

constexpr const char *kSoapNs = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char *kXsiNs = "http://www.w3.org/2001/XMLSchema-instance";

// One service address with the XML namespace and the method names it accepts. A method sent to
// another endpoint's path is refused even if that other endpoint knows it.
struct Endpoint {
    const char *path;
    const char *ns;
    QStringList methods;
};

// The list is built once and never changed, so the pointers that endpointAt() returns stay valid.
const QList<Endpoint> &endpoints()
{
    static const QList<Endpoint> list{
        {"/talirowrapper/users.asmx",
         "Wrapper.Users",
         {QStringLiteral("Login"), QStringLiteral("GetAdminData"), QStringLiteral("CheckCredit"),
          QStringLiteral("GetClientVersion"), QStringLiteral("GetInstallFile")}},
        {"/talirowrapper/credit.asmx", "Wrapper.Credit", {QStringLiteral("Purchase")}},
        {"/talirowrapper/sendmessages.asmx",
         "Wrapper.SendMessages",
         {QStringLiteral("SendSMSEx"), QStringLiteral("SendFaxEx"), QStringLiteral("SendPostaEx")}},
        {"/webservices/SendMessages.asmx", "Taliro", {QStringLiteral("SendPhone")}},
    };
    return list;
}

// The comparison is case-sensitive, so "/TaliroWrapper/users.asmx" finds nothing. Returns null for
// an unknown path, which the caller turns into a 404.
const Endpoint *endpointAt(const QString &path)
{
    for (const Endpoint &e : endpoints())
        if (path == QLatin1String(e.path))
            return &e;
    return nullptr;
}

// Builds the whole HTTP response by hand and queues it on the socket in one write. Each line in
// extraHeaders must bring its own "\r\n", because the text goes in unchanged just before
// Content-Length. An empty contentType leaves that header out.
void writeRaw(QTcpSocket *socket, int status, const QByteArray &reason, const QByteArray &contentType,
              const QByteArray &body, const QByteArray &extraHeaders = QByteArray())
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    if (!contentType.isEmpty())
        out += "Content-Type: " + contentType + "\r\n";
    out += extraHeaders;
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    out += body;
    socket->write(out);
}

QByteArray soapFault(const QString &text)
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    // A namespace written before any element is declared on the next start element, here Envelope,
    // and gives it the soap prefix.
    xml.writeNamespace(QString::fromLatin1(kSoapNs), QStringLiteral("soap"));
    xml.writeStartElement(QString::fromLatin1(kSoapNs), QStringLiteral("Envelope"));
    xml.writeStartElement(QString::fromLatin1(kSoapNs), QStringLiteral("Body"));
    xml.writeStartElement(QString::fromLatin1(kSoapNs), QStringLiteral("Fault"));
    xml.writeTextElement(QStringLiteral("faultcode"), QStringLiteral("soap:Server"));
    xml.writeTextElement(QStringLiteral("faultstring"), text);
    // Closes every element still open, so Fault, Body and Envelope need no end calls of their own.
    xml.writeEndDocument();
    return body;
}

// `result` 0: normal, 1: no result element, 2: nil result.
QByteArray soapAnswer(const QString &ns, const QString &method, const QString &text, int result = 0)
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    xml.writeNamespace(QString::fromLatin1(kSoapNs), QStringLiteral("soap"));
    xml.writeNamespace(QString::fromLatin1(kXsiNs), QStringLiteral("xsi"));
    xml.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema"), QStringLiteral("xsd"));
    xml.writeStartElement(QString::fromLatin1(kSoapNs), QStringLiteral("Envelope"));
    xml.writeStartElement(QString::fromLatin1(kSoapNs), QStringLiteral("Body"));
    xml.writeStartElement(method + QStringLiteral("Response"));
    // Coming right after the start element, this puts xmlns on the Response element itself, and
    // the Result child inherits it. With ns "Wrapper.Users" and method "Login" that gives
    // <LoginResponse xmlns="Wrapper.Users"><LoginResult>.
    xml.writeDefaultNamespace(ns);
    if (result == 0) {
        xml.writeTextElement(method + QStringLiteral("Result"), text);
    } else if (result == 2) {
        xml.writeStartElement(method + QStringLiteral("Result"));
        xml.writeAttribute(QString::fromLatin1(kXsiNs), QStringLiteral("nil"), QStringLiteral("true"));
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return body;
}

// Reads Envelope, Body and the method element, then takes each child of the method as a parameter.
// Returns false on a wrong structure or broken XML, but whatever was read up to then stays in out
// and is still recorded. The caller passes out's own body member as body, so this function must
// not change out.body.
bool parseRequest(const QByteArray &body, RecordedRequest &out)
{
    QXmlStreamReader xml(body);
    const QString soapNs = QString::fromLatin1(kSoapNs);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("Envelope") || xml.namespaceUri() != soapNs)
        return false;
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("Body") || xml.namespaceUri() != soapNs)
        return false;
    if (!xml.readNextStartElement())
        return false;
    out.method = xml.name().toString();
    out.ns = xml.namespaceUri().toString();
    while (xml.readNextStartElement()) {
        // A parameter outside the method's namespace is not one the service
        // knows, however it is named.
        if (xml.namespaceUri() != out.ns)
            return false;
        const QString name = xml.name().toString();
        // Including child elements joins their text into the value; without it, nested markup
        // would raise a reader error.
        const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        out.parameters.append({name, text});
        if (name == QLatin1String("FilesData"))
            out.filesData = QByteArray::fromBase64(text.toLatin1());
    }
    // The parameter loop ends at the method's closing tag. Reading on to the end makes an error
    // further back, such as an unclosed Envelope, show up in hasError().
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError();
}

QString methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post:
        return QStringLiteral("POST");
    case QHttpServerRequest::Method::Put:
        return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Head:
        return QStringLiteral("HEAD");
    default:
        return QStringLiteral("OTHER");
    }
}

// Serves either the SOAP endpoints or, with probe set, one fixed page. It runs in the worker
// thread and reaches the shared state only through record() and answerFor(), which do the locking.
class SoapTestServer : public QAbstractHttpServer {
public:
    SoapTestServer(FakeService *service, bool probe) : m_service(service), m_probe(probe) { }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        // The probe listener answers every path alike and returns before record(), so its requests
        // never appear in requests().
        if (m_probe) {
            writeRaw(socket, 200, "OK", "text/html; charset=utf-8", "<html><body>Calvento</body></html>");
            return true;
        }
        RecordedRequest rec;
        rec.path = request.url().path();
        rec.query = request.url().query();
        rec.httpMethod = methodName(request.method());
        rec.soapAction = QString::fromUtf8(request.value("SOAPAction"));
        rec.contentType = QString::fromUtf8(request.value("Content-Type"));
        rec.body = request.body();
        rec.clientPort = socket->peerPort();
        // Recording comes before every check below, so a test can also inspect requests that end
        // in a 404, 405 or SOAP fault. A failed parse is remembered and answered only after the
        // path and HTTP method have been checked.
        const bool parsed = parseRequest(rec.body, rec);
        m_service->record(rec);

        // Tested ahead of the endpoint table and the POST check, so the page is served for any
        // HTTP method and needs no SOAP body.
        if (rec.path == FakeService::paymentPagePath()) {
            writeRaw(
                socket, 200, "OK", "text/html; charset=utf-8",
                "<html><head><title>Pagamento</title></head><body><p>Pagamento con carta di credito</p></body></html>");
            return true;
        }
        const Endpoint *endpoint = endpointAt(rec.path);
        if (!endpoint) {
            writeRaw(socket, 404, "Not Found", "text/plain", "no such service");
            return true;
        }
        if (request.method() != QHttpServerRequest::Method::Post) {
            writeRaw(socket, 405, "Method Not Allowed", "text/plain", "POST only");
            return true;
        }
        const QString ns = QString::fromLatin1(endpoint->ns);
        if (!parsed) {
            writeRaw(socket, 500, "Internal Server Error", "text/xml; charset=utf-8",
                     soapFault(QStringLiteral("Bad request XML.")));
            return true;
        }
        // The header may come with or without quotes: "Wrapper.Users/Login" in quotes is stripped
        // to the bare text. The size test keeps a lone quote character from counting as both the
        // opening and the closing one.
        QString action = rec.soapAction;
        if (action.size() >= 2 && action.startsWith(u'"') && action.endsWith(u'"'))
            action = action.mid(1, action.size() - 2);
        // Body namespace, method and SOAPAction must all agree. For Login on users.asmx that means
        // namespace Wrapper.Users and action Wrapper.Users/Login. Past this point ns and
        // rec.method are known to come from the endpoint table.
        if (rec.ns != ns || !endpoint->methods.contains(rec.method) || action != ns + u'/' + rec.method) {
            writeRaw(socket, 500, "Internal Server Error", "text/xml; charset=utf-8",
                     soapFault(QStringLiteral("Server did not recognize the value of HTTP Header SOAPAction: %1.")
                                   .arg(action)));
            return true;
        }

        const FakeService::Reply reply = m_service->answerFor(rec);
        // None and SlowAnswer leave the switch and share the normal answer below; every other
        // fault writes its own response, or drops the connection, and returns.
        switch (reply.fault) {
        case FakeService::Fault::None:
        case FakeService::Fault::SlowAnswer:
            break;
        case FakeService::Fault::SoapFault:
            writeRaw(socket, 500, "Internal Server Error", "text/xml; charset=utf-8",
                     soapFault(QStringLiteral("Server was unable to process request.")));
            return true;
        case FakeService::Fault::HttpError:
            writeRaw(socket, 503, "Service Unavailable", "text/html", "<html>busy</html>");
            return true;
        case FakeService::Fault::MissingResult:
            writeRaw(socket, 200, "OK", "text/xml; charset=utf-8", soapAnswer(ns, rec.method, reply.text, 1));
            return true;
        case FakeService::Fault::NilResult:
            writeRaw(socket, 200, "OK", "text/xml; charset=utf-8", soapAnswer(ns, rec.method, reply.text, 2));
            return true;
        case FakeService::Fault::MalformedXml: {
            QByteArray cut = soapAnswer(ns, rec.method, reply.text);
            // The two closing soap tags alone take 28 bytes, so cutting 40 always leaves the
            // envelope open. Content-Length is computed from the shortened body, so the HTTP
            // message is complete and only the XML is broken.
            cut.chop(40);
            writeRaw(socket, 200, "OK", "text/xml; charset=utf-8", cut);
            return true;
        }
        case FakeService::Fault::CloseWithoutAnswer:
            // Drops the connection at once, without a status line, so the client sees a closed
            // connection instead of an HTTP error.
            socket->abort();
            return true;
        case FakeService::Fault::RawBody:
            writeRaw(socket, 200, "OK", "text/xml; charset=utf-8", reply.raw);
            return true;
        case FakeService::Fault::EndlessAnswer: {
            // The "@" only marks where the result text would begin. Cutting there leaves the
            // Result element open, and the filler that follows becomes its endless text. Neither
            // the namespace nor the method name contains "@", so the first match is the marker.
            QByteArray head = soapAnswer(ns, rec.method, QStringLiteral("@"));
            head.truncate(head.indexOf('@'));
            // Frames data for chunked transfer: the size in hex, then the data. The 65536-byte
            // filler starts with "10000". No zero-size chunk is ever sent, so the response has no
            // end.
            const auto chunk
                = [](const QByteArray &b) { return QByteArray::number(b.size(), 16) + "\r\n" + b + "\r\n"; };
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nTransfer-Encoding: chunked\r\n\r\n"
                + chunk(head));
            // Written as the client takes it, until it goes away (or 1 GB, for a client that never stops).
            const QByteArray filler = chunk(QByteArray(64 * 1024, 'A'));
            // The slot holds its own copy of the lambda besides the local one called below, so the
            // byte count is shared between them.
            auto sent = std::make_shared<qint64>(0);
            QPointer<QTcpSocket> guard(socket);
            const auto more = [guard, filler, sent] {
                // Keeps at most about 512 KB queued in the socket, so memory use stays bounded
                // with a slow reader. Each bytesWritten signal tops the queue up again.
                while (guard && guard->state() == QAbstractSocket::ConnectedState && guard->bytesToWrite() < 512 * 1024
                       && *sent < (qint64(1) << 30)) {
                    guard->write(filler);
                    *sent += filler.size();
                }
            };
            QObject::connect(socket, &QIODevice::bytesWritten, socket, more);
            // The first fill is done directly, so the filler does not have to wait for a
            // bytesWritten signal.
            more();
            return true;
        }
        // Sends a complete answer at once without announcing a close, then disconnects delayMs
        // later. A client that keeps the connection for reuse finds it gone.
        case FakeService::Fault::CloseWhenIdle: {
            writeRaw(socket, 200, "OK", "text/xml; charset=utf-8", soapAnswer(ns, rec.method, reply.text));
            QPointer<QTcpSocket> guard(socket);
            QTimer::singleShot(reply.delayMs, socket, [guard] {
                if (guard)
                    guard->disconnectFromHost();
            });
            return true;
        }
        case FakeService::Fault::Redirect:
            // Status 307 asks the client to repeat the same method and body at the new address.
            // That path is not in the endpoint table, so a client that follows it back here gets a
            // 404 and leaves a second recorded request.
            writeRaw(socket, 307, "Temporary Redirect", "text/plain", "moved",
                     "Location: " + request.url().resolved(QUrl(QStringLiteral("/elsewhere.asmx"))).toEncoded()
                         + "\r\n");
            return true;
        }

        const QByteArray body = soapAnswer(ns, rec.method, reply.text);
        if (reply.fault == FakeService::Fault::SlowAnswer) {
            QPointer<QTcpSocket> guard(socket);
            // The delay runs on a timer, so the worker thread goes on serving other connections
            // meanwhile. With the socket as context, the call is dropped if the socket is
            // destroyed first.
            QTimer::singleShot(reply.delayMs, socket, [guard, body] {
                if (guard)
                    writeRaw(guard, 200, "OK", "text/xml; charset=utf-8", body);
            });
            return true;
        }
        writeRaw(socket, 200, "OK", "text/xml; charset=utf-8", body);
        return true;
    }

    void missingHandler(const QHttpServerRequest &, QTcpSocket *socket) override
    {
        writeRaw(socket, 404, "Not Found", "text/plain", "not found");
    }

private:
    FakeService *m_service;
    bool m_probe;
};

// Both files must be PEM and the key an elliptic curve key; another key type gives a null key and
// so false.
bool loadIdentity(const QString &certFile, const QString &keyFile, QSslCertificate &cert, QSslKey &key)
{
    QFile c(certFile), k(keyFile);
    if (!c.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly))
        return false;
    cert = QSslCertificate(c.readAll(), QSsl::Pem);
    key = QSslKey(k.readAll(), QSsl::Ec, QSsl::Pem);
    return !cert.isNull() && !key.isNull();
}

} // namespace

// Owns the four servers for as long as run() lasts. The constructor copies the certificate paths
// in the starting thread, so the worker does not need the TestCertificates object later.
class FakeServiceThread : public QThread {
public:
    FakeServiceThread(FakeService *service, const TestCertificates &certs)
        : m_service(service), m_serverCert(certs.serverCertificate()), m_serverKey(certs.serverKey()),
          m_wrongNameCert(certs.wrongNameCertificate()), m_wrongNameKey(certs.wrongNameKey()),
          m_otherCert(certs.otherAuthorityCertificate()), m_otherKey(certs.otherAuthorityKey())
    { }

    std::atomic<quint16> mainPort{0}, otherPort{0}, wrongNamePort{0}, probePort{0};
    // Written only before ready is released and read by start() only after acquiring it, so it
    // needs no lock.
    QString error;
    QSemaphore ready;

protected:
    void run() override
    {
        // Created inside run() so that the servers belong to this thread and its event loop
        // handles their sockets. They are destroyed here too, when run() returns.
        SoapTestServer main(m_service, false), other(m_service, false), wrongName(m_service, false),
            probe(m_service, true);
        QSslCertificate cert;
        QSslKey key;
        // cert and key are reused for each server, so each sslSetup() must come before the next
        // load. The probe server gets no sslSetup() and stays plain HTTP.
        if (!loadIdentity(m_serverCert, m_serverKey, cert, key)) {
            error = QStringLiteral("cannot read the server certificate");
            ready.release();
            return;
        }
        main.sslSetup(cert, key);
        if (!loadIdentity(m_otherCert, m_otherKey, cert, key)) {
            error = QStringLiteral("cannot read the other authority's certificate");
            ready.release();
            return;
        }
        other.sslSetup(cert, key);
        if (!loadIdentity(m_wrongNameCert, m_wrongNameKey, cert, key)) {
            error = QStringLiteral("cannot read the other name's certificate");
            ready.release();
            return;
        }
        wrongName.sslSetup(cert, key);

        // No port is given, so the system picks a free one and listen() returns it, or 0 on
        // failure.
        mainPort = main.listen(QHostAddress::LocalHost);
        otherPort = other.listen(QHostAddress::LocalHost);
        wrongNamePort = wrongName.listen(QHostAddress::LocalHost);
        probePort = probe.listen(QHostAddress::LocalHost);
        if (!mainPort || !otherPort || !wrongNamePort || !probePort)
            error = QStringLiteral("cannot listen on 127.0.0.1");
        // Every way out of the setup must release this once, or start() would wait forever. The
        // ports and the error have to be stored before it.
        ready.release();
        if (error.isEmpty())
            exec();
    }

private:
    FakeService *m_service;
    QString m_serverCert, m_serverKey, m_wrongNameCert, m_wrongNameKey, m_otherCert, m_otherKey;
};

// The default installer is computed from m_signer, so m_signer has to be constructed before
// m_defaultInstaller.
FakeService::FakeService() : m_defaultInstaller(QString::fromLatin1(m_signer.signedQuickScript().toBase64())) { }

// The worker's servers use this object, so the thread has to end before the members go away.
FakeService::~FakeService() { stop(); }

// Returns once the listeners are up or setup has failed, so the host functions give usable ports
// right after a true result. A running service is stopped first and comes back on newly chosen
// ports; accounts, answers, faults and recorded requests carry over. On failure the thread is
// joined and removed, and error, which may be null, receives the reason.
bool FakeService::start(const TestCertificates &certificates, QString *error)
{
    stop();
    // Load the TLS backend here: first use from the server thread trips over
    // the application object living in another thread.
    QSslSocket::supportsSsl();
    m_thread = std::make_unique<FakeServiceThread>(this, certificates);
    m_thread->start();
    m_thread->ready.acquire();
    if (!m_thread->error.isEmpty()) {
        if (error)
            *error = m_thread->error;
        m_thread->wait();
        m_thread.reset();
        return false;
    }
    return true;
}

// Ends the event loop and waits for run() to finish; calling it when nothing runs does nothing. It
// must not hold m_mutex while waiting, because a request in progress may need that lock to
// complete.
void FakeService::stop()
{
    if (!m_thread)
        return;
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
}

static QString local(quint16 port) { return QStringLiteral("127.0.0.1:%1").arg(port); }

QString FakeService::host() const { return m_thread ? local(m_thread->mainPort) : QString(); }
QString FakeService::otherAuthorityHost() const { return m_thread ? local(m_thread->otherPort) : QString(); }
QString FakeService::wrongNameHost() const { return m_thread ? local(m_thread->wrongNamePort) : QString(); }
QString FakeService::siteAddress() const
{
    // Carries an explicit http scheme because the probe listener has no TLS.
    return m_thread ? QStringLiteral("http://") + local(m_thread->probePort) : QString();
}

// With no accounts, defaultAnswer() accepts any credentials. The first one added turns the check
// on for everybody.
void FakeService::addAccount(const QString &username, const QString &password)
{
    QMutexLocker lock(&m_mutex);
    m_accounts.insert(username, password);
}

void FakeService::setAnswer(const QString &method, const QString &text)
{
    QMutexLocker lock(&m_mutex);
    m_answers.insert(method, text);
}

// Sets the answer for one recipient of a method. It wins over setAnswer(), so sending to one
// number can fail while the others succeed.
void FakeService::setNumberAnswer(const QString &method, const QString &number, const QString &text)
{
    QMutexLocker lock(&m_mutex);
    m_numberAnswers[method].insert(number, text);
}

// Applies to every method without an entry from setMethodFault(). The delay is used by SlowAnswer
// and CloseWhenIdle.
void FakeService::setFault(Fault fault, int delayMs)
{
    QMutexLocker lock(&m_mutex);
    m_fault = fault;
    m_delayMs = delayMs;
}

// Overrides the general fault for one method; setting None here keeps that method working while
// the rest fail. It has no delay of its own: answerFor() uses the one from setFault().
void FakeService::setMethodFault(const QString &method, Fault fault)
{
    QMutexLocker lock(&m_mutex);
    m_methodFaults.insert(method, fault);
}

// Switches the general fault to RawBody under the same lock, so no request can see the new fault
// with the old body.
void FakeService::setRawBody(const QByteArray &body)
{
    QMutexLocker lock(&m_mutex);
    m_fault = Fault::RawBody;
    m_rawBody = body;
}

// Clears all configured behaviour and the recorded requests in one locked step. The listeners and
// their ports are left alone.
void FakeService::reset()
{
    QMutexLocker lock(&m_mutex);
    m_methodFaults.clear();
    m_rawBody.clear();
    m_accounts.clear();
    m_answers.clear();
    m_numberAnswers.clear();
    m_fault = Fault::None;
    m_delayMs = 0;
    m_requests.clear();
}

// Hands out a copy, so the caller can go through it while the worker records more.
QList<RecordedRequest> FakeService::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

// Gives a default-constructed request when nothing has been recorded.
RecordedRequest FakeService::lastRequest() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests.isEmpty() ? RecordedRequest() : m_requests.last();
}

void FakeService::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

void FakeService::record(const RecordedRequest &request)
{
    QMutexLocker lock(&m_mutex);
    m_requests.append(request);
}

// Gathers everything the handler needs under one lock and returns it by value, so the response is
// written without holding the mutex. The text comes from the answer for the number, else the
// answer for the method, else defaultAnswer(). The first two skip the credential check.
FakeService::Reply FakeService::answerFor(const RecordedRequest &request)
{
    QMutexLocker lock(&m_mutex);
    Reply reply;
    reply.fault = m_methodFaults.value(request.method, m_fault);
    reply.delayMs = m_delayMs;
    reply.raw = m_rawBody;
    // SendPhone names its recipient field differently from the other methods.
    const QString number = request.method == QLatin1String("SendPhone") ? request.value(QStringLiteral("DestNumber"))
                                                                        : request.value(QStringLiteral("Destinatario"));
    const auto perNumber = m_numberAnswers.constFind(request.method);
    if (perNumber != m_numberAnswers.constEnd() && perNumber->contains(number))
        reply.text = perNumber->value(number);
    else if (m_answers.contains(request.method))
        reply.text = m_answers.value(request.method);
    else
        reply.text = defaultAnswer(request);
    return reply;
}

// Called with m_mutex already held by answerFor(), so it reads m_accounts directly and must not
// lock again.
QString FakeService::defaultAnswer(const RecordedRequest &request) const
{
    const QString &m = request.method;
    // The credential fields are capitalised only in the Wrapper.SendMessages namespace; SendPhone,
    // under Taliro, uses the lower-case names.
    const bool upper = request.ns == QLatin1String("Wrapper.SendMessages");
    const QString user = request.value(upper ? QStringLiteral("Username") : QStringLiteral("username"));
    const QString password = request.value(upper ? QStringLiteral("Password") : QStringLiteral("password"));
    const bool takesCredentials = m != QLatin1String("GetClientVersion") && m != QLatin1String("GetInstallFile");
    // An unknown user and a wrong password get the same answer. SendPhone reports it in words, the
    // other methods as a code.
    if (takesCredentials && !m_accounts.isEmpty()
        && (!m_accounts.contains(user) || m_accounts.value(user) != password)) {
        return m == QLatin1String("SendPhone") ? QStringLiteral("KO - Username o password errati")
                                               : QStringLiteral("KO - 280");
    }
    if (m == QLatin1String("GetAdminData"))
        return QStringLiteral("Calvento Demo;Via Roma 1;00100;Roma;RM;Italia");
    if (m == QLatin1String("CheckCredit"))
        return QStringLiteral("OK - 25,50");
    if (m == QLatin1String("GetClientVersion"))
        return QStringLiteral("1.0.0");
    if (m == QLatin1String("GetInstallFile"))
        return m_defaultInstaller;
    // The text holds a backslash followed by n as two characters, not a line break. Passing both
    // values to one arg() call fills them in a single pass, so a "%2" inside the amount is not
    // replaced. An amount of 50 gives "Importo: 50 Euro".
    if (m == QLatin1String("Purchase"))
        return QStringLiteral("OK - Ordine n. 1001\\nImporto: %1 Euro\\nPagamento: %2")
            .arg(request.value(QStringLiteral("CreditPurchased")), request.value(QStringLiteral("PaymentType")));
    return QStringLiteral("OK");
}
