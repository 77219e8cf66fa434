// The CSV import of a 100,000-record file (header, 13 mapped columns, one
// value in ten invalid) up to its commit: working copy, reading, checks and
// one transaction of inserts; against libcsv parsing the same bytes plus one
// prepared 14-column INSERT per record in one transaction on the same handle.
// With "--memory N" it imports a file of about N MB once instead (or the
// file named by "--file F") and prints its peak memory above the program's
// size before it.
#include "BestTime.h"
#include "TestHome.h"

#include "addressbook/CsvImport.h"
#include "addressbook/ImportedContacts.h"
#include "app/ui/Form1.h"
#include "common/ui/MessageBox.h"
#include "store/Database.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <csv.h>
#include <functional>

namespace {
// Data records only; the header line that makeFile writes comes on top and is not counted by
// either import.
constexpr int Records = 100000;
constexpr int Rounds = 3;

// One entry per file column, in the order in which makeFile writes them; ourImport hands the list
// to the check together with the mapped columns. Index 4 is the CAP and index 11 the e-mail, the
// two positions makeFile treats specially.
const QStringList Entries{"Nome",
                          "Cognome",
                          "Ragione Sociale",
                          "Indirizzo",
                          "CAP",
                          "Città",
                          "Provincia (targa)",
                          "Nazione",
                          "Numero di cellulare",
                          "Numero di telefono fisso",
                          "Numero di fax",
                          "E-mail",
                          "Note"};

QByteArray makeFile(int records = Records)
{
    QByteArray out = "Nome;Cognome;Ragione Sociale;Indirizzo;CAP;Citt\xC3\xA0;Provincia;Nazione;Cellulare;"
                     "Telefono;Fax;E-mail;Note\r\n";
    for (int r = 0; r < records; ++r) {
        QStringList v{QStringLiteral("Nome%1").arg(r),
                      QStringLiteral("Cognome%1").arg(r),
                      r % 5 ? QString() : QStringLiteral("\"Ditta; %1\"").arg(r),
                      QStringLiteral("Via della Città %1").arg(r),
                      QStringLiteral("00184"),
                      QStringLiteral("Forlì"),
                      QStringLiteral("FC"),
                      QStringLiteral("Italia"),
                      QStringLiteral("329 %1").arg(1000000 + r),
                      QStringLiteral("02 %1").arg(366544 + r),
                      QStringLiteral("0039 06 %1").arg(1000000 + r),
                      QStringLiteral("u%1@example.it").arg(r),
                      QStringLiteral("\"cliente dal 2008\r\nprezzo 5 €\"")};
        // One value in ten fails its check (or, in a free text column, is just odd).
        for (int c = 0; c < 13; ++c) {
            if ((r * 13 + c) % 10 == 0)
                v[c] = c == 4 ? QStringLiteral("184") : c == 11 ? QStringLiteral("u@") : QStringLiteral("12");
        }
        out += v.join(QLatin1Char(';')).toUtf8() + "\r\n";
    }
    return out;
}

// The state libcsv hands back to both callbacks through their data pointer. The statement is
// borrowed from plainImport, which must keep it alive until csv_fini returns. field is the
// zero-based column within the current record, and header stays true until the first record ends.
struct Plain {
    Statement *insert;
    int field = 0;
    qint64 rows = 0;
    bool header = true;
};

void plainField(void *s, size_t len, void *data)
{
    auto *p = static_cast<Plain *>(data);
    // Header fields return before the counter moves, so field is still 0 when the first data
    // record begins.
    if (p->header)
        return;
    // Field 0 goes to parameter 1, since SQL parameters count from 1. Fields past the thirteenth
    // are not bound, because parameter 14 is filled by plainRow. A null pointer is read as empty
    // text.
    if (p->field < 13)
        p->insert->bind(p->field + 1, QString::fromUtf8(static_cast<const char *>(s), qsizetype(s ? len : 0)));
    ++p->field;
}

// Called at the end of a record: the first call only ends the header, later ones insert the values
// plainField has bound and make the statement ready for the next record.
void plainRow(int, void *data)
{
    auto *p = static_cast<Plain *>(data);
    if (p->header) {
        p->header = false;
        return;
    }
    // codicerubrica has no column in the file, so it is bound here for each record.
    p->insert->bind(14, QStringLiteral(""));
    if (!p->insert->run())
        qFatal("plain insert failed");
    p->insert->reset();
    p->field = 0;
    ++p->rows;
}

qint64 plainImport(Database &db, const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read the file");
    const QByteArray bytes = f.readAll();
    Transaction tx(db);
    auto insert = db.prepare(QStringLiteral(
        "INSERT INTO Rubrica (nome, cognome, ragionesociale, indirizzo, cap, citta, provincia, stato, "
        "numerocellulare, numerotelefonofisso, numerofax, indirizzoemail, altreinformazioni, codicerubrica) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    if (!insert)
        qFatal("%s", qPrintable(insert.error()));
    Plain p{&insert.value()};
    csv_parser parser;
    // Strict mode turns malformed quoting into a parse error, and the second flag does the same
    // for a quoted field still open at the end of the data.
    csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
    csv_set_delim(&parser, ';');
    // csv_parse returns how many bytes it consumed; anything short of the full size means that it
    // stopped at an error.
    if (csv_parse(&parser, bytes.constData(), size_t(bytes.size()), plainField, plainRow, &p) != size_t(bytes.size()))
        qFatal("plain parse failed");
    // Hands over a last record that has no line end, so it has to come before the commit. makeFile
    // ends its records with a line break, so here nothing is left over.
    csv_fini(&parser, plainField, plainRow, &p);
    csv_free(&parser);
    if (!tx.commit())
        qFatal("plain commit failed");
    return p.rows;
}

// What Ok of the wizard's two steps does, without the boxes: the working
// copy, its survey (quotes, records, encoding), then the run that reads it
// again and stores it a record at a time. `logFolder` "" writes no log, as
// the plain import writes none.
qint64 ourImport(Database &db, const QString &path, const QString &tempFolder, const QString &logFolder,
                 qint64 *failures)
{
    const QString copy = QDir(tempFolder).filePath(QStringLiteral("temp.csv"));
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        qFatal("working copy failed");
    const auto survey = CsvImport::surveyFile(copy, path);
    if (!survey || !survey.value().ok())
        qFatal("survey failed");
    CsvImport::Source source;
    source.workingCopy = copy;
    source.chosenPath = path;
    source.encoding = survey.value().encoding;
    source.records = survey.value().records - 1;
    source.columns = CsvImport::mappedColumns(survey.value().first);
    source.entries = Entries;
    qint64 progressCalls = 0;
    auto stored = CsvImport::importFile(db, source, logFolder, [&](qint64, qint64) { ++progressCalls; });
    if (!stored)
        qFatal("%s", qPrintable(stored.error()));
    *failures = stored.value().failures;
    if (!stored.value().logPath.isEmpty())
        QFile::remove(stored.value().logPath);
    return stored.value().stored;
}

// Peak resident memory since the last reset, in kB.
qint64 peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// The file of makeFile()'s shape, written a record at a time, about `megabytes` large.
void writeLargeFile(const QString &path, qint64 megabytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write the file");
    const QByteArray sample = makeFile(200);
    const qsizetype headerEnd = sample.indexOf('\n') + 1;
    f.write(sample.left(headerEnd));
    const QByteArray body = sample.mid(headerEnd);
    while (f.size() < megabytes * 1024 * 1024)
        f.write(body);
}
} // namespace

int main(int argc, char *argv[])
{
    TestHome home;
    QApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Calvento"));
    app.setApplicationName(QStringLiteral("Revo"));
    MessageBox::setTestMode(true);
    // "--memory N": the peak memory of importing a file of about N MB instead.
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--memory"));
    const qint64 megabytes = at >= 0 && at + 1 < args.size() ? args[at + 1].toLongLong() : 0;

    Form1 form;
    if (!form.startup())
        qFatal("start-up failed");
    Database &db = *form.database();
    auto empty = [&] {
        if (!db.exec(QStringLiteral("DELETE FROM Rubrica")))
            qFatal("could not empty the address book");
    };

    QTemporaryDir dir;
    if (megabytes > 0) {
        // Peak memory of one import of a large file, above what the program
        // held before it; alone in its process, so no earlier round's heap hides it.
        // "--file F" imports F (its first line the header) in place of the generated file.
        const qsizetype named = args.indexOf(QStringLiteral("--file"));
        QString large = dir.filePath(QStringLiteral("grande.csv"));
        if (named >= 0 && named + 1 < args.size())
            large = args[named + 1];
        else
            writeLargeFile(large, megabytes);
        qint64 failures = 0;
        if (!resetPeak())
            qFatal("cannot reset the peak memory figure");
        const qint64 idle = peakKb();
        QElapsedTimer t;
        t.start();
        const qint64 stored = ourImport(db, large, form.folders().tempFolder, dir.path(), &failures);
        const double ms = t.nsecsElapsed() / 1e6;
        const qint64 peak = peakKb();
        const double fileMb = QFileInfo(large).size() / 1048576.0;
        std::printf("large file: %.1f MB, %lld records stored in %.0f ms; idle %.1f MB, peak %.1f MB: "
                    "%.1f MB above idle = %.2fx the file (goal <= 3)\n",
                    fileMb, stored, ms, idle / 1024.0, peak / 1024.0, (peak - idle) / 1024.0,
                    (peak - idle) / 1024.0 / fileMb);
        empty();
        t.restart();
        const qint64 plain = plainImport(db, large);
        std::printf("plain import of the same file: %lld records in %.0f ms\n", plain, t.nsecsElapsed() / 1e6);
        return 0;
    }
    const QString path = dir.filePath(QStringLiteral("rubrica.csv"));
    const QByteArray bytes = makeFile();
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write the file");
    f.close();

    qint64 ours = 0;
    qint64 failures = 0;
    const double oursMs = bestMs(
        Rounds, [&] { ours = ourImport(db, path, form.folders().tempFolder, QString(), &failures); }, empty);
    const double loggedMs = bestMs(
        Rounds, [&] { ours = ourImport(db, path, form.folders().tempFolder, dir.path(), &failures); }, empty);
    qint64 plain = 0;
    const double plainMs = bestMs(
        Rounds, [&] { plain = plainImport(db, path); }, empty);
    if (ours != Records || plain != Records)
        qFatal("record counts differ: %lld, %lld", ours, plain);

    std::printf("file: %d records, %lld bytes; %lld values failed their checks\n", Records, qint64(bytes.size()),
                failures);
    std::printf("%-34s %9.1f ms   plain %9.1f ms   ratio %5.2f  (goal <= %.1f)\n", "CSV import up to the commit",
                oursMs, plainMs, oursMs / plainMs, 2.0);
    std::printf("%-34s %9.1f ms   plain %9.1f ms   ratio %5.2f\n", "the same, writing the log", loggedMs, plainMs,
                loggedMs / plainMs);

    return 0;
}
