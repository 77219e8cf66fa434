#include "service/SoapEnvelope.h"

#include <QStringEncoder>
#include <QXmlStreamWriter>

namespace {

constexpr const char *xsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";

Result<QString> failed(ServiceFailure kind, ServiceFailure *out, const QString &reason)
{
    if (out)
        *out = kind;
    return Result<QString>::fail(reason);
}

// UTF-8 of `text` appended in place: no encoded copy of its own.
void appendUtf8(QByteArray &out, QStringView text)
{
    if (text.isEmpty())
        return;
    QStringEncoder encoder(QStringEncoder::Utf8);
    const qsizetype at = out.size();
    out.resize(at + encoder.requiredSpace(text.size()));
    char *end = encoder.appendToBuffer(out.data() + at, text);
    out.truncate(end - out.constData());
}

// A secret's text escaped straight into the envelope, never into a text of
// its own that would be freed unwiped.
void appendEscaped(QByteArray &out, QStringView text)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const char *replacement = c == u'&'    ? "&amp;"
                                  : c == u'<'  ? "&lt;"
                                  : c == u'>'  ? "&gt;"
                                  : c == u'\r' ? "&#13;"
                                               : nullptr;
        if (!replacement)
            continue;
        appendUtf8(out, text.mid(from, i - from));
        out += replacement;
        from = i + 1;
    }
    appendUtf8(out, text.mid(from));
}

} // namespace

QByteArray SoapEnvelope::request(const QString &ns, const QString &method, const QList<SoapParameter> &parameters)
{
    // Written as text and encoded once: the writer's own encoding of every
    // small piece costs more than the whole conversion. Byte arrays and
    // secrets are left out of the text (their element stays open there) and
    // go straight into the encoded envelope: no UTF-16 copy of a large file,
    // no copy of a password but the envelope itself.
    QString text;
    struct Splice {
        qsizetype at; // in text positions
        const SoapParameter *parameter;
    };
    QList<Splice> splices;
    QXmlStreamWriter xml(&text);
    xml.writeNamespace(QString::fromLatin1(soapNamespace), QStringLiteral("soap"));
    xml.writeNamespace(QString::fromLatin1(xsiNamespace), QStringLiteral("xsi"));
    xml.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema"), QStringLiteral("xsd"));
    xml.writeStartElement(QString::fromLatin1(soapNamespace), QStringLiteral("Envelope"));
    xml.writeStartElement(QString::fromLatin1(soapNamespace), QStringLiteral("Body"));
    xml.writeStartElement(method);
    xml.writeDefaultNamespace(ns);
    qint64 splicedSize = 0;
    for (const SoapParameter &p : parameters) {
        xml.writeStartElement(p.name());
        if (p.isBytes() || p.isSecret()) {
            xml.writeCharacters(QString()); // closes the start tag: the value follows it
            splices.append({text.size(), &p});
            splicedSize += p.isBytes() ? (p.rawBytes().size() + 2) / 3 * 4 : p.wireText().size() * 6;
            xml.writeEndElement();
            continue;
        }
        if (!p.wireText().contains(u'\r')) {
            xml.writeCharacters(p.wireText());
            xml.writeEndElement();
            continue;
        }
        // A literal CR would reach the service as LF (XML line-end handling):
        // write it as a character reference so multi-line texts arrive intact.
        const QStringList lines = p.wireText().split(u'\r');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                xml.writeEntityReference(QStringLiteral("#13"));
            if (!lines[i].isEmpty())
                xml.writeCharacters(lines[i]);
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();

    static const QByteArray declaration = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    QByteArray out;
    // Sized once: growing it would leave pieces of a secret in freed memory.
    out.reserve(declaration.size() + text.size() * 3 + splicedSize);
    out += declaration;
    qsizetype from = 0;
    for (const Splice &splice : splices) {
        appendUtf8(out, QStringView(text).mid(from, splice.at - from));
        from = splice.at;
        if (!splice.parameter->isBytes()) {
            appendEscaped(out, splice.parameter->wireText());
            continue;
        }
        // Whole groups of three bytes per piece, so the pieces join into one Base64 text.
        constexpr qsizetype Piece = 3 * 64 * 1024;
        const QByteArray &bytes = splice.parameter->rawBytes();
        for (qsizetype at = 0; at < bytes.size(); at += Piece)
            out += QByteArray::fromRawData(bytes.constData() + at, qMin(Piece, bytes.size() - at)).toBase64();
    }
    appendUtf8(out, QStringView(text).mid(from));
    return out;
}

// What the answer's reader makes of each element, by where it stands.
struct SoapEnvelope::AnswerReader::Walker {
    enum class Role : quint8 { Envelope, Body, Response, Result, Fault, FaultString, Other };

    Walker(const QString &methodNs, const QString &method, ResultSink *resultSink)
        : soapNs(QString::fromLatin1(soapNamespace)), ns(methodNs), responseName(method + QLatin1String("Response")),
          resultName(method + QLatin1String("Result")), sink(resultSink)
    { }

    const QString soapNs;
    const QString ns;
    const QString responseName;
    const QString resultName;
    ResultSink *sink;

    Role roles[MaxDepth];
    int depth = 0;
    bool sawBody = false;
    bool sawResponse = false;
    bool sawResult = false;
    bool fault = false;
    bool nil = false;
    bool justOpenedResult = false; // the last token read was the result's start tag
    bool sinkRefused = false;
    bool ended = false; // the document is read whole
    QString text;
    QString faultText;
    ServiceFailure refusal = ServiceFailure::None;
    QString refusalText;

    bool refuse(ServiceFailure kind, const QString &why)
    {
        refusal = kind;
        refusalText = why;
        return false;
    }

    bool open(const QXmlStreamReader &xml)
    {
        if (depth >= MaxDepth)
            return refuse(ServiceFailure::BadXml, QStringLiteral("La risposta è annidata troppo in profondità."));
        const QStringView name = xml.name();
        const QStringView uri = xml.namespaceUri();
        Role role = Role::Other;
        if (depth == 0) {
            if (name != QLatin1String("Envelope") || uri != soapNs)
                return refuse(ServiceFailure::BadXml, QStringLiteral("La risposta non è una busta SOAP."));
            role = Role::Envelope;
        } else {
            switch (roles[depth - 1]) {
            case Role::Envelope:
                if (!sawBody && name == QLatin1String("Body") && uri == soapNs) {
                    role = Role::Body;
                    sawBody = true;
                }
                break;
            case Role::Body:
                if (name == QLatin1String("Fault") && uri == soapNs) {
                    role = Role::Fault;
                    fault = true;
                } else if (name == responseName && uri == ns) {
                    if (sawResponse)
                        return refuse(ServiceFailure::BadXml,
                                      QStringLiteral("La risposta contiene più di un risultato."));
                    role = Role::Response;
                    sawResponse = true;
                }
                break;
            case Role::Response:
                if (name == resultName && uri == ns) {
                    // Two results could only be read by picking one: neither is the answer.
                    if (sawResult)
                        return refuse(ServiceFailure::BadXml,
                                      QStringLiteral("La risposta contiene più di un risultato."));
                    role = Role::Result;
                    sawResult = true;
                    const QStringView n
                        = xml.attributes().value(QString::fromLatin1(xsiNamespace), QStringLiteral("nil"));
                    nil = n == QLatin1String("true") || n == QLatin1String("1");
                }
                break;
            case Role::Fault:
                if (name == QLatin1String("faultstring"))
                    role = Role::FaultString;
                break;
            case Role::Result:
            case Role::FaultString:
                return refuse(ServiceFailure::BadXml,
                              QStringLiteral("La risposta contiene elementi dentro un valore."));
            case Role::Other:
                break;
            }
        }
        roles[depth++] = role;
        justOpenedResult = role == Role::Result;
        return true;
    }

    bool characters(const QXmlStreamReader &xml)
    {
        if (depth == 0)
            return true;
        if (roles[depth - 1] == Role::Result) {
            if (!sink) {
                text += xml.text();
            } else if (!sink->take(xml.text().toUtf8())) {
                sinkRefused = true;
                return refuse(ServiceFailure::BadXml, QString());
            }
        } else if (roles[depth - 1] == Role::FaultString && faultText.size() < 2000) {
            faultText += xml.text().left(2000 - faultText.size());
        }
        return true;
    }

    // Every token the reader holds; false once the answer is refused or broken.
    bool pump(QXmlStreamReader &xml)
    {
        while (!ended) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token != QXmlStreamReader::StartElement && token != QXmlStreamReader::Invalid)
                justOpenedResult = false;
            switch (token) {
            case QXmlStreamReader::StartElement:
                if (!open(xml))
                    return false;
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            case QXmlStreamReader::Characters:
                if (!characters(xml))
                    return false;
                break;
            case QXmlStreamReader::DTD:
                // A SOAP message has none; its entities are not ours to expand.
                return refuse(ServiceFailure::BadXml, QStringLiteral("La risposta contiene una DTD."));
            case QXmlStreamReader::EndDocument:
                ended = true;
                return true;
            case QXmlStreamReader::Invalid:
                if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                    return true; // more to come, or finish() says it is cut
                return refuse(ServiceFailure::BadXml,
                              QStringLiteral("Risposta non leggibile: %1").arg(xml.errorString()));
            default:
                break;
            }
        }
        return true;
    }

    Result<QString> finish(const QXmlStreamReader &xml, ServiceFailure *failure)
    {
        if (refusal != ServiceFailure::None)
            return failed(refusal, failure, refusalText);
        if (xml.hasError())
            return failed(ServiceFailure::BadXml, failure,
                          QStringLiteral("Risposta non leggibile: %1").arg(xml.errorString()));
        if (!sawBody)
            return failed(ServiceFailure::MissingResult, failure, QStringLiteral("La risposta non ha corpo SOAP."));
        if (fault)
            return failed(ServiceFailure::SoapFault, failure,
                          QStringLiteral("Errore SOAP del servizio: %1").arg(faultText.trimmed()));
        if (!sawResult)
            return failed(ServiceFailure::MissingResult, failure,
                          QStringLiteral("La risposta non contiene il risultato."));
        if (nil)
            return failed(ServiceFailure::MissingResult, failure,
                          QStringLiteral("Il risultato della risposta è nullo."));
        if (failure)
            *failure = ServiceFailure::None;
        return Result<QString>::ok(std::move(text));
    }
};

Result<QString> SoapEnvelope::answer(const QByteArray &body, const QString &ns, const QString &method,
                                     ServiceFailure *failure)
{
    // One reader per thread, cleared for each answer: setting a reader up
    // costs a fifth of reading a whole answer.
    thread_local QXmlStreamReader xml;
    xml.clear();
    xml.addData(body);
    AnswerReader::Walker walker(ns, method, nullptr);
    walker.pump(xml);
    const Result<QString> r = walker.finish(xml, failure);
    xml.clear();
    return r;
}

SoapEnvelope::AnswerReader::AnswerReader(const QString &ns, const QString &method, ResultSink *sink, qint64 markupLimit)
    : m_walker(std::make_unique<Walker>(ns, method, sink)), m_sink(sink), m_markupLimit(markupLimit)
{ }

SoapEnvelope::AnswerReader::~AnswerReader() = default;

bool SoapEnvelope::AnswerReader::sinkRefused() const { return m_walker->sinkRefused; }

bool SoapEnvelope::AnswerReader::markupTooLarge() const { return m_markupTooLarge; }

bool SoapEnvelope::AnswerReader::feed(QByteArrayView bytes)
{
    if (m_walker->refusal != ServiceFailure::None || m_markupTooLarge)
        return false;
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        if (m_walker->ended) {
            // After the envelope only blanks may follow.
            for (char c : QByteArrayView(data, left)) {
                if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
                    return m_walker->refuse(ServiceFailure::BadXml,
                                            QStringLiteral("Risposta non leggibile: testo dopo la fine della busta."));
            }
            return true;
        }
        if (m_inText) {
            // The result's text, up to the next markup or reference, goes to
            // the sink as it is: the XML reader never holds it. From a
            // reference on, the reader resolves the rest of the text.
            const char *markup = data;
            const char *end = data + left;
            while (markup < end && *markup != '<' && *markup != '&')
                ++markup;
            const qsizetype n = markup - data;
            if (n > 0 && !m_sink->take(QByteArrayView(data, n))) {
                m_walker->sinkRefused = true;
                m_walker->refuse(ServiceFailure::BadXml, QString());
                return false;
            }
            data += n;
            left -= n;
            if (markup < end)
                m_inText = false;
            continue;
        }
        // Markup is fed up to each '>', so the reader stops right after the
        // result's start tag and its text can be taken away from it.
        const char *close = m_sink ? static_cast<const char *>(memchr(data, '>', size_t(left))) : nullptr;
        const qsizetype n = close ? close - data + 1 : left;
        m_markupBytes += n;
        if (m_markupBytes > m_markupLimit) {
            m_markupTooLarge = true;
            return false;
        }
        m_xml.addData(QByteArray(data, n));
        data += n;
        left -= n;
        if (!m_walker->pump(m_xml))
            return false;
        if (m_sink && m_walker->justOpenedResult) {
            m_inText = true;
            m_walker->justOpenedResult = false;
        }
    }
    return true;
}

Result<QString> SoapEnvelope::AnswerReader::finish(ServiceFailure *failure)
{
    if (m_walker->refusal == ServiceFailure::None && !m_markupTooLarge)
        m_walker->pump(m_xml); // nothing fed at all is a broken answer too
    return m_walker->finish(m_xml, failure);
}
