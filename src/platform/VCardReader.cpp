#include "platform/VCardReader.h"

#include "common/TextDecoding.h"

#include <QTextCodec>

namespace VCardReader {

namespace {

QList<QByteArray> physicalLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char ch = bytes[i];
        if (ch != '\r' && ch != '\n')
            continue;
        lines.append(bytes.mid(start, i - start));
        // CR LF counts as one line end; without this skip an empty line would follow each such
        // line.
        if (ch == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.append(bytes.mid(start));
    return lines;
}

// Splits at `sep` outside double quotes.
QList<QByteArray> splitOutsideQuotes(const QByteArray &text, char sep)
{
    QList<QByteArray> parts;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == sep && !quoted) {
            parts.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    // Yields at least one part even for empty text, which lets parse() take head.first() without a
    // check.
    parts.append(text.mid(start));
    return parts;
}

// A quoted parameter may hold a colon: in TEL;X="a:b":5 the second colon is the one that ends the
// head. At -1 the caller drops the line.
qsizetype colonOutsideQuotes(const QByteArray &line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return -1;
}

QByteArray unquote(QByteArray v)
{
    v = v.trimmed();
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
        v = v.mid(1, v.size() - 2);
    return v;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArray fromQuotedPrintable(const QByteArray &v)
{
    QByteArray out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        // "=41" becomes the single byte "A". A "=" without two hex digits after it is copied as it
        // stands, and the range test keeps both reads inside the value.
        if (v[i] == '=' && i + 2 < v.size()) {
            const int hi = hexDigit(v[i + 1]);
            const int lo = hexDigit(v[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.append(char(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.append(v[i]);
    }
    return out;
}

// Looks through the whole head, so the bare parameter and the ENCODING= form both match. It only
// decides whether lines are joined; parse() reads the parameters properly later.
bool isQuotedPrintable(const QByteArray &head) { return head.toUpper().contains("QUOTED-PRINTABLE"); }

struct Raw {
    QByteArray head; // group, name and parameters
    QByteArray value;
};

bool isContinuation(const QByteArray &line) { return line.startsWith(' ') || line.startsWith('\t'); }

// Whether the card opened at lines[begin] is a 2.1 one: its first VERSION
// line says so, wherever it stands in the card.
bool isVersion21(const QList<QByteArray> &lines, qsizetype begin)
{
    for (qsizetype i = begin + 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed().toUpper();
        if (line == "END:VCARD" || line == "BEGIN:VCARD")
            return false;
        if (line.startsWith("VERSION:"))
            return line.mid(8).trimmed() == "2.1";
    }
    return false;
}

// Logical lines: folds joined, quoted-printable soft breaks joined. A 2.1
// card folds at a blank of the value, so only the line break goes; 3.0 and
// 4.0 add the blank they fold at, so it goes with the break.
QList<Raw> logicalLines(const QByteArray &bytes)
{
    const QList<QByteArray> lines = physicalLines(bytes);
    QList<QByteArray> unfolded;
    bool keepBlank = false;
    int depth = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        if (isContinuation(line) && !unfolded.isEmpty()) {
            unfolded.last().append(keepBlank ? line : line.mid(1));
            continue;
        }
        // A card inside a card (2.1 AGENT) is left out: the outer card's rule stays.
        const QByteArray card = line.trimmed().toUpper();
        if (card == "BEGIN:VCARD" && depth++ == 0)
            keepBlank = isVersion21(lines, i);
        else if (card == "END:VCARD" && depth > 0)
            --depth;
        unfolded.append(line);
    }
    QList<Raw> out;
    for (qsizetype i = 0; i < unfolded.size(); ++i) {
        const QByteArray &line = unfolded[i];
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype colon = colonOutsideQuotes(line);
        if (colon < 0)
            continue;
        Raw raw{line.left(colon), line.mid(colon + 1)};
        if (isQuotedPrintable(raw.head)) {
            while (raw.value.endsWith('=') && i + 1 < unfolded.size()) {
                raw.value.chop(1);
                raw.value.append(unfolded[++i]);
            }
        }
        out.append(raw);
    }
    return out;
}

QString upper(const QByteArray &b) { return QString::fromLatin1(b.trimmed()).toUpper(); }

} // namespace

bool Property::hasType(const char *type) const { return types.contains(QLatin1String(type)); }

// The pointer leads into this card's own list, so it holds only while the card lives and its
// properties are unchanged.
const Property *Card::first(const char *name) const
{
    for (const Property &p : properties) {
        if (p.name == QLatin1String(name))
            return &p;
    }
    return nullptr;
}

namespace {

QString unescape(const QString &v, bool old)
{
    QString out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v[i];
        // Both characters of an escape are consumed together, so \\n gives a backslash and an n,
        // not a line break. An unknown escape, or a backslash at the very end, keeps its
        // backslash.
        if (c == QLatin1Char('\\') && i + 1 < v.size()) {
            const QChar n = v[i + 1];
            if (n == QLatin1Char(';')) {
                out += n;
                ++i;
                continue;
            }
            // In 2.1 a backslash before anything but ";" is plain text, so C:\new stays whole.
            if (!old) {
                if (n == QLatin1Char('\\') || n == QLatin1Char(',')) {
                    out += n;
                    ++i;
                    continue;
                }
                if (n == QLatin1Char('n') || n == QLatin1Char('N')) {
                    out += QLatin1Char('\n');
                    ++i;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

} // namespace

QString Card::text(const Property &p) const { return unescape(p.value, version == QLatin1String("2.1")); }

QStringList Card::components(const Property &p) const
{
    const bool old = version == QLatin1String("2.1");
    QStringList parts;
    QString current;
    const QString &v = p.value;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v[i];
        // Copying the pair in one step hides an escaped ";" from the split below: a\;b;c gives
        // "a;b" and "c".
        if (c == QLatin1Char('\\') && i + 1 < v.size()) {
            // An escaped character stays with its backslash until unescape().
            current += c;
            current += v[++i];
            continue;
        }
        if (c == QLatin1Char(';')) {
            parts << unescape(current, old);
            current.clear();
            continue;
        }
        current += c;
    }
    // The last component has no ";" after it. An empty value therefore gives one empty component,
    // not an empty list.
    parts << unescape(current, old);
    return parts;
}

QList<Card> parse(const QByteArray &input)
{
    const QByteArray bytes = TextDecoding::withoutByteOrderMark(input);
    QTextCodec *fileCodec = TextDecoding::codecFor(bytes);

    QList<Card> cards;
    Card card;
    bool inCard = false;
    int nested = 0;
    for (const Raw &raw : logicalLines(bytes)) {
        const QList<QByteArray> head = splitOutsideQuotes(raw.head, ';');
        QByteArray fullName = head.first().trimmed();
        QString group;
        if (const qsizetype dot = fullName.lastIndexOf('.'); dot >= 0) {
            group = QString::fromLatin1(fullName.left(dot));
            fullName = fullName.mid(dot + 1);
        }
        const QString name = upper(fullName);
        const QString value = upper(raw.value);

        if (name == QLatin1String("BEGIN") && value == QLatin1String("VCARD")) {
            if (inCard) {
                ++nested; // a card inside a card (2.1 AGENT): left out
                continue;
            }
            inCard = true;
            // Starts from an empty card, so no property or version of the previous one carries
            // over.
            card = Card();
            continue;
        }
        if (name == QLatin1String("END") && value == QLatin1String("VCARD")) {
            // An END closes the innermost open card, so the outer card is stored only once the
            // count is back at 0.
            if (nested > 0) {
                --nested;
                continue;
            }
            if (inCard)
                cards.append(card);
            inCard = false;
            continue;
        }
        if (!inCard || nested > 0)
            continue;

        Property p;
        p.group = group;
        p.name = name;
        QByteArray charset;
        bool quotedPrintable = false;
        bool binary = false;
        for (qsizetype k = 1; k < head.size(); ++k) {
            const QByteArray param = head[k].trimmed();
            const qsizetype eq = param.indexOf('=');
            const QString key = eq < 0 ? QString() : upper(param.left(eq));
            const QByteArray rawValue = eq < 0 ? param : param.mid(eq + 1);
            // A parameter without "=" is the bare 2.1 form and is read as a type, as in
            // TEL;HOME;FAX.
            if (eq < 0 || key == QLatin1String("TYPE")) {
                {
                    // TYPE=home,cell and TYPE="home,cell" both end as the types HOME and CELL.
                    for (const QByteArray &one : unquote(rawValue).split(',')) {
                        const QString type = upper(unquote(one));
                        if (type.isEmpty())
                            continue;
                        if (eq < 0 && type == QLatin1String("QUOTED-PRINTABLE"))
                            quotedPrintable = true;
                        else if (eq < 0 && type == QLatin1String("BASE64"))
                            binary = true;
                        else if (type == QLatin1String("PREF"))
                            p.pref = 1; // the highest preference
                        else
                            p.types << type;
                    }
                }
            } else if (key == QLatin1String("ENCODING")) {
                const QString enc = upper(unquote(rawValue));
                quotedPrintable = quotedPrintable || enc == QLatin1String("QUOTED-PRINTABLE");
                binary = binary || enc == QLatin1String("BASE64") || enc == QLatin1String("B");
            } else if (key == QLatin1String("CHARSET")) {
                charset = unquote(rawValue);
            } else if (key == QLatin1String("PREF")) {
                bool ok = false;
                const int n = unquote(rawValue).toInt(&ok);
                // 0 means no preference yet and must not win the minimum, hence the separate case.
                // PREF=3 after a type PREF leaves 1; zero, negative or unreadable numbers are
                // ignored.
                if (ok && n > 0)
                    p.pref = p.pref == 0 ? n : qMin(p.pref, n);
            }
        }
        // Decided only after the loop, since any of the parameters may be the one that names the
        // encoding.
        if (binary)
            continue;
        // The version is kept on the card, not among its properties, because the unescaping
        // depends on it.
        if (name == QLatin1String("VERSION")) {
            card.version = QString::fromLatin1(raw.value.trimmed());
            continue;
        }
        const QByteArray valueBytes = quotedPrintable ? fromQuotedPrintable(raw.value) : raw.value;
        // codecForName() gives nullptr for a name it does not know, so the file's codec steps in
        // then as well.
        QTextCodec *codec = charset.isEmpty() ? nullptr : QTextCodec::codecForName(charset);
        p.value = (codec ? codec : fileCodec)->toUnicode(valueBytes);
        card.properties.append(p);
    }
    // This holds even when a nested card was never closed: the outer card is still added.
    if (inCard)
        cards.append(card);
    return cards;
}

} // namespace VCardReader
