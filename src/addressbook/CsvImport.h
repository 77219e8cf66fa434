#pragma once

#include "addressbook/ImportedContacts.h"
#include "common/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The CSV import of contacts without its wizard: which address-book field
// each mapped column feeds, the checks of every value, the validation log.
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

struct Checked {
    QList<Contact> contacts; // the records to store, in file order
    QList<Failure> failures;
};

// Runs every value through its entry's rule. Row k of the mapping stands for
// file column columns[k] and shows entries[k]; a record shorter than a
// column gives "" there, columns without a row are ignored. A record with
// nothing but a note is not stored.
Checked check(const QList<QStringList> &records, const QList<int> &columns, const QStringList &entries);

// The log file's name for a run whose first failure came at `when`
// (dd-MM HH_mm.ss.log: ":" may not stand in a Windows file name).
QString logFileName(const QDateTime &when);

// The log's text for the file at `sourcePath` (as the user named it).
QString logText(const QString &sourcePath, const QList<Failure> &failures);

// Appends the log to `folder`/logFileName(when) and returns its path, or the
// system's text. UTF-8 here; the active code page on Windows.
Result<QString> writeLog(const QString &folder, const QDateTime &when, const QString &sourcePath,
                         const QList<Failure> &failures);

} // namespace CsvImport
