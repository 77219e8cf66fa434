#pragma once

#include "common/Result.h"
#include "service/ServiceEndpoint.h"
#include "service/ServiceFailure.h"
#include "service/SoapParameter.h"

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

// The one way the program calls a web method: SOAP 1.1 POST over HTTPS to
// "https://" + service/host + endpoint path, SOAPAction namespace + "/" +
// method, one attempt, total time-out service/timeoutMs. The server's
// certificate and host name are verified; extra authorities come only from
// service/caCertificates; redirects are not followed.
//
// Synchronous: runs a local event loop until the answer or a failure. While it
// runs the program's windows repaint but drop user input (InputBlocker).
//
// Returns the text of the first result element. A transport error, time-out,
// redirect, HTTP error status, SOAP Fault, missing or nil result and malformed
// XML are failures with an Italian reason; `failure` tells which.
// The reason never holds a password or file contents.
Result<QString> ServiceCall(const ServiceEndpoint &endpoint, const QString &method,
                            const QList<SoapParameter> &parameters, ServiceFailure *failure = nullptr);

// The endpoint's URL on the configured host, or an empty URL when the host
// setting is empty or not a plain host[:port].
QUrl serviceUrl(const QString &path);

// Whether service/host holds a usable host, and what to tell the user when not.
bool serviceHostConfigured();
QString serviceHostMissingText();

// The TLS settings of every call: the peer and its host name verified against
// the system's authorities plus `extraAuthorities`.
QSslConfiguration serviceTlsConfiguration(const QList<QSslCertificate> &extraAuthorities);
