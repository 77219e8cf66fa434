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

QString *fieldNamed(PostalRecipient &r, QStringView name)
{
    if (name == QLatin1String("nome"))
        return &r.nome;
    if (name == QLatin1String("cognome"))
        return &r.cognome;
    if (name == QLatin1String("denominazione"))
        return &r.ragionesociale;
    if (name == QLatin1String("indirizzo"))
        return &r.indirizzo;
    if (name == QLatin1String("cap"))
        return &r.cap;
    if (name == QLatin1String("comune"))
        return &r.citta;
    if (name == QLatin1String("provincia"))
        return &r.provincia;
    return nullptr;
}

} // namespace

QString PostalRecipientsXml::escapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size() + 8);
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('&')) {
            out += QLatin1String("&amp;");
        } else if (c == QLatin1Char('<')) {
            out += QLatin1String("&lt;");
        } else if (c == QLatin1Char('>')) {
            out += QLatin1String("&gt;");
        } else if (c == QLatin1Char('\r')) {
            // A reader turns a written CR (alone or before LF) into LF.
            out += QLatin1String("&#13;");
        } else if (c.isHighSurrogate() && i + 1 < n && value.at(i + 1).isLowSurrogate()) {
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
    // destinatari, destinatario, a value: nothing of ours goes deeper, and a
    // value holds text only. Reading flat, with the depth counted, keeps a
    // hostile row of any nesting from costing more than its length.
    constexpr int RootDepth = 1, RecipientDepth = 2, ValueDepth = 3;
    QXmlStreamReader xml(text);
    QList<PostalRecipient> recipients;
    PostalRecipient current;
    bool inRecipient = false;
    QString *field = nullptr;
    QString value;
    QList<QString *> taken;
    int depth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // Our text has no document type: one with a DTD could declare entities.
            return std::nullopt;
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth > ValueDepth)
                return std::nullopt;
            if (depth == RootDepth) {
                if (xml.name() != QLatin1String("destinatari"))
                    return std::nullopt;
            } else if (depth == RecipientDepth) {
                inRecipient = xml.name() == QLatin1String("destinatario");
                current = PostalRecipient();
                taken.clear();
            } else if (inRecipient) {
                field = fieldNamed(current, xml.name());
                // Of two children of one name the first counts.
                if (field && taken.contains(field))
                    field = nullptr;
                if (field)
                    taken << field;
                value.clear();
            }
            break;
        case QXmlStreamReader::Characters:
            if (depth == ValueDepth && field)
                value += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            if (depth == ValueDepth && field) {
                *field = value;
                field = nullptr;
            } else if (depth == RecipientDepth && inRecipient) {
                recipients << current;
                inRecipient = false;
            }
            --depth;
            break;
        default:
            break;
        }
    }
    // An undeclared entity or a broken tag stops the reader with an error.
    if (xml.hasError())
        return std::nullopt;
    return recipients;
}
