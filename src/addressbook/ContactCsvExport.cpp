#include "addressbook/ContactCsvExport.h"

#include "export/CsvFile.h"
#include "export/ExportProgress.h"
#include "store/Database.h"

namespace ContactCsvExport {

namespace {

const char *Columns = "SELECT nome, cognome, ragionesociale, indirizzo, cap, citta, provincia, stato, "
                      "numerocellulare, numerotelefonofisso, numerofax, indirizzoemail, altreinformazioni "
                      "FROM Rubrica";
const char *Count = "SELECT count(*) FROM Rubrica";
constexpr int ColumnCount = 13;
constexpr int NoteColumn = 12;
// Bytes gathered before each write to the file.
constexpr qsizetype WriteChunk = 256 * 1024;

} // namespace

QString headerText(Header header)
{
    return header == Header::AllContacts
               ? QStringLiteral("Nome;Cognome;Ragione Sociale;Indirizzo;CAP;Città;Provincia;Nazione;Cellulare;"
                                "Telefono Fisso;Fax;E-mail;Note")
               : QStringLiteral("Nome;Cognome;Ragione Sociale;Indirizzo;CAP;Città;Provincia;Nazione;Cellulare;"
                                "Telefono fisso;Fax;E-mail;Note");
}

Result<qint64> write(Database &db, const ContactSearchClause &where, Header header, const QString &path,
                     const std::function<void(qint64 done, qint64 total)> &progress)
{
    using R = Result<qint64>;
    if (where.failed())
        return R::fail(where.error);
    // One read transaction: the count and the rows see the same table.
    if (Status s = db.exec(QStringLiteral("BEGIN")); !s)
        return R::fail(s.error());
    struct EndRead {
        Database &db;
        ~EndRead() { db.exec(QStringLiteral("COMMIT")); }
    } endRead{db};

    qint64 total = 0;
    if (progress) {
        auto counted = db.scalar(QString::fromLatin1(Count) + where.sql, where.values);
        if (!counted)
            return R::fail(counted.error());
        total = counted.value().toLongLong();
    }
    auto prepared = db.prepare(QString::fromLatin1(Columns) + where.sql + QStringLiteral(" ORDER BY ID"));
    if (!prepared)
        return R::fail(prepared.error());
    Statement &st = prepared.value();
    st.bindAll(where.values);

    CsvFile::Writer file(path);
    if (Status s = file.open(); !s)
        return R::fail(s.error());
    QByteArray buffer = CsvFile::textLine(headerText(header));
    buffer.reserve(WriteChunk + 4096);
    QList<CsvFile::Value> values(ColumnCount);
    qint64 written = 0;
    int reported = -1;
    while (st.next()) {
        // Before each row the bar holds the rows written so far; it is told
        // only when its whole percentage changes, which is all it can show.
        if (progress && total > 0) {
            const qint64 maximum = qMax(total, written + 1);
            if (const int p = ExportProgress::percent(written, maximum); p != reported) {
                reported = p;
                progress(written, maximum);
            }
        }
        for (int c = 0; c < ColumnCount; ++c) {
            if (st.isNull(c)) {
                values[c].reset();
                continue;
            }
            QString text = st.text(c);
            if (c == NoteColumn)
                text.replace(QLatin1String("\r\n"), QLatin1String(" "));
            values[c] = std::move(text);
        }
        CsvFile::appendLine(buffer, values);
        ++written;
        if (buffer.size() >= WriteChunk) {
            if (Status s = file.write(buffer); !s)
                return R::fail(s.error());
            buffer.clear();
        }
    }
    if (st.failed())
        return R::fail(st.error());
    if (Status s = file.write(buffer); !s)
        return R::fail(s.error());
    if (Status s = file.commit(); !s)
        return R::fail(s.error());
    return R::ok(written);
}

} // namespace ContactCsvExport
