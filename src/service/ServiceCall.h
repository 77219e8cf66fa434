#pragma once

#include "common/Result.h"
#include "service/ServiceEndpoint.h"
#include "service/ServiceFailure.h"
#include "service/SoapEnvelope.h"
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
// Within a ServiceSession the call goes over the session's kept connection;
// otherwise over a connection of its own.
//
// Synchronous: runs a local event loop until the answer or a failure. While it
// runs the program's windows repaint but drop user input (InputBlocker).
//
// Returns the text of the method's result element. A transport error,
// time-out, redirect, HTTP error status, SOAP Fault, missing or nil result,
// malformed XML, an answer longer than MaxAnswerBytes (aborted as it arrives)
// and memory running out while it is read are failures with an Italian reason;
// `failure` tells which. The reason never holds a password or file contents.
// Only building the request may throw std::bad_alloc (a message's attachments
// too large for memory): nothing has been sent then.
Result<QString> ServiceCall(const ServiceEndpoint &endpoint, const QString &method,
                            const QList<SoapParameter> &parameters, ServiceFailure *failure = nullptr);

// The largest answer ServiceCall reads.
inline constexpr qint64 MaxAnswerBytes = 1024 * 1024;

// The same call for a result too large to hold twice: its text goes to `sink`
// as it arrives, never collected; the answer may be `maxAnswerBytes` long and
// the envelope around the text at most MaxAnswerBytes. A text the sink refuses
// fails the call (ServiceFailure::ResultRefused).
Status ServiceCallStreamed(const ServiceEndpoint &endpoint, const QString &method,
                           const QList<SoapParameter> &parameters, SoapEnvelope::ResultSink &sink,
                           qint64 maxAnswerBytes, ServiceFailure *failure = nullptr);

// The endpoint's URL on the configured host, or an empty URL when the host
// setting is empty or not a plain host[:port].
QUrl serviceUrl(const QString &path);

// Whether service/host holds a usable host, and what to tell the user when not.
bool serviceHostConfigured();
QString serviceHostMissingText();

// The TLS settings of every call: the peer and its host name verified against
// the system's authorities plus `extraAuthorities`.
QSslConfiguration serviceTlsConfiguration(const QList<QSslCertificate> &extraAuthorities);
