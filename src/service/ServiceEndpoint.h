#pragma once

#include <QString>

// One of the service's web services: its path on the web-service host and the
// namespace its envelopes are written in.
struct ServiceEndpoint {
    QString path;
    QString ns;

    static ServiceEndpoint users()
    {
        return {QStringLiteral("/talirowrapper/users.asmx"), QStringLiteral("Wrapper.Users")};
    }
    static ServiceEndpoint credit()
    {
        return {QStringLiteral("/talirowrapper/credit.asmx"), QStringLiteral("Wrapper.Credit")};
    }
    // Two different services: note folder, case of the file name and namespace.
    static ServiceEndpoint sendMessages()
    {
        return {QStringLiteral("/talirowrapper/sendmessages.asmx"), QStringLiteral("Wrapper.SendMessages")};
    }
    static ServiceEndpoint phone()
    {
        return {QStringLiteral("/webservices/SendMessages.asmx"), QStringLiteral("Taliro")};
    }
};
