#include "service/ServiceCall.h"

#include "common/Log.h"
#include "common/Settings.h"
#include "common/InputBlocker.h"
#include "service/SoapEnvelope.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>
#include <QTimer>

#include <optional>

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

// One manager for the user-interface thread, so consecutive calls reuse the
// verified connection instead of a new handshake per call. Cookies are never
// stored or sent (see the request attributes).
QNetworkAccessManager *g_manager = nullptr;

void dropSharedManager()
{
    delete g_manager;
    g_manager = nullptr;
}

QNetworkAccessManager *sharedManager()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    if (!g_manager) {
        g_manager = new QNetworkAccessManager;
        // Gone while the application object still exists, so its sockets close cleanly.
        qAddPostRoutine(dropSharedManager);
    }
    return g_manager;
}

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
    if (!cached.certificates.isEmpty() && file == cachedFile && info.exists()
        && info.lastModified() == cachedModified && info.size() == cachedSize)
        return Result<TrustedAuthorities>::ok(cached);

    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return Result<TrustedAuthorities>::fail(QStringLiteral("Impossibile leggere i certificati di %1.").arg(file));
    const QByteArray pem = in.readAll();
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

bool serviceHostConfigured()
{
    return !serviceUrl(QStringLiteral("/")).isEmpty();
}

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
            return failed(ServiceFailure::BadRequest, failure, QStringLiteral("Valore non valido per il parametro %1.").arg(p.name()));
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

    // Off the user-interface thread a call brings its own manager; made only then,
    // as building one costs a good part of a call on a kept connection.
    std::optional<QNetworkAccessManager> ownManager;
    QNetworkAccessManager *manager = sharedManager();
    if (manager) {
        // Kept connections were verified against the trusted set of their day.
        static QByteArray lastFingerprint;
        if (authorities.value().fingerprint != lastFingerprint) {
            manager->clearConnectionCache();
            lastFingerprint = authorities.value().fingerprint;
        }
    } else {
        manager = &ownManager.emplace();
    }

    const QByteArray body = SoapEnvelope::request(endpoint.ns, method, parameters);
    const qint64 timeoutMs = Settings::serviceTimeoutMs();

    InputBlocker blockInput;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QNetworkReply *reply = manager->post(request, body);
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
        reason = kind == ServiceFailure::SoapFault ? r.error() : QStringLiteral("Il servizio ha risposto con l'errore HTTP %1.").arg(status);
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
