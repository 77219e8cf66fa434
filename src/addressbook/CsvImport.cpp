/*
 * Turns CSV records, already split into texts, into contacts by way of a mapping from columns to
 * address-book fields. The first record decides which columns can be mapped, and each mapping row
 * is offered the fields that other rows have not taken. check() then fills one fresh buffer per
 * record, testing each mapped value, and returns the contacts together with the values that
 * failed. Those failures can be written to a log file; nothing here stores the contacts.
 */
#include "addressbook/CsvImport.h"

#include "addressbook/ImportRules.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>

namespace CsvImport {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The values double as positions in fieldList(), so both must keep the same order: Cap is 5, and
// CAP is the sixth text there.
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
    // A text that is not in the list counts as not imported, so its column is skipped instead of
    // filling some field.
    return i < 0 ? NonImportare : i;
}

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
        // These two entries stay on offer however many rows use them. For the others the row's own
        // choice is not counted, or its current entry would vanish from its own list.
        if (entry != NotImported && entry != Note) {
            for (int r = 0; r < rowTexts.size() && !taken; ++r)
                taken = r != row && rowTexts[r] == entry;
        }
        if (!taken)
            out << entry;
    }
    return out;
}

QList<int> mappedColumns(const QStringList &firstRecord)
{
    QList<int> columns;
    for (int c = 0; c < firstRecord.size(); ++c) {
        // Columns that are empty in the first record are left out, whatever later records hold
        // there: Anna, an empty text and Rossi give 0 and 2.
        if (!firstRecord[c].isEmpty())
            columns << c;
    }
    return columns;
}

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
        // Whatever the rule returns is stored, and a province is not reported as a failure.
        f.provincia = ImportRules::province(value);
        return true;
    case Cap:
    case Email: {
        // The test sees the trimmed text. On failure the field is left empty and false makes
        // check() record the value as it was read, untrimmed.
        const QString v = value.trimmed();
        const bool good = entry == Cap ? ImportRules::isPostcode(v) : ImportRules::isEmail(v);
        (entry == Cap ? f.cap : f.indirizzoemail) = good ? v : QStringLiteral("");
        return good;
    }
    case Cellulare:
    case Fisso:
    case Fax: {
        const QString v = ImportRules::normalisePhone(value);
        // Fax shares the rule of the mobile number; only the landline has its own.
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
            // The break is added only after existing text, so an empty first note column leaves no
            // blank line on top.
            f.altreinformazioni += CrLf + value;
        } else {
            f.altreinformazioni = value;
        }
        return true;
    default:
        return true;
    }
}

Checked check(const QList<QStringList> &records, const QList<int> &columns, const QStringList &entries)
{
    Checked out;
    // The entry of each mapping row, resolved once.
    QList<int> kinds;
    kinds.reserve(entries.size());
    for (const QString &e : entries)
        kinds << entryIndex(e);

    int row = 0;
    for (const QStringList &record : records) {
        // Counted from 1 and for each record, even one that yields no contact, so the logged
        // number is the record's place in the input.
        ++row;
        RecordBuffer buffer;
        for (int k = 0; k < columns.size() && k < kinds.size(); ++k) {
            const int kind = kinds[k];
            if (kind == NonImportare)
                continue;
            const int column = columns[k];
            // A column that a short record lacks reads as an empty text, which still goes through
            // the field's test.
            const QString value = column < record.size() ? record[column] : QStringLiteral("");
            if (!ControllaCampo(buffer, kind, value))
                out.failures.append({row, fieldList()[kind], value});
        }
        // A record without contact data is dropped here, but failures already noted for it remain
        // in the result.
        if (ImportedContacts::hasContactData(buffer.fields)) {
            buffer.fields.codicerubrica = QStringLiteral("");
            out.contacts.append(std::move(buffer.fields));
        }
    }
    return out;
}

QString logFileName(const QDateTime &when)
{
    // 5 March at 14:07:09 gives "05-03 14_07.09.log"; the time has no colons, which Windows does
    // not allow in file names.
    return when.toString(QStringLiteral("dd-MM HH_mm.ss")) + QStringLiteral(".log");
}

QString logText(const QString &sourcePath, const QList<Failure> &failures)
{
    QString text;
    // -1 stands for no failure seen yet, as rows count from 1. The failures of one record arrive
    // together, so comparing with the previous row is enough to start one block per record. An
    // empty list gives an empty text.
    int lastRow = -1;
    for (const Failure &f : failures) {
        if (lastRow < 0) {
            text += QStringLiteral("Analisi del file \"") + sourcePath + QStringLiteral("\"") + CrLf + CrLf
                    + QStringLiteral("---") + CrLf + CrLf + QStringLiteral("Riga :") + QString::number(f.row) + CrLf
                    + CrLf;
        } else if (f.row != lastRow) {
            text += CrLf + QStringLiteral("---") + CrLf + CrLf + QStringLiteral("Riga :") + QString::number(f.row)
                    + CrLf + CrLf;
        }
        lastRow = f.row;
        text += QStringLiteral("- Il valore \"") + f.value + QStringLiteral("\" destinato al campo \"") + f.entry
                + QStringLiteral(
                    "\" non ha superato il test di validità, per convenzione il campo è stato lasciato vuoto")
                + CrLf + CrLf;
    }
    return text;
}

Result<QString> writeLog(const QString &folder, const QDateTime &when, const QString &sourcePath,
                         const QList<Failure> &failures)
{
    const QString path = QDir(folder).filePath(logFileName(when));
    QFile file(path);
    // Appending keeps the earlier text when two logs share a name by falling in the same second.
    // The folder must already exist, since opening a file does not create it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return Result<QString>::fail(file.errorString());
    const QString text = logText(sourcePath, failures);
#ifdef Q_OS_WIN
    const QByteArray bytes = QTextCodec::codecForLocale()->fromUnicode(text);
#else
    const QByteArray bytes = text.toUtf8();
#endif
    // The flush belongs to the test because write() may only fill the buffer of QFile, and a full
    // disk can first show when that buffer is emptied.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return Result<QString>::fail(file.errorString());
    return Result<QString>::ok(path);
}

} // namespace CsvImport
