/*
 * Reads a CSV file record by record, checks the mapped columns and stores the usable contacts in
 * one transaction. importFile drives a run: runImport passes the records from the reader through
 * RecordCheck, which hands each mapped value to ControllaCampo, and then to the inserter, while
 * failed values go to a log as they come. A bad value only empties its field; a reading, quoting,
 * database or memory failure ends the run, rolls the contacts back and takes the log back. check,
 * logText and writeLog apply the same rules to records and failures already in memory.
 */
#include "addressbook/CsvImport.h"

#include "addressbook/ImportRules.h"
#include "common/Clock.h"
#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>

#include <new>
#include <sqlite3.h>

namespace CsvImport {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The values are positions in fieldList(), so both must keep the same order: Cap is 5, and so is
// the index of "CAP". Adding or moving a field in one alone would send values to the wrong field.
enum Entry {
    NonImportare,
    Nome,
    Cognome,
    RagioneSociale,
    Indirizzo,
    Cap,
    Citta,
    Provincia,
    Nazione,
    Cellulare,
    Fisso,
    Fax,
    Email,
    Nota,
    EntryCount
};

int entryIndex(const QString &text)
{
    const int i = int(fieldList().indexOf(text));
    return i < 0 ? NonImportare : i;
}

QByteArray logBytes(const QString &text)
{
#ifdef Q_OS_WIN
    return QTextCodec::codecForLocale()->fromUnicode(text);
#else
    return text.toUtf8();
#endif
}

// A run's log, written as the failures come; taken back when the run fails.
class LogFile {
public:
    // Named after `when`, or after the time of its first failure.
    LogFile(const QString &folder, const QString &sourcePath, const QDateTime &when = QDateTime())
        : m_folder(folder), m_text(sourcePath), m_when(when)
    { }

    // Once the log cannot be written the run goes on without it.
    void add(const Failure &f)
    {
        // No folder means no log. The first error is kept and switches the log off for the rest of
        // the run.
        if (m_folder.isEmpty() || !m_error.isEmpty())
            return;
        if (!m_file.isOpen() && !open())
            return;
        const QByteArray bytes = logBytes(m_text.next(f));
        if (m_file.write(bytes) != bytes.size())
            m_error = m_file.errorString();
    }
    // The log's path, or "" with error() when it could not be written.
    QString finish()
    {
        // An empty path with an empty error() means that nothing was logged; after a failed open
        // the error is set.
        if (!m_file.isOpen())
            return QString();
        // QFile buffers its writes, so a full disk may show only at the flush; that is why it is
        // asked before the close.
        if (m_error.isEmpty() && !m_file.flush())
            m_error = m_file.errorString();
        m_file.close();
        return m_error.isEmpty() ? m_file.fileName() : QString();
    }
    const QString &error() const { return m_error; }
    // Leaves the file as it was before this run.
    void takeBack()
    {
        // Works only while the file is open, so it has to be called instead of finish(), not after
        // it.
        if (!m_file.isOpen())
            return;
        m_file.close();
        // A log of the same name may hold an earlier run's text: cutting back to the old size
        // keeps that text, while a file this run created goes altogether.
        if (m_existed)
            m_file.resize(m_sizeBefore);
        else
            m_file.remove();
    }

private:
    bool open()
    {
        m_file.setFileName(QDir(m_folder).filePath(logFileName(m_when.isValid() ? m_when : Clock::now())));
        // Asked before the open, which creates the file and would make every log look like an old
        // one.
        m_existed = m_file.exists();
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            m_error = m_file.errorString();
            return false;
        }
        m_sizeBefore = m_file.size();
        return true;
    }

    QString m_folder;
    LogText m_text;
    QDateTime m_when;
    QFile m_file;
    bool m_existed = false;
    qint64 m_sizeBefore = 0;
    QString m_error;
};

} // namespace

const QStringList &fieldList()
{
    static const QStringList list{NotImported,
                                  QStringLiteral("Nome"),
                                  QStringLiteral("Cognome"),
                                  QStringLiteral("Ragione Sociale"),
                                  QStringLiteral("Indirizzo"),
                                  QStringLiteral("CAP"),
                                  QStringLiteral("Città"),
                                  QStringLiteral("Provincia (targa)"),
                                  QStringLiteral("Nazione"),
                                  QStringLiteral("Numero di cellulare"),
                                  QStringLiteral("Numero di telefono fisso"),
                                  QStringLiteral("Numero di fax"),
                                  QStringLiteral("E-mail"),
                                  Note};
    return list;
}

QStringList offeredFields(const QStringList &rowTexts, int row)
{
    QStringList out;
    for (const QString &entry : fieldList()) {
        bool taken = false;
        // A field can be chosen by one row only, except these two, and a row's own choice stays on
        // offer. With rows "Nome" and "CAP", the second is offered "CAP" but not "Nome".
        if (entry != NotImported && entry != Note) {
            for (int r = 0; r < rowTexts.size() && !taken; ++r)
                taken = r != row && rowTexts[r] == entry;
        }
        if (!taken)
            out << entry;
    }
    return out;
}

// A column whose cell in the first record is empty gets no mapping row: cells "A", "", "C" give 0
// and 2. Row k of the mapping therefore belongs to element k of this list, not to column k of the
// file.
QList<int> mappedColumns(const QStringList &firstRecord)
{
    QList<int> columns;
    for (int c = 0; c < firstRecord.size(); ++c) {
        if (!firstRecord[c].isEmpty())
            columns << c;
    }
    return columns;
}

// Puts one value into its field and returns false when the value failed its check; the field is
// then already emptied, so the caller only has to note the failure. Names, address texts, province
// and notes never fail.
bool ControllaCampo(RecordBuffer &buffer, int entry, const QString &value)
{
    Contact &f = buffer.fields;
    switch (entry) {
    case Nome:
        f.nome = value;
        return true;
    case Cognome:
        f.cognome = value;
        return true;
    case RagioneSociale:
        f.ragionesociale = value;
        return true;
    case Indirizzo:
        f.indirizzo = value;
        return true;
    case Citta:
        f.citta = value;
        return true;
    case Nazione:
        f.stato = value;
        return true;
    case Provincia:
        f.provincia = ImportRules::province(value);
        return true;
    case Cap:
    case Email: {
        const QString v = value.trimmed();
        const bool good = entry == Cap ? ImportRules::isPostcode(v) : ImportRules::isEmail(v);
        (entry == Cap ? f.cap : f.indirizzoemail) = good ? v : QStringLiteral("");
        return good;
    }
    case Cellulare:
    case Fisso:
    case Fax: {
        const QString v = ImportRules::normalisePhone(value);
        const bool good = entry == Fisso ? ImportRules::isLandline(v) : ImportRules::isMobileOrFax(v);
        QString &target = entry == Cellulare ? f.numerocellulare : entry == Fisso ? f.numerotelefonofisso : f.numerofax;
        target = good ? v : QStringLiteral("");
        return good;
    }
    case Nota:
        // Several note columns join with CR LF in column order.
        if (!buffer.noteStarted) {
            f.altreinformazioni = value;
            buffer.noteStarted = true;
        } else if (!f.altreinformazioni.isEmpty()) {
            // Empty notes before the first filled one leave no blank line: "", "a", "b" become a,
            // CR LF, b.
            f.altreinformazioni += CrLf + value;
        } else {
            f.altreinformazioni = value;
        }
        return true;
    default:
        return true;
    }
}

RecordCheck::RecordCheck(const QList<int> &columns, const QStringList &entries) : m_columns(columns)
{
    // The entry of each mapping row, resolved once.
    m_kinds.reserve(entries.size());
    for (const QString &e : entries)
        m_kinds << entryIndex(e);
}

bool RecordCheck::run(const QStringList &record, int row, Contact &contact, QList<Failure> &failures) const
{
    RecordBuffer buffer;
    for (int k = 0; k < m_columns.size() && k < m_kinds.size(); ++k) {
        const int kind = m_kinds[k];
        if (kind == NonImportare)
            continue;
        const int column = m_columns[k];
        const QString value = column < record.size() ? record[column] : QStringLiteral("");
        if (!ControllaCampo(buffer, kind, value))
            failures.append({row, fieldList()[kind], value});
    }
    // Judged on the checked values, so a record whose only number failed is skipped, while its
    // failure stays in the list. The caller's contact is left untouched then.
    if (!ImportedContacts::hasContactData(buffer.fields))
        return false;
    buffer.fields.codicerubrica = QStringLiteral("");
    contact = std::move(buffer.fields);
    return true;
}

QList<bool> RecordCheck::readColumns() const
{
    QList<bool> wanted;
    for (int k = 0; k < m_columns.size() && k < m_kinds.size(); ++k) {
        if (m_kinds[k] == NonImportare)
            continue;
        // Columns 0, 2 and 5 mapped to name, nothing and e-mail give six flags, of which only 0
        // and 5 are true.
        if (m_columns[k] >= wanted.size())
            wanted.resize(m_columns[k] + 1, false);
        wanted[m_columns[k]] = true;
    }
    // No column read: every record is skipped, but an empty list would read them all.
    if (wanted.isEmpty())
        wanted << false;
    return wanted;
}

Checked check(const QList<QStringList> &records, const QList<int> &columns, const QStringList &entries)
{
    Checked out;
    const RecordCheck rules(columns, entries);
    int row = 0;
    for (const QStringList &record : records) {
        Contact contact;
        if (rules.run(record, ++row, contact, out.failures))
            out.contacts.append(std::move(contact));
    }
    return out;
}

QString logFileName(const QDateTime &when)
{
    // Colons are not allowed in Windows file names, hence the other separators. Two runs within
    // the same second share a name, and LogFile then appends to the first one's log.
    return when.toString(QStringLiteral("dd-MM HH_mm.ss")) + QStringLiteral(".log");
}

QString LogText::next(const Failure &f)
{
    QString text;
    // Failures must come grouped by row. Rows 3, 3, 7 give the title and the heading for 3, then
    // the second failure without a heading, then a separator and the heading for 7.
    if (m_lastRow < 0) {
        text += QStringLiteral("Analisi del file \"") + m_source + QStringLiteral("\"") + CrLf + CrLf
                + QStringLiteral("---") + CrLf + CrLf + QStringLiteral("Riga :") + QString::number(f.row) + CrLf + CrLf;
    } else if (f.row != m_lastRow) {
        text += CrLf + QStringLiteral("---") + CrLf + CrLf + QStringLiteral("Riga :") + QString::number(f.row) + CrLf
                + CrLf;
    }
    m_lastRow = f.row;
    text += QStringLiteral("- Il valore \"") + f.value + QStringLiteral("\" destinato al campo \"") + f.entry
            + QStringLiteral("\" non ha superato il test di validità, per convenzione il campo è stato lasciato vuoto")
            + CrLf + CrLf;
    return text;
}

QString logText(const QString &sourcePath, const QList<Failure> &failures)
{
    LogText log(sourcePath);
    QString text;
    for (const Failure &f : failures)
        text += log.next(f);
    return text;
}

Result<QString> writeLog(const QString &folder, const QDateTime &when, const QString &sourcePath,
                         const QList<Failure> &failures)
{
    LogFile log(folder, sourcePath, when);
    for (const Failure &f : failures)
        log.add(f);
    const QString path = log.finish();
    if (path.isEmpty())
        return Result<QString>::fail(log.error());
    return Result<QString>::ok(path);
}

QString badQuoteText(const QString &path, qint64 line)
{
    return QStringLiteral("Il file ") + path
           + QStringLiteral(" non è un file CSV valido: controllare le virgolette alla riga ") + QString::number(line)
           + QStringLiteral(".");
}

QString outOfMemoryText(const QString &path)
{
    return QStringLiteral("Memoria insufficiente per importare il file ") + path
           + QStringLiteral(": nessun nominativo è stato importato.");
}

Result<CsvReader::Survey> surveyFile(const QString &path, const QString &chosenPath)
{
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            // A file that cannot be opened still gives an ok result, with the reason in readError;
            // only lack of memory makes the result itself fail. Callers need to look at both.
            CsvReader::Survey failed;
            failed.readError = file.errorString();
            return Result<CsvReader::Survey>::ok(failed);
        }
        return Result<CsvReader::Survey>::ok(CsvReader::survey(file));
    } catch (const std::bad_alloc &) {
        return Result<CsvReader::Survey>::fail(outOfMemoryText(chosenPath));
    }
}

namespace {

// The engine's memory failure, whose text is its English one alone. The
// text is what tells: a later bind on the statement clears the result code.
bool engineOutOfMemory(const Status &s) { return s.error() == QString::fromUtf8(sqlite3_errstr(SQLITE_NOMEM)); }

// A return before commit() leaves the inserter uncommitted, and its destruction rolls back what
// was inserted, so a file that breaks in the middle stores nothing.
Result<Imported> runImport(Database &db, const Source &source, LogFile &log, const ImportedContacts::Progress &progress)
{
    using R = Result<Imported>;
    const auto unreadable = [&](const QString &why) {
        return R::fail(QStringLiteral("Impossibile leggere il file ") + source.workingCopy + QStringLiteral(": ")
                       + why);
    };
    QFile file(source.workingCopy);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(file.errorString());
    ImportedContacts::Inserter inserter(db);
    if (!inserter.begun())
        return R::fail(inserter.begun().error());

    const RecordCheck rules(source.columns, source.entries);
    Imported out;
    Status refused = Status::ok();
    qint64 done = 0;
    bool header = source.header;
    QList<Failure> failures;
    Contact contact;
    const CsvReader::Outcome read = CsvReader::read(
        file, source.encoding,
        [&](const QStringList &record) {
            if (header) {
                // The header is not counted: the record after it is row 1 in the log.
                header = false;
                return true;
            }
            if (progress)
                progress(done, source.records);
            ++done;
            failures.clear();
            // The row number is an int; past that range it stays at INT_MAX instead of wrapping.
            const bool store = rules.run(record, int(qMin<qint64>(done, INT_MAX)), contact, failures);
            out.failures += failures.size();
            for (const Failure &f : failures)
                log.add(f);
            if (store) {
                if (Status s = inserter.insert(contact); !s) {
                    // Returning false only stops the reader, so the reason has to be carried out
                    // of the callback.
                    refused = s;
                    return false;
                }
                ++out.stored;
            }
            return true;
        },
        rules.readColumns());
    if (!refused)
        return R::fail(engineOutOfMemory(refused) ? outOfMemoryText(source.chosenPath) : refused.error());
    if (read.badLine > 0)
        return R::fail(badQuoteText(source.chosenPath, read.badLine));
    if (!read.readError.isEmpty())
        return unreadable(read.readError);
    if (Status s = inserter.commit(); !s)
        return R::fail(engineOutOfMemory(s) ? outOfMemoryText(source.chosenPath) : s.error());
    // Ends on a full bar even if the announced count was off: 98 records read of 100 announced
    // give (100, 100).
    if (progress)
        progress(qMax(done, source.records), qMax(done, source.records));
    return R::ok(out);
}

} // namespace

Result<Imported> importFile(Database &db, const Source &source, const QString &logFolder,
                            const ImportedContacts::Progress &progress)
{
    // Lives outside the try block, so it can still be taken back after an exception has unwound
    // runImport.
    LogFile log(logFolder, source.chosenPath);
    Result<Imported> out = Result<Imported>::fail(QString());
    try {
        out = runImport(db, source, log, progress);
    } catch (const std::bad_alloc &) {
        // The inserter is gone by now: its transaction rolled back.
        out = Result<Imported>::fail(outOfMemoryText(source.chosenPath));
    }
    if (!out) {
        log.takeBack();
        return out;
    }
    // The contacts are committed by now, so a log that could not be written is reported beside the
    // result and does not turn it into a failure.
    out.value().logPath = log.finish();
    out.value().logError = log.error();
    return out;
}

} // namespace CsvImport
