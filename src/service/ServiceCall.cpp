#include "service/ServiceCall.h"

#include "common/InputBlocker.h"
#include "common/Log.h"
#include "common/Settings.h"
#include "common/Wipe.h"
#include "service/ServiceSession.h"
#include "service/SoapEnvelope.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>
#include <QTimer>

#include <cstring>
#include <functional>
#include <new>
#include <optional>

namespace {

// A failure reason may quote the server; it never carries what we sent secretly.
QString scrubbed(QString text, const QList<SoapParameter> &parameters)
{
    for (const SoapParameter &p : parameters) {
        if (p.isSecret() && p.wireText().size() >= 3)
            text.replace(p.wireText(), QStringLiteral("***"));
    }
    return text;
}

// The request body handed over once: it cannot be rewound, so no layer under
// the call can post it a second time (a resend after a dropped connection
// becomes a failure of the call instead of a second delivery).
//
// An envelope carrying a secret is wiped as soon as it is out, and at the
// latest with the body.
class OneShotBody : public QIODevice {
public:
    OneShotBody(QByteArray bytes, bool secret) : m_bytes(std::move(bytes)), m_secret(secret)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~OneShotBody() override { release(); }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    bool seek(qint64) override { return false; }
    qint64 size() const override { return m_bytes.size(); }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_read + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return m_read >= m_bytes.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin(maxSize, qint64(m_bytes.size()) - m_read);
        if (n <= 0)
            return m_read >= m_bytes.size() ? -1 : 0;
        memcpy(data, m_bytes.constData() + m_read, size_t(n));
        m_read += n;
        if (m_read >= m_bytes.size())
            release(); // the envelope may be large: gone as soon as it is out
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    void release()
    {
        if (m_secret)
            Wipe::bytes(m_bytes);
        else
            m_bytes.clear();
    }

    QByteArray m_bytes;
    bool m_secret;
    qint64 m_read = 0;
};

struct TrustedAuthorities {
    QList<QSslCertificate> certificates;
    QByteArray fingerprint; // identifies the set, to drop connections made under another one
};

Result<TrustedAuthorities> extraAuthorities()
{
    TrustedAuthorities result;
    const QString file = Settings::caCertificatesFile().trimmed();
    if (file.isEmpty())
        return Result<TrustedAuthorities>::ok(result);
    // Parsed again only when the file changes, not on every call.
    static QString cachedFile;
    static QDateTime cachedModified;
    static qint64 cachedSize = -1;
    static TrustedAuthorities cached;
    const QFileInfo info(file);
    if (!cached.certificates.isEmpty() && file == cachedFile && info.exists() && info.lastModified() == cachedModified
        && info.size() == cachedSize)
        return Result<TrustedAuthorities>::ok(cached);

    // Only a plain file of a sensible size: a device, a pipe or a huge file
    // named here would hang or exhaust the program at every call.
    constexpr qint64 MaxAuthoritiesBytes = 1024 * 1024;
    if (!info.isFile())
        return Result<TrustedAuthorities>::fail(
            QStringLiteral("Il file dei certificati %1 non è un file normale.").arg(file));
    if (info.size() > MaxAuthoritiesBytes)
        return Result<TrustedAuthorities>::fail(QStringLiteral("Il file dei certificati %1 supera 1 MB.").arg(file));
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return Result<TrustedAuthorities>::fail(QStringLiteral("Impossibile leggere i certificati di %1.").arg(file));
    const QByteArray pem = in.read(MaxAuthoritiesBytes + 1);
    if (pem.size() > MaxAuthoritiesBytes)
        return Result<TrustedAuthorities>::fail(QStringLiteral("Il file dei certificati %1 supera 1 MB.").arg(file));
    result.certificates = QSslCertificate::fromData(pem, QSsl::Pem);
    if (result.certificates.isEmpty())
        return Result<TrustedAuthorities>::fail(QStringLiteral("Nessun certificato valido in %1.").arg(file));
    result.fingerprint = QCryptographicHash::hash(pem, QCryptographicHash::Sha256);
    cachedFile = file;
    cachedModified = info.lastModified();
    cachedSize = info.size();
    cached = result;
    return Result<TrustedAuthorities>::ok(result);
}

} // namespace

QUrl serviceUrl(const QString &path)
{
    const QString host = Settings::serviceHost();
    if (host.isEmpty())
        return QUrl();
    // Only host[:port]: anything that would change the scheme, user or path is refused.
    for (QChar c : host) {
        if (c.isSpace() || c == u'/' || c == u'\\' || c == u'?' || c == u'#' || c == u'@')
            return QUrl();
    }
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setAuthority(host, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return QUrl();
    url.setPath(path, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

bool serviceHostConfigured() { return !serviceUrl(QStringLiteral("/")).isEmpty(); }

QString serviceHostMissingText()
{
    return QStringLiteral("Indirizzo del servizio non configurato: impostare service/host nel file ")
           + QDir::toNativeSeparators(Settings::userFile()) + QLatin1Char('.');
}

QSslConfiguration serviceTlsConfiguration(const QList<QSslCertificate> &extraAuthorities)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // Adding authorities to the default set stops the system's roots from
    // being loaded when needed: name them together, so extra means extra.
    if (!extraAuthorities.isEmpty())
        tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + extraAuthorities);
    return tls;
}

namespace {

// Our sentence for a transport failure; Qt's own text goes only to the log.
QString transportText(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Impossibile contattare il servizio: la connessione è stata rifiutata.");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("Impossibile contattare il servizio: la connessione è stata chiusa dal servizio.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Impossibile contattare il servizio: l'indirizzo del servizio non è stato trovato.");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("Il servizio non ha risposto in tempo.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral(
            "Impossibile contattare il servizio: la connessione sicura non è riuscita (certificato non verificato).");
    default:
        return QStringLiteral("Impossibile contattare il servizio: la connessione si è interrotta.");
    }
}

QString tooLargeText(qint64 limit)
{
    constexpr qint64 MB = 1024 * 1024;
    return QStringLiteral("La risposta del servizio supera il limite di %1 MB.").arg((limit + MB - 1) / MB);
}

QString outOfMemoryText() { return QStringLiteral("Memoria insufficiente per leggere la risposta del servizio."); }

// Everything a call needs before it posts anything, or why it cannot be made.
Result<QNetworkRequest> buildRequest(const ServiceEndpoint &endpoint, const QString &method,
                                     const QList<SoapParameter> &parameters, ServiceFailure *failure)
{
    using R = Result<QNetworkRequest>;
    const QUrl url = serviceUrl(endpoint.path);
    if (url.isEmpty()) {
        Log::line(QStringLiteral("Servizio %1: host del servizio non configurato").arg(method));
        *failure = ServiceFailure::NoHost;
        return R::fail(serviceHostMissingText());
    }
    for (const SoapParameter &p : parameters) {
        if (!p.isValid()) {
            *failure = ServiceFailure::BadRequest;
            return R::fail(QStringLiteral("Valore non valido per il parametro %1.").arg(p.name()));
        }
    }
    Result<TrustedAuthorities> authorities = extraAuthorities();
    if (!authorities) {
        Log::line(QStringLiteral("Servizio %1: %2").arg(method, authorities.error()));
        *failure = ServiceFailure::Certificates;
        return R::fail(authorities.error());
    }

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
    request.setRawHeader("SOAPAction", '"' + (endpoint.ns + u'/' + method).toUtf8() + '"');
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // HTTP/1.1 only: one request at a time on one connection, nothing multiplexed.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Read from the device as it goes out, never copied to a buffer that
    // could be posted again.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);

    // Built once per trusted set: a fresh configuration per call costs more
    // than the call itself on a kept connection. A connection made under
    // another set is not reused: the configuration differs.
    static QSslConfiguration tls;
    static QByteArray tlsFingerprint;
    static bool tlsReady = false;
    if (!tlsReady || tlsFingerprint != authorities.value().fingerprint) {
        tls = serviceTlsConfiguration(authorities.value().certificates);
        tlsFingerprint = authorities.value().fingerprint;
        tlsReady = true;
    }
    request.setSslConfiguration(tls);
    return R::ok(std::move(request));
}

// What came back of one post.
struct Arrival {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QVariant status;
    QString qtText;
    bool timedOut = false;
    bool tooLarge = false;
    bool outOfMemory = false;
    bool refused = false; // the taker of the bytes refused them
};

// Takes the body's bytes as they arrive, with the answer's HTTP status.
using Taker = std::function<bool(QByteArray bytes, int status)>;

// Posts once and waits for the whole answer, handing its bytes to `take` as
// they arrive and aborting as soon as more than `limit` have come.
//
// The time-out is total, not per read: it is what bounds a call, and so how
// long a claim on a queued row must be honoured after its last renewal
// (QueueClaims::staleAfterMs is this time-out plus a margin).
Arrival awaitReply(const QNetworkRequest &request, OneShotBody &body, qint64 limit, bool stream, const Taker &take)
{
    std::optional<QNetworkAccessManager> own;
    QNetworkAccessManager *manager = ServiceSession::manager();
    if (!manager) {
        // Outside a session a manager of its own: its one connection serves
        // this call and is closed with it.
        own.emplace();
        manager = &*own;
    }
    const qint64 timeoutMs = Settings::serviceTimeoutMs();

    Arrival arrival;
    InputBlocker blockInput;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QNetworkReply *reply = nullptr;
    if (stream) {
        // A large answer of a known length goes into one buffer of that
        // length, filled by the network thread and read from in pieces: no
        // copies pile up between the threads while the file is written.
        QNetworkRequest large = request;
        large.setAttribute(QNetworkRequest::MaximumDownloadBufferSizeAttribute, int(qMin<qint64>(limit, INT_MAX)));
        reply = manager->post(large, &body);
    } else {
        reply = manager->post(request, &body);
    }
    qint64 received = 0;
    bool stopped = false;
    const auto stop = [&] {
        stopped = true;
        loop.quit();
        reply->abort();
    };
    const auto drain = [&] {
        if (stopped)
            return;
        try {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > limit) {
                arrival.tooLarge = true; // announced: not waited for
                return stop();
            }
            for (qint64 available = reply->bytesAvailable(); available > 0; available = reply->bytesAvailable()) {
                if (received + available > limit) {
                    arrival.tooLarge = true;
                    return stop();
                }
                QByteArray chunk = stream ? reply->read(256 * 1024) : reply->readAll();
                if (chunk.isEmpty())
                    break;
                received += chunk.size();
                if (!take(std::move(chunk), status)) {
                    arrival.refused = true;
                    return stop();
                }
            }
        } catch (const std::bad_alloc &) {
            arrival.outOfMemory = true;
            stop();
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, drain);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        arrival.timedOut = true;
        loop.quit();
    });
    if (!reply->isFinished()) {
        // QTimer takes int milliseconds.
        timer.start(int(qMin<qint64>(timeoutMs, std::numeric_limits<int>::max())));
        loop.exec();
    }
    reply->disconnect(&loop);
    if (arrival.timedOut) {
        reply->abort();
        delete reply;
        return arrival;
    }
    drain();
    arrival.error = reply->error();
    arrival.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    arrival.qtText = reply->errorString();
    // Finished or aborted and out of its signals: gone now rather than piling
    // up until some later event loop gets round to it.
    delete reply;
    return arrival;
}

// What came of a post: the answer, or which failure and why (with Qt's own
// text for the log alone).
struct Verdict {
    std::optional<QString> answer;
    ServiceFailure kind = ServiceFailure::None;
    QString reason;
    QString qtText;
};

Verdict classify(const Arrival &arrival, qint64 limit, const SoapEnvelope::AnswerReader *reader,
                 const std::function<Result<QString>(ServiceFailure *)> &parsed)
{
    Verdict v;
    const int status = arrival.status.toInt();
    // Stopped by us at a refusal of what came: the reading says why.
    const QNetworkReply::NetworkError error = arrival.refused ? QNetworkReply::NoError : arrival.error;
    if (arrival.timedOut) {
        v.kind = ServiceFailure::Timeout;
        v.reason = QStringLiteral("Il servizio non ha risposto in tempo.");
        v.qtText = QStringLiteral("nessuna risposta entro %1 ms").arg(Settings::serviceTimeoutMs());
    } else if (arrival.outOfMemory) {
        v.kind = ServiceFailure::OutOfMemory;
        v.reason = outOfMemoryText();
    } else if (arrival.tooLarge || (reader && reader->markupTooLarge())) {
        v.kind = ServiceFailure::AnswerTooLarge;
        v.reason = tooLargeText(arrival.tooLarge ? limit : MaxAnswerBytes);
    } else if (arrival.refused && reader && reader->sinkRefused()) {
        v.kind = ServiceFailure::ResultRefused;
        v.reason = QStringLiteral("Il risultato della risposta non è valido.");
    } else if (arrival.status.isValid() && status >= 300 && status < 400) {
        v.kind = ServiceFailure::Redirect;
        v.reason = QStringLiteral("Il servizio ha risposto con un reindirizzamento (HTTP %1).").arg(status);
    } else if (!arrival.status.isValid() || error == QNetworkReply::SslHandshakeFailedError) {
        v.kind = error == QNetworkReply::SslHandshakeFailedError ? ServiceFailure::Tls
                 : error == QNetworkReply::TimeoutError          ? ServiceFailure::Timeout
                                                                 : ServiceFailure::Transport;
        v.reason = transportText(error);
        v.qtText = arrival.qtText;
    } else if (status == 500) {
        // ASMX answers a Fault with status 500: read it for its reason.
        ServiceFailure read = ServiceFailure::None;
        Result<QString> r = parsed(&read);
        v.kind = read == ServiceFailure::SoapFault ? ServiceFailure::SoapFault : ServiceFailure::HttpStatus;
        v.reason = v.kind == ServiceFailure::SoapFault
                       ? r.error()
                       : QStringLiteral("Il servizio ha risposto con l'errore HTTP %1.").arg(status);
    } else if (status < 200 || status >= 300) {
        v.kind = ServiceFailure::HttpStatus;
        v.reason = QStringLiteral("Il servizio ha risposto con l'errore HTTP %1.").arg(status);
    } else if (error != QNetworkReply::NoError) {
        v.kind = error == QNetworkReply::TimeoutError ? ServiceFailure::Timeout : ServiceFailure::Transport;
        v.reason = transportText(error);
        v.qtText = arrival.qtText;
    } else {
        Result<QString> r = parsed(&v.kind);
        if (r)
            v.answer = r.take();
        else
            v.reason = r.error();
    }
    return v;
}

// One call from its request to its outcome. With a sink the result's text
// goes there as it arrives; otherwise the answer is collected (at most
// `limit` bytes) and read once whole.
Result<QString> call(const ServiceEndpoint &endpoint, const QString &method, const QList<SoapParameter> &parameters,
                     qint64 limit, SoapEnvelope::ResultSink *sink, ServiceFailure *out)
{
    ServiceFailure ignored = ServiceFailure::None;
    ServiceFailure *failure = out ? out : &ignored;
    *failure = ServiceFailure::None;

    Result<QNetworkRequest> request = buildRequest(endpoint, method, parameters, failure);
    if (!request)
        return Result<QString>::fail(request.error());

    bool secret = false;
    for (const SoapParameter &p : parameters)
        secret = secret || (p.isSecret() && !p.isBytes());
    OneShotBody body(SoapEnvelope::request(endpoint.ns, method, parameters), secret);
    request.value().setHeader(QNetworkRequest::ContentLengthHeader, body.size());

    ServiceFailure kind = ServiceFailure::None;
    QString reason;
    QString qtText;
    try {
        // Answers of 2xx and of 500 (a Fault) are envelopes: read as they
        // come; any other status only counts its bytes.
        const auto isEnvelope = [](int status) { return (status >= 200 && status < 300) || status == 500; };
        QByteArray collected;
        std::optional<SoapEnvelope::AnswerReader> reader;
        if (sink)
            // Around the result's text the envelope holds at most what any other answer may.
            reader.emplace(endpoint.ns, method, sink, MaxAnswerBytes);
        const Taker take = [&](QByteArray bytes, int status) {
            if (!isEnvelope(status))
                return true;
            if (reader)
                return reader->feed(bytes); // a refused answer is not read on
            if (collected.isEmpty())
                collected = std::move(bytes);
            else
                collected += bytes;
            return true;
        };
        const Arrival arrival = awaitReply(request.value(), body, limit, sink != nullptr, take);
        const auto parsed = [&](ServiceFailure *f) {
            return reader ? reader->finish(f) : SoapEnvelope::answer(collected, endpoint.ns, method, f);
        };
        Verdict verdict = classify(arrival, limit, reader ? &*reader : nullptr, parsed);
        if (verdict.answer)
            return Result<QString>::ok(std::move(*verdict.answer));
        kind = verdict.kind;
        reason = verdict.reason;
        qtText = verdict.qtText;
    } catch (const std::bad_alloc &) {
        kind = ServiceFailure::OutOfMemory;
        reason = outOfMemoryText();
    }

    ServiceSession::callFailed();
    reason = scrubbed(reason, parameters);
    if (qtText.isEmpty())
        Log::line(QStringLiteral("Servizio %1: chiamata fallita (%2)").arg(method, reason));
    else
        Log::line(
            QStringLiteral("Servizio %1: chiamata fallita (%2; %3)").arg(method, reason, scrubbed(qtText, parameters)));
    *failure = kind;
    return Result<QString>::fail(reason);
}

} // namespace

Result<QString> ServiceCall(const ServiceEndpoint &endpoint, const QString &method,
                            const QList<SoapParameter> &parameters, ServiceFailure *failure)
{
    return call(endpoint, method, parameters, MaxAnswerBytes, nullptr, failure);
}

Status ServiceCallStreamed(const ServiceEndpoint &endpoint, const QString &method,
                           const QList<SoapParameter> &parameters, SoapEnvelope::ResultSink &sink,
                           qint64 maxAnswerBytes, ServiceFailure *failure)
{
    const Result<QString> r = call(endpoint, method, parameters, maxAnswerBytes, &sink, failure);
    return r ? Status::ok() : Status::fail(r.error());
}
