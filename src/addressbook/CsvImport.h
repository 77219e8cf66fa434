#pragma once

#include "addressbook/CsvReader.h"
#include "addressbook/ImportedContacts.h"
#include "common/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The CSV import of contacts without its wizard: which address-book field
// each mapped column feeds, the checks of every value, the validation log,
// and the run that reads the file and stores its contacts.
namespace CsvImport {

inline const QString NotImported = QStringLiteral("< Non Importare >");
inline const QString Note = QStringLiteral("Note");

// The wizard's fourteen entries, "< Non Importare >" first and "Note" last.
const QStringList &fieldList();

// The entries an edit of `row` offers, in list order: "< Non Importare >",
// "Note", and each other entry that no other row shows (the row's own
// field included). So every field but those two stands in one row at most.
QStringList offeredFields(const QStringList &rowTexts, int row);

// The file columns that get a mapping row: those whose first-line value is
// not empty, in order.
QList<int> mappedColumns(const QStringList &firstRecord);

// One value that failed its check: the record's number (from 1, the header
// not counted), the entry it was meant for, and the value as read.
struct Failure {
    int row = 0;
    QString entry;
    QString value;
};

// One record on its way through the checks.
struct RecordBuffer {
    Contact fields;
    bool noteStarted = false;
};

// Stores one value into the buffer by its entry (an index of fieldList());
// false when the value failed its check, the column then left "".
bool ControllaCampo(RecordBuffer &buffer, int entry, const QString &value);

// The checks of a mapping, one record at a time. Row k of the mapping stands
// for file column columns[k] and shows entries[k]; a record shorter than a
// column gives "" there, columns without a row are ignored.
class RecordCheck {
public:
    RecordCheck(const QList<int> &columns, const QStringList &entries);
    // Record number `row` (from 1): true with its contact in `contact` when
    // it holds contact data (a record with nothing but a note is not
    // stored); the values that failed are appended to `failures`.
    bool run(const QStringList &record, int row, Contact &contact, QList<Failure> &failures) const;
    // The file columns the checks read, for CsvReader::read.
    QList<bool> readColumns() const;

private:
    QList<int> m_columns;
    QList<int> m_kinds;
};

struct Checked {
    QList<Contact> contacts; // the records to store, in file order
    QList<Failure> failures;
};

// RecordCheck over every record of a list.
Checked check(const QList<QStringList> &records, const QList<int> &columns, const QStringList &entries);

// The text shown when memory ran out while the file was read or imported.
QString outOfMemoryText(const QString &path);
// What a file with a quote that never closes is told (`line` where it opened).
QString badQuoteText(const QString &path, qint64 line);

// The wizard's first reading of the working copy at `path` (CsvReader::survey);
// a read failure is in its readError. Fails with outOfMemoryText(chosenPath).
Result<CsvReader::Survey> surveyFile(const QString &path, const QString &chosenPath);

// What an import run reads: the working copy as the survey found it, and the mapping.
struct Source {
    QString workingCopy;
    QString chosenPath; // the file as the user named it, in the log and the messages
    CsvReader::Encoding encoding = CsvReader::Encoding::Utf8;
    qint64 records = 0; // the records announced to the user (the header line not counted)
    bool header = true; // the first line names the fields and is no record
    QList<int> columns;
    QStringList entries;
};

struct Imported {
    int stored = 0;
    qint64 failures = 0; // values that failed their check
    QString logPath; // the log written, "" when nothing failed or it could not be written
    QString logError; // the system's text when the log could not be written
};

// The import run: reads the working copy again, a record at a time, checks
// it and inserts its contact, all in one transaction; progress(done, total)
// before each record and once at the end, with done counting the records
// handled (skipped ones included) and total source.records. The values that
// failed are appended to the log (logFileName of the first failure's time)
// in `logFolder` as they come; no log is written when `logFolder` is "".
// On a refused insert, a file that no longer reads, or a memory failure,
// nothing is stored, this run's log is taken back, and the text to show
// comes back (with the engine's or the system's text).
Result<Imported> importFile(Database &db, const Source &source, const QString &logFolder,
                            const ImportedContacts::Progress &progress = {});

// The log file's name for a run whose first failure came at `when`
// (dd-MM HH_mm.ss.log: ":" may not stand in a Windows file name).
QString logFileName(const QDateTime &when);

// The log's text for the file at `sourcePath` (as the user named it).
QString logText(const QString &sourcePath, const QList<Failure> &failures);

// The log's text a failure at a time: each piece follows the ones before.
class LogText {
public:
    explicit LogText(const QString &sourcePath) : m_source(sourcePath) { }
    QString next(const Failure &f);

private:
    QString m_source;
    int m_lastRow = -1;
};

// Appends the log to `folder`/logFileName(when) and returns its path, or the
// system's text. UTF-8 here; the active code page on Windows.
Result<QString> writeLog(const QString &folder, const QDateTime &when, const QString &sourcePath,
                         const QList<Failure> &failures);

} // namespace CsvImport
