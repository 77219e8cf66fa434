#include "common/CsvFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>
#include <csv.h>

namespace CsvFile {

namespace {

// Windows-1252 beyond Latin-1: the bytes 0x80 to 0x9F. The five bytes the
// code page leaves undefined carry the C1 controls of the same value.
char specialByte(char16_t u)
{
    switch (u) {
    case 0x20AC:
        return char(0x80);
    case 0x0081:
        return char(0x81);
    case 0x201A:
        return char(0x82);
    case 0x0192:
        return char(0x83);
    case 0x201E:
        return char(0x84);
    case 0x2026:
        return char(0x85);
    case 0x2020:
        return char(0x86);
    case 0x2021:
        return char(0x87);
    case 0x02C6:
        return char(0x88);
    case 0x2030:
        return char(0x89);
    case 0x0160:
        return char(0x8A);
    case 0x2039:
        return char(0x8B);
    case 0x0152:
        return char(0x8C);
    case 0x008D:
        return char(0x8D);
    case 0x017D:
        return char(0x8E);
    case 0x008F:
        return char(0x8F);
    case 0x0090:
        return char(0x90);
    case 0x2018:
        return char(0x91);
    case 0x2019:
        return char(0x92);
    case 0x201C:
        return char(0x93);
    case 0x201D:
        return char(0x94);
    case 0x2022:
        return char(0x95);
    case 0x2013:
        return char(0x96);
    case 0x2014:
        return char(0x97);
    case 0x02DC:
        return char(0x98);
    case 0x2122:
        return char(0x99);
    case 0x0161:
        return char(0x9A);
    case 0x203A:
        return char(0x9B);
    case 0x0153:
        return char(0x9C);
    case 0x009D:
        return char(0x9D);
    case 0x017E:
        return char(0x9E);
    case 0x0178:
        return char(0x9F);
    default:
        return '?';
    }
}

// Appends the text in Windows-1252. A table of our own: a codec object per
// value costs more than the whole rest of an export, and it would drop
// invisible characters where the file must show "?".
void appendEncoded(QByteArray &out, QStringView text)
{
#ifdef Q_OS_WIN
    // The active ANSI code page stands where Linux uses Windows-1252.
    static QTextCodec *codec = QTextCodec::codecForLocale();
    out += codec->fromUnicode(text);
    return;
#endif
    const qsizetype start = out.size();
    const qsizetype n = text.size();
    out.resize(start + n); // never more than one byte per UTF-16 unit
    char *p = out.data() + start;
    const char16_t *u = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            *p++ = char(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
            *p++ = '?'; // one character, one mark
            ++i;
        } else {
            *p++ = specialByte(c);
        }
    }
    out.resize(p - out.data());
}

void appendQuoted(QByteArray &out, QStringView text)
{
    thread_local QByteArray raw;
    raw.resize(0);
    appendEncoded(raw, text);
    // csv_write encloses in quotes and doubles the quotes inside; the worst
    // case is every byte a quote.
    const qsizetype start = out.size();
    out.resize(start + 2 * raw.size() + 2);
    const size_t written
        = csv_write(out.data() + start, size_t(2 * raw.size() + 2), raw.constData(), size_t(raw.size()));
    out.resize(start + qsizetype(written));
}

} // namespace

QByteArray encode(const QString &text)
{
    QByteArray out;
    appendEncoded(out, text);
    return out;
}

QByteArray quoted(const QString &text)
{
    QByteArray out;
    appendQuoted(out, text);
    return out;
}

QByteArray field(const Value &value) { return value ? quoted(*value) : QByteArray(); }

void appendLine(QByteArray &out, const QList<Value> &values, bool finalSeparator)
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += ';';
        if (const Value &v = values.at(i))
            appendQuoted(out, *v);
    }
    if (finalSeparator)
        out += ';';
    out += "\r\n";
}

QByteArray line(const QList<Value> &values, bool finalSeparator)
{
    QByteArray out;
    appendLine(out, values, finalSeparator);
    return out;
}

QByteArray textLine(const QString &text) { return encode(text) + "\r\n"; }

QString withCsvExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? name : name.mid(dot + 1);
    return extension == QLatin1String("csv") ? path : path + QStringLiteral(".csv");
}

Writer::Writer(QString path) : m_path(std::move(path)) { }

Writer::~Writer()
{
    if (m_file)
        m_file->cancelWriting();
}

Status Writer::failure() const
{
    return Status::fail(QStringLiteral("Impossibile scrivere il file %1.\r\n%2")
                            .arg(QDir::toNativeSeparators(m_path), m_file ? m_file->errorString() : QString()));
}

Status Writer::open()
{
    m_file = std::make_unique<QSaveFile>(m_path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_failed = true;
        return failure();
    }
    return Status::ok();
}

Status Writer::write(const QByteArray &bytes)
{
    if (!m_file || m_failed)
        return failure();
    if (m_file->write(bytes) != bytes.size()) {
        m_failed = true;
        return failure();
    }
    return Status::ok();
}

Status Writer::commit()
{
    if (!m_file || m_failed || !m_file->commit()) {
        const Status s = failure();
        m_file.reset();
        return s;
    }
    m_file.reset();
    return Status::ok();
}

} // namespace CsvFile
