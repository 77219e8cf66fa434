#include "addressbook/CsvImport.h"

#include "addressbook/ImportRules.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>

namespace CsvImport {

namespace {

const QString CrLf = QStringLiteral("\r\n");

enum Entry { NonImportare, Nome, Cognome, RagioneSociale, Indirizzo, Cap, Citta, Provincia, Nazione,
             Cellulare, Fisso, Fax, Email, Nota, EntryCount };

int entryIndex(const QString &text)
{
    const int i = int(fieldList().indexOf(text));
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
        if (!firstRecord[c].isEmpty())
            columns << c;
    }
    return columns;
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
        ++row;
        ImportedContact contact;
        ContactFields &f = contact.fields;
        contact.codicerubrica = QStringLiteral("");
        bool noteStarted = false;
        auto fail = [&](int kind, const QString &value) {
            out.failures.append({row, fieldList()[kind], value});
        };
        for (int k = 0; k < columns.size() && k < kinds.size(); ++k) {
            const int kind = kinds[k];
            if (kind == NonImportare)
                continue;
            const int column = columns[k];
            const QString value = column < record.size() ? record[column] : QStringLiteral("");
            switch (kind) {
            case Nome: f.nome = value; break;
            case Cognome: f.cognome = value; break;
            case RagioneSociale: f.ragionesociale = value; break;
            case Indirizzo: f.indirizzo = value; break;
            case Citta: f.citta = value; break;
            case Nazione: f.stato = value; break;
            case Provincia: f.provincia = ImportRules::province(value); break;
            case Cap: {
                const QString v = value.trimmed();
                if (ImportRules::isPostcode(v)) {
                    f.cap = v;
                } else {
                    f.cap = QStringLiteral("");
                    fail(kind, value);
                }
                break;
            }
            case Email: {
                const QString v = value.trimmed();
                if (ImportRules::isEmail(v)) {
                    f.indirizzoemail = v;
                } else {
                    f.indirizzoemail = QStringLiteral("");
                    fail(kind, value);
                }
                break;
            }
            case Cellulare:
            case Fisso:
            case Fax: {
                const QString v = ImportRules::normalisePhone(value);
                const bool good = kind == Fisso ? ImportRules::isLandline(v) : ImportRules::isMobileOrFax(v);
                QString &target = kind == Cellulare ? f.numerocellulare : kind == Fisso ? f.numerotelefonofisso : f.numerofax;
                target = good ? v : QStringLiteral("");
                if (!good)
                    fail(kind, value);
                break;
            }
            case Nota:
                // Several note columns join with CR LF in column order.
                if (!noteStarted) {
                    f.altreinformazioni = value;
                    noteStarted = true;
                } else if (!f.altreinformazioni.isEmpty()) {
                    f.altreinformazioni += CrLf + value;
                } else {
                    f.altreinformazioni = value;
                }
                break;
            default:
                break;
            }
        }
        if (ImportedContacts::hasContactData(f))
            out.contacts.append(std::move(contact));
    }
    return out;
}

QString logFileName(const QDateTime &when)
{
    return when.toString(QStringLiteral("dd-MM HH_mm.ss")) + QStringLiteral(".log");
}

QString logText(const QString &sourcePath, const QList<Failure> &failures)
{
    QString text;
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
                + QStringLiteral("\" non ha superato il test di validità, per convenzione il campo è stato lasciato vuoto")
                + CrLf + CrLf;
    }
    return text;
}

Result<QString> writeLog(const QString &folder, const QDateTime &when, const QString &sourcePath,
                         const QList<Failure> &failures)
{
    const QString path = QDir(folder).filePath(logFileName(when));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return Result<QString>::fail(file.errorString());
    const QString text = logText(sourcePath, failures);
#ifdef Q_OS_WIN
    const QByteArray bytes = QTextCodec::codecForLocale()->fromUnicode(text);
#else
    const QByteArray bytes = text.toUtf8();
#endif
    if (file.write(bytes) != bytes.size() || !file.flush())
        return Result<QString>::fail(file.errorString());
    return Result<QString>::ok(path);
}

} // namespace CsvImport
