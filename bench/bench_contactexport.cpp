// The address book's CSV export of 100,000 contacts against the simplest fast
// way to write the same file on the same handle: the raw SELECT of the 13
// exported columns, their UTF-8 bytes appended as the engine gives them into
// one buffer sized beforehand, one encoding of it into Windows-1252, one write.
#include "BestTime.h"
#include "TestHome.h"

#include "addressbook/ContactCsvExport.h"
#include "app/ui/Form1.h"
#include "common/CsvFile.h"
#include "common/ui/MessageBox.h"
#include "store/Database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sqlite3.h>

namespace {
// Both exports have to report this many rows, or main() stops the program.
constexpr int Contacts = 100000;
constexpr int Rounds = 3;

void fill(Database &db)
{
    Transaction tx(db);
    auto contact = db.prepare(QStringLiteral(
        "INSERT INTO Rubrica (nome, cognome, ragionesociale, indirizzo, cap, citta, provincia, stato, numerocellulare, "
        "numerotelefonofisso, numerofax, indirizzoemail, altreinformazioni) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    if (!contact)
        qFatal("%s", qPrintable(contact.error()));
    for (int i = 0; i < Contacts; ++i) {
        Statement &st = contact.value();
        st.reset();
        st.bind(1, QStringLiteral("Nome%1").arg(i));
        // 7919 shares no factor with 100000, so the surname numbers are all different but out of
        // insertion order: contact 1 gets 7919, contact 13 gets 2947 (102947 % 100000).
        st.bind(2, QStringLiteral("Cognome%1").arg(i * 7919 % 100000));
        // The quotes in every fifth company name send rawExport() down its slower, byte-by-byte
        // branch.
        st.bind(3, i % 5 == 0 ? QStringLiteral("Ditta \"%1\" Srl").arg(i) : QString());
        st.bind(4, QStringLiteral("Via della Città %1").arg(i));
        st.bind(5, QStringLiteral("00100"));
        st.bind(6, i % 3 == 0 ? QStringLiteral("Roma") : QStringLiteral("Forlì"));
        st.bind(7, QStringLiteral("RM"));
        st.bind(8, i % 4 ? QStringLiteral("Italia") : QString());
        st.bind(9, i % 2 ? QStringLiteral("+39329%1").arg(1000000 + i) : QString());
        st.bind(10, QStringLiteral("+3906%1").arg(1000000 + i));
        st.bind(11, i % 7 ? QString() : QStringLiteral("+3902%1").arg(1000000 + i));
        st.bind(12, QStringLiteral("u%1@example.it").arg(i));
        // Nine notes in ten hold a line break and a euro sign, so the line-break rule for the last
        // column and the encoding of non-ASCII text both have work to do.
        st.bind(13, i % 10 ? QStringLiteral("cliente dal 2008\r\nprezzo 5 €") : QString());
        if (!st.run())
            qFatal("contact insert failed");
    }
    if (!tx.commit())
        qFatal("commit failed");
}

// The same lines from the engine's own bytes into one pre-sized buffer,
// encoded once, written once.
qint64 rawExport(Database &db, const QString &path)
{
    const qint64 count = db.scalar(QStringLiteral("SELECT count(*) FROM Rubrica")).value().toLongLong();
    sqlite3_stmt *st = nullptr;
    // The columns and ORDER BY ID have to give the same lines in the same order as
    // ContactCsvExport::write(), because main() compares the two files byte by byte.
    if (sqlite3_prepare_v2(db.handle(),
                           "SELECT nome, cognome, ragionesociale, indirizzo, cap, citta, provincia, stato, "
                           "numerocellulare, numerotelefonofisso, numerofax, indirizzoemail, altreinformazioni "
                           "FROM Rubrica ORDER BY ID",
                           -1, &st, nullptr)
        != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(db.handle()));
    QByteArray utf8;
    // For 100,000 contacts this reserves 19,200,256 bytes, so lines of about 160 bytes do not make
    // the buffer grow and copy itself.
    utf8.reserve(qsizetype(count) * 192 + 256); // the lines here are about 160 bytes
    utf8 += ContactCsvExport::headerText(ContactCsvExport::Header::AllContacts).toUtf8();
    utf8 += "\r\n";
    qint64 rows = 0;
    // Any result other than a row ends the loop, an error included; the row count returned then
    // falls short and main() stops on it.
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < 13; ++c) {
            if (c > 0)
                utf8 += ';';
            // Two calls per cell: the text's pointer (none for NULL) and its length.
            const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
            // A NULL leaves nothing between the semicolons, while an empty text that is not NULL
            // comes out as a pair of quotes.
            if (!p)
                continue;
            // Asked after sqlite3_column_text(), so that it is the length of the UTF-8 text the
            // pointer refers to.
            const int n = sqlite3_column_bytes(st, c);
            utf8 += '"';
            // A cell without quotes, and in the notes (column 12) without a carriage return, is
            // copied whole; the others go byte by byte.
            if (!std::memchr(p, '"', size_t(n)) && (c != 12 || !std::memchr(p, '\r', size_t(n)))) {
                utf8.append(p, n);
            } else {
                for (int i = 0; i < n; ++i) {
                    // Quotes are doubled. In the notes a CR LF pair becomes one space: the ++i
                    // stands last in the condition, so it skips the LF only once the whole pair is
                    // found. A lone CR is copied as it is.
                    if (p[i] == '"')
                        utf8 += "\"\"";
                    else if (c == 12 && p[i] == '\r' && i + 1 < n && p[i + 1] == '\n' && ++i)
                        utf8 += ' ';
                    else
                        utf8 += p[i];
                }
            }
            utf8 += '"';
        }
        utf8 += "\r\n";
        ++rows;
    }
    sqlite3_finalize(st);
    const QByteArray bytes = CsvFile::encode(QString::fromUtf8(utf8));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("raw write failed");
    return rows;
}
} // namespace

int main(int argc, char *argv[])
{
    TestHome home;
    QApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Calvento"));
    app.setApplicationName(QStringLiteral("Revo"));
    MessageBox::setTestMode(true);

    Form1 form;
    if (!form.startup())
        qFatal("start-up failed");
    Database &db = *form.database();
    // Both exports must give exactly Contacts rows, so no row from start-up may stay.
    if (!db.exec(QStringLiteral("DELETE FROM Rubrica")))
        qFatal("could not empty the address book");

    QElapsedTimer t;
    t.start();
    fill(db);
    std::printf("fixture: %d contacts in %.0f ms\n", Contacts, t.elapsed() * 1.0);

    QTemporaryDir out;
    const QString ours = out.filePath(QStringLiteral("esporta.csv"));
    const QString raw = out.filePath(QStringLiteral("raw.csv"));
    qint64 written = 0;
    // Adds up over the rounds, hence the division by Rounds where it is printed.
    qint64 progressCalls = 0;
    // As the dialog runs it: with its progress bar's count.
    const double exportMs = bestMs(Rounds, [&] {
        auto r = ContactCsvExport::write(db, {}, ContactCsvExport::Header::AllContacts, ours,
                                         [&](qint64, qint64) { ++progressCalls; });
        if (!r)
            qFatal("%s", qPrintable(r.error()));
        written = r.value();
    });
    qint64 rawRows = 0;
    const double rawMs = bestMs(Rounds, [&] { rawRows = rawExport(db, raw); });
    if (written != Contacts || rawRows != Contacts)
        qFatal("row counts differ: %lld, %lld", written, rawRows);
    // Compares the files left by the last rounds; if they differed, the ratio would set unlike
    // work side by side.
    QFile a(ours), b(raw);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.readAll() != b.readAll())
        qFatal("the two files differ");

    // The goal is only printed: a higher ratio still ends with exit code 0.
    std::printf("%-34s %9.1f ms   raw %9.1f ms   ratio %5.2f  (goal <= %.1f)\n", "address-book CSV export", exportMs,
                rawMs, exportMs / rawMs, 1.5);
    std::printf("file sizes: export %lld bytes, raw %lld bytes; progress calls per export %lld\n",
                QFileInfo(ours).size(), QFileInfo(raw).size(), progressCalls / Rounds);
    return 0;
}
