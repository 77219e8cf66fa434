#pragma once

#include "common/Result.h"
#include "service/ServiceFailure.h"
#include "service/SoapParameter.h"

#include <QByteArray>
#include <QList>
#include <QString>

// SOAP 1.1 envelopes of the web methods: the request body, and the answer
// read back from a response body.
namespace SoapEnvelope {

inline constexpr const char *soapNamespace = "http://schemas.xmlsoap.org/soap/envelope/";

// UTF-8 request: one element named after the method in the endpoint's
// namespace, one child per parameter in the given order, no encoding style.
QByteArray request(const QString &ns, const QString &method, const QList<SoapParameter> &parameters);

// The text of the first element inside the response element. A Fault, a
// missing or nil result, or a body that is not well-formed XML is a failure.
Result<QString> answer(const QByteArray &body, ServiceFailure *failure = nullptr);

} // namespace SoapEnvelope
