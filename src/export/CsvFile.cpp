#include "export/CsvFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>
#include <csv.h>

namespace CsvFile {

QByteArray encode(const QString &text)
{
    // One encoder kept: each bare fromUnicode() call opens a converter of its
    // own, which costs more than the export's database work.
#ifdef Q_OS_WIN
    static QTextCodec *codec = QTextCodec::codecForLocale(); // the active ANSI code page
#else
    static QTextCodec *codec = QTextCodec::codecForName("Windows-1252");
#endif
    thread_local std::unique_ptr<QTextEncoder> encoder(codec->makeEncoder());
    return encoder->fromUnicode(text); // unmappable characters come out as '?'
}

namespace {

// Appends the text enclosed in quotes, its quotes doubled, to `out`.
void appendQuoted(QByteArray &out, const QString &text)
{
    const QByteArray raw = encode(text);
    // csv_write encloses in quotes and doubles the quotes inside; the worst
    // case is every byte a quote.
    const qsizetype start = out.size();
    out.resize(start + 2 * raw.size() + 2);
    const size_t written = csv_write(out.data() + start, size_t(out.size() - start), raw.constData(), size_t(raw.size()));
    out.truncate(start + qsizetype(written));
}

} // namespace

QByteArray quoted(const QString &text)
{
    QByteArray out;
    appendQuoted(out, text);
    return out;
}

QByteArray field(const Value &value)
{
    return value ? quoted(*value) : QByteArray();
}

QByteArray line(const QList<Value> &values, bool finalSeparator)
{
    // Built in one buffer: an export writes millions of fields.
    QByteArray out;
    out.reserve(256);
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += ';';
        if (const Value &v = values.at(i))
            appendQuoted(out, *v);
    }
    if (finalSeparator)
        out += ';';
    out += "\r\n";
    return out;
}

QByteArray textLine(const QString &text)
{
    return encode(text) + "\r\n";
}

QString withCsvExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? name : name.mid(dot + 1);
    return extension == QLatin1String("csv") ? path : path + QStringLiteral(".csv");
}

Writer::Writer(QString path) : m_path(std::move(path)) {}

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
