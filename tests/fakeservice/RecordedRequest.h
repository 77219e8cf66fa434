#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// One request as the test service received it.
struct RecordedRequest {
    QString path;
    QString httpMethod; // "POST", "GET", ...
    QString query; // the URL's query, empty when it has none
    QString soapAction; // header value as sent, quotes included
    QString contentType;
    QString method; // local name of the body's first element
    QString ns; // its namespace
    QList<QPair<QString, QString>> parameters; // child elements in order: name, text
    QByteArray filesData; // FilesData decoded from base64
    QByteArray body;
    quint16 clientPort = 0; // the client's end of the connection it came on

    QStringList names() const
    {
        QStringList out;
        for (const auto &p : parameters)
            out << p.first;
        return out;
    }
    QString value(const QString &name) const
    {
        for (const auto &p : parameters)
            if (p.first == name)
                return p.second;
        return QString();
    }
};
