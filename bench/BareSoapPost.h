#pragma once

// The baseline of the service benchmarks: plain QNetworkAccessManager posts of
// ready-made SOAP bodies, with only a look for "OK" in the answer.

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QString>

inline QNetworkRequest bareSoapRequest(const QString &host, const QString &path, const QByteArray &soapAction,
                                       const QString &caFile)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(caFile);
    QNetworkRequest request(QUrl(QStringLiteral("https://") + host + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
    request.setRawHeader("SOAPAction", soapAction);
    request.setSslConfiguration(tls);
    return request;
}

// Posts one body and waits for the answer; true when it came and holds "OK".
inline bool barePostAnsweredOk(QNetworkAccessManager &manager, const QNetworkRequest &request, const QByteArray &body)
{
    QNetworkReply *reply = manager.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    const bool ok = reply->error() == QNetworkReply::NoError && reply->readAll().contains("OK");
    delete reply;
    return ok;
}
