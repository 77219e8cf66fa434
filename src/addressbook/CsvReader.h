#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// Reads the ";"-separated files the address book imports. A value may stand
// between double quotes (a doubled quote inside is one quote; ";" and line
// ends inside are part of the value); blanks outside quotes are dropped.
// Lines end with CR LF, LF or CR; blank lines hold no record. The text is
// UTF-8 when valid, else Windows-1252, a byte order mark removed; values are
// decoded after splitting, so a multi-byte character never splits a line.
namespace CsvReader {

struct Records {
    QList<QStringList> records; // in file order; a missing value reads as ""
    // 0 when the file was read; otherwise the line (from 1) where a quote
    // breaks the format: text after a closing quote, a quote inside an
    // unquoted value, or a quote never closed (the line where it opened).
    int badLine = 0;
    bool ok() const { return badLine == 0; }
};

Records parse(const QByteArray &bytes);

// Line ends (CR LF counting once) in the first `end` bytes, plus one.
int lineAt(const QByteArray &bytes, qsizetype end);

} // namespace CsvReader
