/*
 * Streams the contacts that match a search into a CSV file, one row at a time. write opens a read
 * transaction, counts the rows if progress is wanted, prepares the row query and only then opens
 * the file, so a query that cannot be prepared touches no file. Lines gather in one buffer that
 * goes out in chunks, and the file is committed last; a failure on the way returns its text
 * without that commit.
 */
#include "addressbook/ContactCsvExport.h"

#include "common/CsvFile.h"
#include "common/ExportProgress.h"
#include "store/ContactRepository.h"
#include "store/Database.h"

namespace ContactCsvExport {

namespace {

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
    // Ends the transaction on every way out of write. Being declared before the statement and the
    // file, it is destroyed after them.
    struct EndRead {
        Database &db;
        ~EndRead() { db.exec(QStringLiteral("COMMIT")); }
    } endRead{db};

    const ContactRepository contacts(db);
    qint64 total = 0;
    if (progress) {
        auto counted = contacts.count(where);
        if (!counted)
            return R::fail(counted.error());
        total = counted.value();
    }
    auto prepared = contacts.exportRows(where);
    if (!prepared)
        return R::fail(prepared.error());
    Statement &st = prepared.value();

    CsvFile::Writer file(path);
    if (Status s = file.open(); !s)
        return R::fail(s.error());
    QByteArray buffer = CsvFile::textLine(headerText(header));
    // The size is tested only after a whole line is appended, so the buffer may pass WriteChunk;
    // the extra 4096 bytes leave room for that.
    buffer.reserve(WriteChunk + 4096);
    const QStringList &columns = ContactRepository::recipientColumns();
    const int columnCount = int(columns.size());
    const int noteColumn = int(columns.indexOf(QLatin1String("altreinformazioni")));
    QList<CsvFile::Value> values(columnCount);
    qint64 written = 0;
    int reported = -1;
    while (st.next()) {
        // Before each row the bar holds the rows written so far; it is told
        // only when its whole percentage changes, which is all it can show.
        if (progress && total > 0) {
            // Keeps written below the maximum even if more rows come than were counted. With 10
            // contacts the calls run from (0, 10) to (9, 10); none follows the last row.
            const qint64 maximum = qMax(total, written + 1);
            if (const int p = ExportProgress::percent(written, maximum); p != reported) {
                reported = p;
                progress(written, maximum);
            }
        }
        for (int c = 0; c < columnCount; ++c) {
            if (st.isNull(c)) {
                // values is reused for every row, so without the reset a NULL would repeat an
                // earlier contact's text.
                values[c].reset();
                continue;
            }
            QString text = st.text(c);
            if (c == noteColumn)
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
    // The loop ends on a failed read as well as after the last row; asking before the commit keeps
    // a half-read list from replacing the file.
    if (st.failed())
        return R::fail(st.error());
    if (Status s = file.write(buffer); !s)
        return R::fail(s.error());
    if (Status s = file.commit(); !s)
        return R::fail(s.error());
    return R::ok(written);
}

} // namespace ContactCsvExport
