#include "export/SentExport.h"

#include "archive/SentSearchClause.h"
#include "common/CsvFile.h"
#include "common/ExportProgress.h"
#include "export/SentExportProfile.h"
#include "store/ArchiveRepository.h"
#include "store/ContactRepository.h"
#include "store/Database.h"
#include "store/RecipientLookup.h"
#include "store/WordSearch.h"

namespace SentExport {

namespace {

using Fields = RecipientLookup::Fields;
using RawValues = QList<std::optional<QString>>;

const QString CrLf = QStringLiteral("\r\n");
const QString Blank = QStringLiteral(" ");

// Only the pair CR LF becomes a blank; a lone CR or LF stays. A file list also loses its ";", so
// "a.pdf;b.pdf" is written as "a.pdf b.pdf".
QString cleaned(QString text, ValueForm form)
{
    switch (form) {
    case ValueForm::Plain:
        break;
    case ValueForm::Text:
        text.replace(CrLf, Blank);
        break;
    case ValueForm::FileList:
        text.replace(CrLf, Blank);
        text.replace(QLatin1Char(';'), QLatin1Char(' '));
        break;
    }
    return text;
}

WordSearch searchOf(const SentExportProfile &profile, const QString &searchText)
{
    // Tested first: an unfiltered profile ignores the search text and the other search settings.
    if (!profile.filtered)
        return {};
    if (profile.sentSearch)
        return SentSearchClause::fromText(searchText);
    return WordSearch::build(profile.searchColumns, WordSearch::splitWords(searchText), WordSearch::Joiner::AllWords);
}

// Where the columns a look-up needs stand in the row (-1: not read).
struct LookupColumns {
    int kind = -1, sms = -1, fax = -1, voice = -1, letter = -1;

    // The comparison is exact, including case, so these names must stay the same as those in the
    // profiles' column lists. A profile for one kind leaves the other kinds' positions at -1.
    explicit LookupColumns(const QList<ExportColumn> &columns)
    {
        for (int i = 0; i < columns.size(); ++i) {
            const QString &n = columns.at(i).name;
            if (n == QLatin1String("tipomessaggio"))
                kind = i;
            else if (n == QLatin1String("SMSdestinatario"))
                sms = i;
            else if (n == QLatin1String("FAXdestinatario"))
                fax = i;
            else if (n == QLatin1String("PHONEDestinatario"))
                voice = i;
            else if (n == QLatin1String("POSTAxmlDestinatari"))
                letter = i;
        }
    }
};

// A column not read, a NULL and an empty text all come out as "", which the look-ups treat as no
// recipient.
QString stored(const RawValues &row, int column) { return column >= 0 && row.at(column) ? *row.at(column) : QString(); }

// The same four kinds as LetterKinds in the profiles; a new letter kind has to be added in both
// places.
bool isLetterKind(const QString &kind)
{
    return kind == QLatin1String("NORMALE") || kind == QLatin1String("PRIORITARIA")
           || kind == QLatin1String("RACCOMANDATA") || kind == QLatin1String("RACCOMANDATAAR");
}

// An empty number or name looks nothing up: it would otherwise attach any
// contact whose column is "" as well.
Result<Fields> byNumber(const QString &number, Result<Fields> (RecipientLookup::*find)(const QString &),
                        RecipientLookup &lookup)
{
    if (number.isEmpty())
        return Result<Fields>::ok({});
    return (lookup.*find)(number);
}

Result<Fields> byLetter(const QString &xml, RecipientLookup &lookup)
{
    const QString nome = firstTagText(xml, QStringLiteral("nome"));
    const QString cognome = firstTagText(xml, QStringLiteral("cognome"));
    const QString denominazione = firstTagText(xml, QStringLiteral("denominazione"));
    if (!denominazione.isEmpty())
        return lookup.byCompany(denominazione);
    if (!nome.isEmpty() && !cognome.isEmpty())
        return lookup.byNameAndSurname(nome, cognome);
    if (!nome.isEmpty())
        return lookup.byName(nome);
    if (!cognome.isEmpty())
        return lookup.bySurname(cognome);
    return Result<Fields>::ok({});
}

Result<Fields> recipientOf(RecipientMatch match, const RawValues &row, const LookupColumns &at, RecipientLookup &lookup)
{
    using L = RecipientLookup;
    switch (match) {
    case RecipientMatch::Mobile:
        return byNumber(stored(row, at.sms), &L::byMobile, lookup);
    case RecipientMatch::Fax:
        return byNumber(stored(row, at.fax), &L::byFax, lookup);
    case RecipientMatch::MobileOrLandline:
        return byNumber(stored(row, at.voice), &L::byMobileOrLandline, lookup);
    case RecipientMatch::Letter:
        return byLetter(stored(row, at.letter), lookup);
    case RecipientMatch::ByKind: {
        // The stored kind exactly: any other spelling gets no contact.
        const QString kind = stored(row, at.kind);
        if (kind == QLatin1String("SMS"))
            return recipientOf(RecipientMatch::Mobile, row, at, lookup);
        if (kind == QLatin1String("FAX"))
            return recipientOf(RecipientMatch::Fax, row, at, lookup);
        if (kind == QLatin1String("VOCE"))
            return recipientOf(RecipientMatch::MobileOrLandline, row, at, lookup);
        if (isLetterKind(kind))
            return recipientOf(RecipientMatch::Letter, row, at, lookup);
        return Result<Fields>::ok({});
    }
    }
    return Result<Fields>::ok({});
}

} // namespace

QString readFailure(const QString &engineText)
{
    return QStringLiteral("Impossibile leggere l'archivio dei messaggi inviati.\r\n") + engineText;
}

QString contactReadFailure(const QString &engineText)
{
    return QStringLiteral("Impossibile leggere la rubrica.\r\n") + engineText;
}

QString firstTagText(const QString &xml, const QString &tag)
{
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString close = QStringLiteral("</") + tag + QLatin1Char('>');
    const qsizetype start = xml.indexOf(open);
    const qsizetype end = xml.indexOf(close);
    // For "<nome>Ada</nome>" start is 0, end is 9 and the opening tag has 6 characters, so 3
    // characters from position 6 are taken. An empty element passes this test and gives "". Tags
    // with attributes are not matched.
    if (start < 0 || end < 0 || end < start + open.size())
        return QString();
    return xml.mid(start + open.size(), end - start - open.size());
}

ArchiveRepository::ExportSelection selection(const SentExportProfile &profile, const QString &searchText)
{
    ArchiveRepository::ExportSelection s;
    // The order matters: run() reads value i of a row as profile column i.
    for (const ExportColumn &c : profile.columns)
        s.columns << c.name;
    s.kinds = profile.kinds;
    s.search = searchOf(profile, searchText);
    s.byKind = profile.orderedByKind;
    return s;
}

Status run(Database &db, const SentExportProfile &profile, const QString &searchText, const QString &path,
           const Progress &progress)
{
    const ArchiveRepository::ExportSelection rowsToWrite = selection(profile, searchText);
    if (rowsToWrite.search.failed())
        return Status::fail(rowsToWrite.search.error);

    Transaction read(db, Transaction::Read);
    if (!read.begun())
        return Status::fail(readFailure(read.begun().error()));
    ArchiveRepository archive(db);
    const Result<qint64> count = archive.exportCount(rowsToWrite);
    if (!count)
        return Status::fail(readFailure(count.error()));
    Result<Statement> rows = archive.exportRows(rowsToWrite);
    if (!rows)
        return Status::fail(readFailure(rows.error()));
    Statement &st = rows.value();

    const qint64 maximum = ExportProgress::maximum(count.value());
    if (progress.started)
        progress.started(maximum);

    CsvFile::Writer file(path);
    if (Status s = file.open(); !s)
        return s;
    if (Status s = file.write(CsvFile::textLine(profile.header)); !s)
        return s;

    RecipientLookup lookup(db);
    const LookupColumns at(profile.columns);
    const int columnCount = int(profile.columns.size());
    const int fieldCount = int(ContactRepository::recipientColumns().size());
    qint64 written = 0;
    QString shownText;
    RawValues row(columnCount);
    QList<CsvFile::Value> line;
    line.reserve(columnCount + fieldCount);
    while (st.next()) {
        for (int i = 0; i < columnCount; ++i)
            row[i] = st.isNull(i) ? std::nullopt : std::optional<QString>(st.text(i));

        const Result<Fields> contact = recipientOf(profile.match, row, at, lookup);
        if (!contact)
            return Status::fail(contactReadFailure(contact.error()));

        const QString text = ExportProgress::text(written, maximum);
        if (text != shownText) {
            shownText = text;
            if (progress.stepped)
                progress.stepped(written, text);
        }
        ++written;

        // Each line is built afresh: nothing of one row can reach the next.
        line.clear();
        for (int i = 0; i < columnCount; ++i)
            line << (row.at(i) ? CsvFile::Value(cleaned(*row.at(i), profile.columns.at(i).form)) : std::nullopt);
        const Fields &fields = contact.value();
        for (int f = 0; f < fieldCount; ++f) {
            const bool present = f < fields.size() && fields.at(f);
            line << (present ? CsvFile::Value(cleaned(*fields.at(f), ValueForm::Text)) : std::nullopt);
        }
        if (Status s = file.write(CsvFile::line(line, profile.finalSeparator)); !s)
            return s;
    }
    if (st.failed())
        return Status::fail(readFailure(st.error()));
    return file.commit();
}

} // namespace SentExport
