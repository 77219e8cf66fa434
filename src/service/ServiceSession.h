#pragma once

#include <memory>

class QNetworkAccessManager;

// While one lives, every web-service call of this thread goes through one
// kept network manager: one HTTPS connection (HTTP/1.1) carries the calls of
// a transmission walk, a login, a credit inquiry, a purchase or an upgrade,
// instead of a new connection and handshake per call. Still one request per
// call and one attempt: the request body cannot be rewound, so no layer can
// post it again on another connection. After a failed call the kept
// connection is dropped, so the next call starts on a fresh one.
//
// Scopes nest: an inner one uses the outer one's manager. Calls outside any
// scope get a manager of their own, closed with the call.
class ServiceSession {
public:
    ServiceSession();
    ~ServiceSession();
    ServiceSession(const ServiceSession &) = delete;
    ServiceSession &operator=(const ServiceSession &) = delete;

    // The manager of the outermost live scope of this thread, made at its
    // first call; nullptr outside any scope.
    static QNetworkAccessManager *manager();
    // Drops the kept connections after a failed call.
    static void callFailed();

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
};
