#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QIODevice;

// Reads the ";"-separated files the address book imports, a piece at a
// time, so a large file is never held whole. A value may stand between
// double quotes (a doubled quote inside is one quote; ";" and line ends
// inside are part of the value); a quote inside a value that does not start
// with one is a character of the value (37°36'37.8"N), as spreadsheet
// programs read it; blanks outside quotes are dropped. Lines end with CR LF,
// LF or CR; blank lines hold no record. A file with a UTF-16 byte order mark
// is UTF-16 (either byte order); any other is UTF-8 when all of it is valid
// UTF-8, else Windows-1252, a UTF-8 byte order mark removed. Values are
// decoded after splitting, so a multi-byte character never splits a line.
// A memory failure comes out as std::bad_alloc.
namespace CsvReader {

enum class Encoding { Utf8, Windows1252, Utf16LittleEndian, Utf16BigEndian };

inline constexpr qint64 PieceBytes = 64 * 1024;

// How a reading ended.
struct Outcome {
    // 0 when the file was read; otherwise the line (from 1) where a quote
    // breaks the format: text after a closing quote, or a quote never closed
    // (the line where it opened).
    int badLine = 0;
    QString readError; // the system's text when the file could not be read
    bool ok() const { return badLine == 0 && readError.isEmpty(); }
};

// The first reading of a file: every quote checked, the records counted,
// the first kept, the encoding settled.
struct Survey : Outcome {
    qint64 records = 0;
    QStringList first; // the first record (a missing value reads as "")
    Encoding encoding = Encoding::Utf8;
};
Survey survey(QIODevice &in, qint64 piece = PieceBytes);

// Reads the file from its start and hands every record to `sink` in file
// order, decoded by `encoding` (what the survey found); false from the sink
// ends the reading there. When `wanted` is not empty, only the columns it
// marks true are decoded and the others come as "".
using Sink = std::function<bool(const QStringList &record)>;
Outcome read(QIODevice &in, Encoding encoding, const Sink &sink, const QList<bool> &wanted = {},
             qint64 piece = PieceBytes);

// Both readings over bytes in memory.
struct Records {
    QList<QStringList> records; // in file order
    int badLine = 0; // as in Outcome
    bool ok() const { return badLine == 0; }
};
Records parse(const QByteArray &bytes, qint64 piece = PieceBytes);

} // namespace CsvReader
