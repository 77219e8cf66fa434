#pragma once

#include "common/Result.h"
#include "service/ServiceFailure.h"
#include "service/SoapParameter.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QXmlStreamReader>

#include <memory>

// SOAP 1.1 envelopes of the web methods: the request body, and the answer
// read back from a response body.
namespace SoapEnvelope {

inline constexpr const char *soapNamespace = "http://schemas.xmlsoap.org/soap/envelope/";

// Deeper than any answer of the service nests (envelope, body, response,
// result): a deeper one is refused before it can cost anything.
inline constexpr int MaxDepth = 16;

// UTF-8 request: one element named after the method in the endpoint's
// namespace, one child per parameter in the given order, no encoding style.
// When a parameter is secret, no partial copy of the text is left behind in
// freed memory: the caller wipes the returned bytes once sent.
QByteArray request(const QString &ns, const QString &method, const QList<SoapParameter> &parameters);

// The text of the method's result: the element `method`Result inside
// `method`Response, both in the namespace `ns`. A Fault of the envelope's
// namespace, a missing, doubled or nil result, a result holding elements,
// nesting deeper than MaxDepth and a body that is not well-formed XML are
// failures.
Result<QString> answer(const QByteArray &body, const QString &ns, const QString &method,
                       ServiceFailure *failure = nullptr);

// Takes a result's text piece by piece as it arrives, instead of collecting it.
class ResultSink {
public:
    virtual ~ResultSink() = default;
    // False refuses the text: the answer's reading stops there.
    virtual bool take(QByteArrayView text) = 0;
};

// The same reading as answer(), fed with the body's bytes as they arrive.
// With a sink, the result's text goes to it (UTF-8, references resolved) and
// only the rest of the envelope is held: at most `markupLimit` bytes of it.
// The text up to its first reference or markup never passes through the XML
// reader, so the sink must refuse what is not a valid text for it.
class AnswerReader {
public:
    AnswerReader(const QString &ns, const QString &method, ResultSink *sink, qint64 markupLimit);
    ~AnswerReader();
    AnswerReader(const AnswerReader &) = delete;
    AnswerReader &operator=(const AnswerReader &) = delete;

    // False once the answer is refused (finish() then says why).
    bool feed(QByteArrayView bytes);
    // The whole answer: its text (empty with a sink) or the failure.
    Result<QString> finish(ServiceFailure *failure);
    // The sink refused the text.
    bool sinkRefused() const;
    // The envelope around the result passed `markupLimit`.
    bool markupTooLarge() const;

    struct Walker;

private:
    QXmlStreamReader m_xml;
    std::unique_ptr<Walker> m_walker;
    ResultSink *m_sink;
    qint64 m_markupLimit;
    qint64 m_markupBytes = 0;
    bool m_inText = false;
    bool m_markupTooLarge = false;
};

} // namespace SoapEnvelope
