#include "service/IsOnline.h"

#include "common/InputBlocker.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

constexpr int kProbeTimeoutMs = 10000;

// The system proxy for this probe only, leaving the application-wide
// proxy choice to whoever owns it.
class SystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        return QNetworkProxyFactory::systemProxyForQuery(query);
    }
};

bool hasStatus(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

} // namespace

bool IsOnline() { return IsOnline(siteUrl(), kProbeTimeoutMs); }

bool IsOnline(const QUrl &url, int timeoutMs)
{
    if (!url.isValid() || url.isEmpty())
        return false;

    QNetworkAccessManager manager;
    manager.setProxyFactory(new SystemProxyFactory);

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Calvento Revo"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool answered = false;

    // The status line is all we need; the body is never waited for.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        if (hasStatus(reply)) {
            answered = true;
            loop.quit();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);

    if (!reply->isFinished()) {
        // The windows repaint while the probe waits, but what the user does
        // meanwhile is dropped, not held back to start something afterwards.
        InputBlocker blocker;
        timer.start(timeoutMs);
        loop.exec();
    }
    answered = answered || hasStatus(reply);

    reply->disconnect();
    reply->abort();
    delete reply;
    return answered;
}
