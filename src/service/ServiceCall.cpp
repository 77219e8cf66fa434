#include "service/ServiceCall.h"

#include "common/InputBlocker.h"
#include "common/Log.h"
#include "common/Settings.h"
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

namespace {

Result<QString> failed(ServiceFailure kind, ServiceFailure *out, const QString &reason)
{
    if (out)
        *out = kind;
    return Result<QString>::fail(reason);
}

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
class OneShotBody : public QIODevice {
public:
    explicit OneShotBody(QByteArray bytes) : m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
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
            m_bytes.clear(); // the envelope may be large: gone as soon as it is out
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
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

Result<QString> ServiceCall(const ServiceEndpoint &endpoint, const QString &method,
                            const QList<SoapParameter> &parameters, ServiceFailure *failure)
{
    if (failure)
        *failure = ServiceFailure::None;

    const QUrl url = serviceUrl(endpoint.path);
    if (url.isEmpty()) {
        Log::line(QStringLiteral("Servizio %1: host del servizio non configurato").arg(method));
        return failed(ServiceFailure::NoHost, failure, serviceHostMissingText());
    }
    for (const SoapParameter &p : parameters) {
        if (!p.isValid())
            return failed(ServiceFailure::BadRequest, failure,
                          QStringLiteral("Valore non valido per il parametro %1.").arg(p.name()));
    }
    Result<TrustedAuthorities> authorities = extraAuthorities();
    if (!authorities) {
        Log::line(QStringLiteral("Servizio %1: %2").arg(method, authorities.error()));
        return failed(ServiceFailure::Certificates, failure, authorities.error());
    }

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
    request.setRawHeader("SOAPAction", '"' + (endpoint.ns + u'/' + method).toUtf8() + '"');
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    // Built once per trusted set: a fresh configuration per call costs more
    // than the call itself on a kept connection.
    static QSslConfiguration tls;
    static QByteArray tlsFingerprint;
    static bool tlsReady = false;
    if (!tlsReady || tlsFingerprint != authorities.value().fingerprint) {
        tls = serviceTlsConfiguration(authorities.value().certificates);
        tlsFingerprint = authorities.value().fingerprint;
        tlsReady = true;
    }
    request.setSslConfiguration(tls);

    // A manager of its own per call: its one connection serves this call and
    // is closed with it, never kept for (or taken from) another call.
    QNetworkAccessManager manager;
    // HTTP/1.1 only: one request on one connection, nothing multiplexed.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    OneShotBody body(SoapEnvelope::request(endpoint.ns, method, parameters));
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    // Read from the device as it goes out, never copied to a buffer that
    // could be posted again.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    const qint64 timeoutMs = Settings::serviceTimeoutMs();

    InputBlocker blockInput;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QNetworkReply *reply = manager.post(request, &body);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    if (!reply->isFinished()) {
        // QTimer takes int milliseconds; the time-out is total, not per read.
        timer.start(int(qMin<qint64>(timeoutMs, std::numeric_limits<int>::max())));
        loop.exec();
    }
    reply->disconnect(&loop);
    if (timedOut) {
        reply->abort();
        delete reply;
        Log::line(QStringLiteral("Servizio %1: nessuna risposta entro %2 ms").arg(method).arg(timeoutMs));
        return failed(ServiceFailure::Timeout, failure, QStringLiteral("Il servizio non ha risposto in tempo."));
    }

    const QNetworkReply::NetworkError error = reply->error();
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.toInt();
    const QString errorText = reply->errorString();
    const QByteArray answerBody = reply->readAll();
    // Finished or aborted and out of its signals: gone now rather than piling
    // up until some later event loop gets round to it.
    delete reply;

    ServiceFailure kind = ServiceFailure::None;
    QString reason;
    if (statusAttribute.isValid() && status >= 300 && status < 400) {
        kind = ServiceFailure::Redirect;
        reason = QStringLiteral("Il servizio ha risposto con un reindirizzamento (HTTP %1).").arg(status);
    } else if (!statusAttribute.isValid() || error == QNetworkReply::SslHandshakeFailedError) {
        kind = error == QNetworkReply::SslHandshakeFailedError ? ServiceFailure::Tls : ServiceFailure::Transport;
        reason = QStringLiteral("Impossibile contattare il servizio: %1").arg(errorText);
    } else if (status == 500 && !answerBody.isEmpty()) {
        // ASMX answers a Fault with status 500: read it for its reason.
        ServiceFailure parsed = ServiceFailure::None;
        Result<QString> r = SoapEnvelope::answer(answerBody, &parsed);
        kind = parsed == ServiceFailure::SoapFault ? ServiceFailure::SoapFault : ServiceFailure::HttpStatus;
        reason = kind == ServiceFailure::SoapFault
                     ? r.error()
                     : QStringLiteral("Il servizio ha risposto con l'errore HTTP %1.").arg(status);
    } else if (status < 200 || status >= 300) {
        kind = ServiceFailure::HttpStatus;
        reason = QStringLiteral("Il servizio ha risposto con l'errore HTTP %1.").arg(status);
    } else if (error != QNetworkReply::NoError) {
        kind = ServiceFailure::Transport;
        reason = QStringLiteral("Impossibile contattare il servizio: %1").arg(errorText);
    } else {
        ServiceFailure parsed = ServiceFailure::None;
        Result<QString> r = SoapEnvelope::answer(answerBody, &parsed);
        if (r)
            return r;
        kind = parsed;
        reason = r.error();
    }

    reason = scrubbed(reason, parameters);
    Log::line(QStringLiteral("Servizio %1: chiamata fallita (%2)").arg(method, reason));
    return failed(kind, failure, reason);
}
