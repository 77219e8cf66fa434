#include "addressbook/CsvReader.h"

#include <QBuffer>
#include <QIODevice>
#include <QTextCodec>
#include <csv.h>
#include <exception>
#include <new>

namespace CsvReader {

namespace {

// The file's bytes a piece at a time, its byte order mark taken off, UTF-16
// turned into UTF-8 so that the splitting sees ";", quotes and line ends as
// single bytes.
class Pieces {
public:
    Pieces(QIODevice &in, qint64 size) : m_in(in), m_size(qMax<qint64>(size, 1)) { }

    // The next piece in `out`; false at the end of the file or on a read
    // failure (readError() then says which).
    bool next(QByteArray &out)
    {
        out.clear();
        if (!m_started) {
            m_started = true;
            if (!start(out))
                return false;
            if (!out.isEmpty())
                return true;
        }
        while (out.isEmpty()) {
            QByteArray raw(m_size, Qt::Uninitialized);
            const qint64 got = m_in.read(raw.data(), m_size);
            if (got < 0) {
                m_error = m_in.errorString();
                return false;
            }
            if (got == 0)
                return finish(out);
            raw.truncate(got);
            out = m_utf16 ? fromUtf16(raw) : std::move(raw);
        }
        return true;
    }

    bool utf16() const { return m_utf16; }
    bool littleEndian() const { return m_littleEndian; }
    const QString &readError() const { return m_error; }

private:
    // The first bytes decide the encoding; what follows the mark is the first piece.
    bool start(QByteArray &out)
    {
        QByteArray head;
        while (head.size() < 3) {
            char byte;
            const qint64 got = m_in.read(&byte, 1);
            if (got < 0) {
                m_error = m_in.errorString();
                return false;
            }
            if (got == 0)
                break;
            head.append(byte);
        }
        qsizetype mark = 0;
        if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
            m_utf16 = true;
            m_littleEndian = head.startsWith("\xFF\xFE");
            m_codec = QTextCodec::codecForName(m_littleEndian ? "UTF-16LE" : "UTF-16BE");
            m_state.flags |= QTextCodec::IgnoreHeader;
            mark = 2;
        } else if (head.startsWith("\xEF\xBB\xBF")) {
            mark = 3;
        }
        const QByteArray rest = head.mid(mark);
        out = m_utf16 ? fromUtf16(rest) : rest;
        return true;
    }

    QByteArray fromUtf16(const QByteArray &raw)
    {
        QString text = m_highSurrogate + m_codec->toUnicode(raw.constData(), int(raw.size()), &m_state);
        m_highSurrogate.clear();
        // A pair cut between two pieces is joined in the next one.
        if (!text.isEmpty() && text.back().isHighSurrogate()) {
            m_highSurrogate = text.back();
            text.chop(1);
        }
        return text.toUtf8();
    }

    bool finish(QByteArray &out)
    {
        if (m_utf16 && !m_highSurrogate.isEmpty()) {
            out = m_highSurrogate.toUtf8();
            m_highSurrogate.clear();
        }
        return !out.isEmpty();
    }

    QIODevice &m_in;
    qint64 m_size;
    bool m_started = false;
    bool m_utf16 = false;
    bool m_littleEndian = true;
    QTextCodec *m_codec = nullptr;
    QTextCodec::ConverterState m_state;
    QString m_highSurrogate;
    QString m_error;
};

// Follows the quotes as the splitter reads them, to find what it cannot
// split and the line where that stands. CR LF counts as one line end.
class QuoteCheck {
public:
    // The offset of the first byte that breaks the format, or -1.
    qsizetype feed(const char *p, qsizetype n)
    {
        for (qsizetype i = 0; i < n; ++i) {
            const char ch = p[i];
            const bool end = ch == '\r' || ch == '\n';
            const bool blank = ch == ' ' || ch == '\t';
            switch (m_state) {
            case ValueStart:
                if (ch == '"') {
                    m_state = Quoted;
                    m_openedAt = m_line;
                } else if (!blank && !end && ch != ';') {
                    m_state = Unquoted;
                }
                break;
            case Unquoted:
                if (ch == ';' || end)
                    m_state = ValueStart;
                break;
            case Quoted:
                if (ch == '"')
                    m_state = QuoteInQuoted;
                break;
            case QuoteInQuoted:
                if (ch == '"')
                    m_state = Quoted; // a doubled quote
                else if (ch == ';' || end)
                    m_state = ValueStart;
                else if (blank)
                    m_state = AfterClosing;
                else
                    return i;
                break;
            case AfterClosing:
                if (ch == ';' || end)
                    m_state = ValueStart;
                else if (!blank)
                    return i;
                break;
            }
            if (ch == '\r' || (ch == '\n' && !m_afterCr))
                ++m_line;
            m_afterCr = ch == '\r';
        }
        return -1;
    }

    int line() const { return m_line; }
    // The line of a quote still open at the end of the file, or 0.
    int unclosedAt() const { return m_state == Quoted ? m_openedAt : 0; }

private:
    enum State { ValueStart, Unquoted, Quoted, QuoteInQuoted, AfterClosing };
    State m_state = ValueStart;
    int m_line = 1;
    int m_openedAt = 0;
    bool m_afterCr = false;
};

QString decode(const char *s, size_t len, QTextCodec *windows1252)
{
    if (!s || len == 0)
        return QStringLiteral("");
    return windows1252 ? windows1252->toUnicode(s, int(len)) : QString::fromUtf8(s, qsizetype(len));
}

// What the splitter's callbacks work on. An exception inside a callback
// is kept and thrown again once the splitter has returned: it never
// crosses the C library.
struct Splitting {
    bool surveying = false;
    qint64 records = 0;
    QList<QByteArray> firstRaw;
    QTextCodec *windows1252 = nullptr;
    const QList<bool> *wanted = nullptr;
    const Sink *sink = nullptr;
    QStringList record;
    int column = 0;
    bool stop = false;
    std::exception_ptr failure;
};

void onField(void *s, size_t len, void *data)
{
    auto *c = static_cast<Splitting *>(data);
    if (c->stop)
        return;
    try {
        const int column = c->column++;
        if (c->surveying) {
            if (c->records == 0)
                c->firstRaw.append(s ? QByteArray(static_cast<const char *>(s), qsizetype(len)) : QByteArray());
            return;
        }
        const bool skip = !c->wanted->isEmpty() && (column >= c->wanted->size() || !c->wanted->at(column));
        c->record.append(skip ? QStringLiteral("") : decode(static_cast<const char *>(s), len, c->windows1252));
    } catch (...) {
        c->failure = std::current_exception();
        c->stop = true;
    }
}

void onRow(int, void *data)
{
    auto *c = static_cast<Splitting *>(data);
    if (c->stop)
        return;
    ++c->records;
    c->column = 0;
    if (c->surveying)
        return;
    try {
        if (!(*c->sink)(c->record))
            c->stop = true;
        c->record.resize(0);
    } catch (...) {
        c->failure = std::current_exception();
        c->stop = true;
    }
}

class Parser {
public:
    Parser()
    {
        // Not strict: a quote inside an unquoted value is a character. The
        // quote check refuses what strict mode refused besides that.
        if (csv_init(&m_parser, 0) != 0)
            throw std::bad_alloc();
        csv_set_delim(&m_parser, ';');
    }
    ~Parser() { csv_free(&m_parser); }
    Parser(const Parser &) = delete;
    Parser &operator=(const Parser &) = delete;

    void parse(const QByteArray &bytes, Splitting &s)
    {
        const size_t done = csv_parse(&m_parser, bytes.constData(), size_t(bytes.size()), onField, onRow, &s);
        rethrow(s);
        // Not strict, the only way to stop short is a memory failure.
        if (done < size_t(bytes.size()) && !s.stop)
            throw std::bad_alloc();
    }
    void finish(Splitting &s)
    {
        if (csv_fini(&m_parser, onField, onRow, &s) != 0 && !s.stop)
            throw std::bad_alloc();
        rethrow(s);
    }

private:
    static void rethrow(Splitting &s)
    {
        if (s.failure) {
            std::exception_ptr f = s.failure;
            s.failure = nullptr;
            std::rethrow_exception(f);
        }
    }
    csv_parser m_parser;
};

// One pass over the file; `utf8Check` (when given) follows whether every
// byte is valid UTF-8.
Outcome pass(Splitting &s, Pieces &pieces, QTextCodec::ConverterState *utf8Check)
{
    Outcome out;
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    QuoteCheck quotes;
    Parser parser;
    QByteArray bytes;
    while (!s.stop && pieces.next(bytes)) {
        // The check stops at the fault, so its line is the fault's.
        if (quotes.feed(bytes.constData(), bytes.size()) >= 0) {
            out.badLine = quotes.line();
            return out;
        }
        if (utf8Check && !pieces.utf16())
            utf8->toUnicode(bytes.constData(), int(bytes.size()), utf8Check);
        parser.parse(bytes, s);
    }
    if (!pieces.readError().isEmpty()) {
        out.readError = pieces.readError();
        return out;
    }
    if (s.stop)
        return out;
    if (const int line = quotes.unclosedAt()) {
        out.badLine = line;
        return out;
    }
    parser.finish(s);
    return out;
}

} // namespace

Survey survey(QIODevice &in, qint64 piece)
{
    Survey out;
    Splitting s;
    s.surveying = true;
    Pieces pieces(in, piece);
    QTextCodec::ConverterState utf8Check(QTextCodec::ConvertInvalidToNull);
    static_cast<Outcome &>(out) = pass(s, pieces, &utf8Check);
    if (!out.ok())
        return out;
    out.records = s.records;
    if (pieces.utf16())
        out.encoding = pieces.littleEndian() ? Encoding::Utf16LittleEndian : Encoding::Utf16BigEndian;
    else if (utf8Check.invalidChars == 0 && utf8Check.remainingChars == 0)
        out.encoding = Encoding::Utf8;
    else
        out.encoding = Encoding::Windows1252;
    QTextCodec *windows1252
        = out.encoding == Encoding::Windows1252 ? QTextCodec::codecForName("Windows-1252") : nullptr;
    for (const QByteArray &raw : s.firstRaw)
        out.first.append(decode(raw.constData(), size_t(raw.size()), windows1252));
    return out;
}

Outcome read(QIODevice &in, Encoding encoding, const Sink &sink, const QList<bool> &wanted, qint64 piece)
{
    Splitting s;
    s.sink = &sink;
    s.wanted = &wanted;
    Pieces pieces(in, piece);
    // UTF-16 reaches the splitter as UTF-8.
    if (encoding == Encoding::Windows1252)
        s.windows1252 = QTextCodec::codecForName("Windows-1252");
    return pass(s, pieces, nullptr);
}

Records parse(const QByteArray &bytes, qint64 piece)
{
    Records out;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const Survey found = survey(buffer, piece);
    if (!found.ok()) {
        out.badLine = found.badLine;
        return out;
    }
    buffer.seek(0);
    const Outcome read = CsvReader::read(
        buffer, found.encoding,
        [&](const QStringList &record) {
            out.records.append(record);
            return true;
        },
        {}, piece);
    out.badLine = read.badLine;
    return out;
}

} // namespace CsvReader
