#include "service/SoapEnvelope.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

constexpr const char *xsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";

Result<QString> failed(ServiceFailure kind, ServiceFailure *out, const QString &reason)
{
    if (out)
        *out = kind;
    return Result<QString>::fail(reason);
}

// Reads the rest of the document so that a break after the result still
// counts as a malformed answer.
bool readToEnd(QXmlStreamReader &xml)
{
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError();
}

QString faultText(QXmlStreamReader &xml)
{
    QString text;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("faultstring"))
            text = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        else
            xml.skipCurrentElement();
    }
    return text;
}

} // namespace

QByteArray SoapEnvelope::request(const QString &ns, const QString &method, const QList<SoapParameter> &parameters)
{
    // Written as text and encoded once: the writer's own encoding of every
    // small piece costs more than the whole conversion. Byte arrays are left
    // out of the text (their element stays open there) and their Base64 goes
    // straight into the encoded envelope: no UTF-16 copy of a large file.
    QString text;
    QList<qsizetype> splices; // where each byte array's Base64 goes, in text positions
    QList<const QByteArray *> spliced;
    QXmlStreamWriter xml(&text);
    xml.writeNamespace(QString::fromLatin1(soapNamespace), QStringLiteral("soap"));
    xml.writeNamespace(QString::fromLatin1(xsiNamespace), QStringLiteral("xsi"));
    xml.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema"), QStringLiteral("xsd"));
    xml.writeStartElement(QString::fromLatin1(soapNamespace), QStringLiteral("Envelope"));
    xml.writeStartElement(QString::fromLatin1(soapNamespace), QStringLiteral("Body"));
    xml.writeStartElement(method);
    xml.writeDefaultNamespace(ns);
    qint64 base64Size = 0;
    for (const SoapParameter &p : parameters) {
        xml.writeStartElement(p.name());
        if (p.isBytes()) {
            xml.writeCharacters(QString()); // closes the start tag: the Base64 follows it
            splices << text.size();
            spliced << &p.rawBytes();
            base64Size += (p.rawBytes().size() + 2) / 3 * 4;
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
    if (splices.isEmpty())
        return declaration + text.toUtf8();

    QByteArray out;
    out.reserve(declaration.size() + text.size() * 3 + base64Size);
    out += declaration;
    qsizetype from = 0;
    for (qsizetype i = 0; i < splices.size(); ++i) {
        out += QStringView(text).mid(from, splices.at(i) - from).toUtf8();
        // Whole groups of three bytes per piece, so the pieces join into one Base64 text.
        constexpr qsizetype Piece = 3 * 64 * 1024;
        const QByteArray &bytes = *spliced.at(i);
        for (qsizetype at = 0; at < bytes.size(); at += Piece)
            out += QByteArray::fromRawData(bytes.constData() + at, qMin(Piece, bytes.size() - at)).toBase64();
        from = splices.at(i);
    }
    out += QStringView(text).mid(from).toUtf8();
    return out;
}

Result<QString> SoapEnvelope::answer(const QByteArray &body, ServiceFailure *failure)
{
    if (failure)
        *failure = ServiceFailure::None;
    const QString soapNs = QString::fromLatin1(soapNamespace);
    // One reader per thread, cleared for each answer: setting a reader up
    // costs a fifth of reading a whole answer.
    thread_local QXmlStreamReader xml;
    xml.clear();
    xml.addData(body);

    if (!xml.readNextStartElement() || xml.name() != QLatin1String("Envelope") || xml.namespaceUri() != soapNs) {
        readToEnd(xml);
        if (xml.hasError())
            return failed(ServiceFailure::BadXml, failure,
                          QStringLiteral("Risposta non leggibile: %1").arg(xml.errorString()));
        return failed(ServiceFailure::BadXml, failure, QStringLiteral("La risposta non è una busta SOAP."));
    }

    bool inBody = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Body") && xml.namespaceUri() == soapNs) {
            inBody = true;
            break;
        }
        xml.skipCurrentElement();
    }
    if (!inBody) {
        if (!readToEnd(xml))
            return failed(ServiceFailure::BadXml, failure,
                          QStringLiteral("Risposta non leggibile: %1").arg(xml.errorString()));
        return failed(ServiceFailure::MissingResult, failure, QStringLiteral("La risposta non ha corpo SOAP."));
    }

    if (!xml.readNextStartElement()) {
        if (!readToEnd(xml))
            return failed(ServiceFailure::BadXml, failure,
                          QStringLiteral("Risposta non leggibile: %1").arg(xml.errorString()));
        return failed(ServiceFailure::MissingResult, failure, QStringLiteral("La risposta è vuota."));
    }

    if (xml.name() == QLatin1String("Fault") && xml.namespaceUri() == soapNs) {
        const QString text = faultText(xml);
        if (!readToEnd(xml))
            return failed(ServiceFailure::BadXml, failure,
                          QStringLiteral("Risposta non leggibile: %1").arg(xml.errorString()));
        return failed(ServiceFailure::SoapFault, failure, QStringLiteral("Errore SOAP del servizio: %1").arg(text));
    }

    // Inside the method's response element: only its first child counts.
    if (!xml.readNextStartElement()) {
        if (!readToEnd(xml))
            return failed(ServiceFailure::BadXml, failure,
                          QStringLiteral("Risposta non leggibile: %1").arg(xml.errorString()));
        return failed(ServiceFailure::MissingResult, failure, QStringLiteral("La risposta non contiene il risultato."));
    }
    const QStringView nil = xml.attributes().value(QString::fromLatin1(xsiNamespace), QStringLiteral("nil"));
    const bool isNil = nil == QLatin1String("true") || nil == QLatin1String("1");
    const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
    if (!readToEnd(xml))
        return failed(ServiceFailure::BadXml, failure,
                      QStringLiteral("Risposta non leggibile: %1").arg(xml.errorString()));
    if (isNil)
        return failed(ServiceFailure::MissingResult, failure, QStringLiteral("Il risultato della risposta è nullo."));
    return Result<QString>::ok(text);
}
