#include "addressbook/CsvReader.h"

#include "common/TextDecoding.h"

#include <QTextCodec>
#include <csv.h>

namespace CsvReader {

namespace {

struct Collector {
    QList<QList<QByteArray>> rows;
    QList<QByteArray> current;
};

void onField(void *s, size_t len, void *data)
{
    auto *c = static_cast<Collector *>(data);
    // libcsv reuses its buffer: the bytes are copied here.
    c->current.append(s ? QByteArray(static_cast<const char *>(s), qsizetype(len)) : QByteArray());
}

void onRow(int, void *data)
{
    auto *c = static_cast<Collector *>(data);
    c->rows.append(std::move(c->current));
    c->current.clear();
}

// Where the quote that was never closed opened. The bytes before it parsed
// in strict mode, so quotes open only at the start of a value.
qsizetype unclosedQuoteStart(const QByteArray &bytes)
{
    bool quoted = false;
    bool atValueStart = true;
    qsizetype opened = -1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char ch = bytes[i];
        if (quoted) {
            if (ch == '"') {
                if (i + 1 < bytes.size() && bytes[i + 1] == '"')
                    ++i;
                else
                    quoted = false;
            }
            continue;
        }
        if (ch == '"' && atValueStart) {
            quoted = true;
            opened = i;
        } else if (ch == ';' || ch == '\r' || ch == '\n') {
            atValueStart = true;
        } else if (ch != ' ' && ch != '\t') {
            atValueStart = false;
        }
    }
    return quoted ? opened : bytes.size();
}

} // namespace

int lineAt(const QByteArray &bytes, qsizetype end)
{
    int line = 1;
    for (qsizetype i = 0; i < end && i < bytes.size(); ++i) {
        if (bytes[i] == '\n')
            ++line;
        else if (bytes[i] == '\r' && !(i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            ++line;
    }
    return line;
}

Records parse(const QByteArray &input)
{
    Records out;
    const QByteArray bytes = TextDecoding::withoutByteOrderMark(input);

    csv_parser parser;
    // Strict: without it a stray quote swallows the rest of the file into
    // one value, and an unclosed one at the end goes unnoticed.
    csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
    csv_set_delim(&parser, ';');
    Collector collector;
    const size_t done = csv_parse(&parser, bytes.constData(), size_t(bytes.size()), onField, onRow, &collector);
    if (done < size_t(bytes.size())) {
        out.badLine = lineAt(bytes, qsizetype(done));
        csv_fini(&parser, onField, onRow, &collector);
        csv_free(&parser);
        return out;
    }
    // The last line may lack its line end; fini also reports an unclosed quote.
    const int finished = csv_fini(&parser, onField, onRow, &collector);
    csv_free(&parser);
    if (finished != 0) {
        out.badLine = lineAt(bytes, unclosedQuoteStart(bytes));
        return out;
    }

    QTextCodec *codec = TextDecoding::codecFor(bytes);
    const bool utf8 = codec->mibEnum() == 106;
    out.records.reserve(collector.rows.size());
    for (const QList<QByteArray> &row : collector.rows) {
        QStringList values;
        values.reserve(row.size());
        for (const QByteArray &raw : row)
            values.append(utf8 ? QString::fromUtf8(raw) : codec->toUnicode(raw));
        out.records.append(std::move(values));
    }
    return out;
}

} // namespace CsvReader
