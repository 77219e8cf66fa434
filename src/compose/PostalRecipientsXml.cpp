/*
 * Writes letter recipients as the XML text kept in a queue row, and reads such text back. build
 * escapes each value, so typed text cannot break the structure. read walks the elements in any
 * order and skips those it does not know, but gives no value at all when the text is malformed.
 * The country and the contact id are not written, so recipients read back have them empty.
 */
#include "compose/PostalRecipientsXml.h"

#include <QXmlStreamReader>

namespace {

// Surrogate halves fall in the gap between D7FF and E000 and are refused. escapeValue passes
// single UTF-16 units, so it has to deal with pairs before asking here.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// Only the value is escaped; the name is written as given and must be a valid element name.
void appendElement(QString &out, QLatin1StringView name, const QString &value)
{
    out += QLatin1String("   <");
    out += name;
    out += QLatin1Char('>');
    out += PostalRecipientsXml::escapeValue(value);
    out += QLatin1String("</");
    out += name;
    out += QLatin1String(">\r\n");
}

} // namespace

QString PostalRecipientsXml::escapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size() + 8);
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = value.at(i);
        // Working on one source character at a time keeps an "&" just written from being escaped
        // again: "R&D" becomes "R&amp;D". Quotes need no escape, as values stand between tags and
        // not in attributes.
        if (c == QLatin1Char('&')) {
            out += QLatin1String("&amp;");
        } else if (c == QLatin1Char('<')) {
            out += QLatin1String("&lt;");
        } else if (c == QLatin1Char('>')) {
            out += QLatin1String("&gt;");
        } else if (c.isHighSurrogate() && i + 1 < n && value.at(i + 1).isLowSurrogate()) {
            // A pair is copied whole and the index moves past its second half. Taken one by one,
            // both halves would be dropped by the next branch and the character lost.
            out += c;
            out += value.at(++i);
        } else if (!c.isSurrogate() && isXmlChar(c.unicode())) {
            out += c;
        }
        // Anything else (control characters, lone surrogates, U+FFFE/FFFF)
        // would make the whole text unreadable.
    }
    return out;
}

QString PostalRecipientsXml::build(const QList<PostalRecipient> &recipients)
{
    QString out;
    // This is an estimate to save reallocations; longer values still fit, as the string grows.
    out.reserve(32 + recipients.size() * 260);
    out += QLatin1String("<destinatari>\r\n");
    for (const PostalRecipient &r : recipients) {
        out += QLatin1String("   <destinatario>\r\n");
        appendElement(out, QLatin1StringView("nome"), r.nome);
        appendElement(out, QLatin1StringView("cognome"), r.cognome);
        appendElement(out, QLatin1StringView("denominazione"), r.ragionesociale);
        appendElement(out, QLatin1StringView("indirizzo"), r.indirizzo);
        appendElement(out, QLatin1StringView("cap"), r.cap);
        appendElement(out, QLatin1StringView("comune"), r.citta);
        appendElement(out, QLatin1StringView("provincia"), r.provincia);
        out += QLatin1String("   </destinatario>\r\n");
    }
    out += QLatin1String("</destinatari>");
    return out;
}

std::optional<QList<PostalRecipient>> PostalRecipientsXml::read(const QString &text)
{
    QXmlStreamReader xml(text);
    QList<PostalRecipient> recipients;
    // Our text has no document type: one with a DTD could declare entities.
    while (!xml.atEnd() && !xml.isStartElement()) {
        // A document type can only come before the root element, so looking for one up to the
        // first start element is enough.
        if (xml.readNext() == QXmlStreamReader::DTD)
            return std::nullopt;
    }
    // An empty or broken text also ends here, since the loop above stops at the end or at an error
    // without finding a start element.
    if (!xml.isStartElement() || xml.name() != QLatin1String("destinatari"))
        return std::nullopt;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("destinatario")) {
            // Without the skip, the next call would step into the unknown element's children and
            // could take a nested recipient for a real one.
            xml.skipCurrentElement();
            continue;
        }
        PostalRecipient r;
        while (xml.readNextStartElement()) {
            const QStringView name = xml.name();
            QString *field = nullptr;
            if (name == QLatin1String("nome"))
                field = &r.nome;
            else if (name == QLatin1String("cognome"))
                field = &r.cognome;
            else if (name == QLatin1String("denominazione"))
                field = &r.ragionesociale;
            else if (name == QLatin1String("indirizzo"))
                field = &r.indirizzo;
            else if (name == QLatin1String("cap"))
                field = &r.cap;
            else if (name == QLatin1String("comune"))
                field = &r.citta;
            else if (name == QLatin1String("provincia"))
                field = &r.provincia;
            // The text is read even when no field matches, because that moves the reader past the
            // element's end tag. With nested tags their text is included; the default mode would
            // raise an error and refuse the whole list.
            const QString value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            // When an element is repeated within a recipient, the last one wins.
            if (field)
                *field = value;
        }
        recipients << r;
    }
    // An undeclared entity or a broken tag stops the reader with an error.
    while (!xml.atEnd())
        xml.readNext();
    // An error ends the loops above just as a normal end does, so a text cut off in its second
    // recipient gets this far with a partial list. This test turns that into no value.
    if (xml.hasError())
        return std::nullopt;
    return recipients;
}
