#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QSaveFile;

// The CSV files the program writes: ";" between values, CR LF after every
// line (the last one too), text in Windows-1252 (on Windows the active ANSI
// code page; a character the code page lacks becomes "?"). A value is empty when it is NULL, otherwise enclosed in
// double quotes with every double quote inside doubled, so a quote in a name
// cannot shift the later columns for a reader.
namespace CsvFile {

using Value = std::optional<QString>; // nullopt: NULL

QByteArray encode(const QString &text); // Windows-1252, "?" for the rest
QByteArray quoted(const QString &text); // "text" with inner quotes doubled
QByteArray field(const Value &value); // "" for NULL, else quoted()

// One line: the fields joined by ";", then CR LF. A header is a line of
// literal text (already holding its ";").
QByteArray line(const QList<Value> &values, bool finalSeparator = false);
// The same line appended to `out` (long exports gather many lines per write).
void appendLine(QByteArray &out, const QList<Value> &values, bool finalSeparator = false);
QByteArray textLine(const QString &text);

// Adds ".csv" unless the file name's part after its last "." (the whole name
// when it has none) is exactly "csv": "rubrica" -> "rubrica.csv",
// "rubrica.CSV" -> "rubrica.CSV.csv".
QString withCsvExtension(const QString &path);

// Writes a whole file or nothing: an existing file stays as it was until
// commit() succeeds. Failures carry "Impossibile scrivere il file <path>."
// CR LF and the system's text.
class Writer {
public:
    explicit Writer(QString path);
    ~Writer();
    Status open();
    Status write(const QByteArray &bytes);
    Status commit();
    const QString &path() const { return m_path; }

private:
    Status failure() const;
    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    bool m_failed = false;
};

} // namespace CsvFile
