// Unfiltered "TUTTI I MESSAGGI" export of 100,000 archived rows of every kind
// against 10,000 contacts, against a plain reader on the same handle: the same
// SELECT of the 23 columns and the same prepared contact look-up per row, each
// value's text joined by ";" and written as UTF-8.
#include "TestHome.h"

#include "export/SentExport.h"
#include "export/SentExportProfile.h"
#include "store/ContactRepository.h"
#include "store/Database.h"
#include "store/RecipientLookup.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
constexpr int Contacts = 10000;
constexpr int Archived = 100000;
constexpr int Rounds = 5;

// The two runs take turns, so that a busy moment of the machine does not
// fall on one of them only; the best round of each counts.
std::pair<double, double> bestOfAlternate(const std::function<void()> &first, const std::function<void()> &second)
{
    // Larger than any real timing in milliseconds, so the first round replaces it.
    double a = 1e18, b = 1e18;
    for (int i = 0; i < Rounds; ++i) {
        QElapsedTimer t;
        t.start();
        first();
        a = std::min(a, t.nsecsElapsed() / 1e6);
        // The timer starts afresh, so the second run's time leaves out the first's.
        t.restart();
        second();
        b = std::min(b, t.nsecsElapsed() / 1e6);
    }
    return {a, b};
}

// These three helpers give the numbers of both the contacts and the messages, so the look-ups find
// a contact by the very same text. Adding 1000000 keeps the last part at seven digits: mobile(5)
// is +393331000005.
QString mobile(int i) { return QStringLiteral("+39333%1").arg(1000000 + i); }
QString landline(int i) { return QStringLiteral("+3906%1").arg(1000000 + i); }
QString fax(int i) { return QStringLiteral("+3902%1").arg(1000000 + i); }

// Fills contacts and messages in one transaction, with a fixed pattern and no random numbers, so
// each run of the program exports the same data.
void fill(Database &db)
{
    Transaction tx(db);
    auto contact = db.prepare(QStringLiteral(
        "INSERT INTO Rubrica (ragionesociale, nome, cognome, indirizzo, cap, citta, provincia, stato, numerocellulare, "
        "numerotelefonofisso, numerofax, indirizzoemail, altreinformazioni) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    for (int i = 0; i < Contacts; ++i) {
        Statement &st = contact.value();
        st.reset();
        // Only contacts whose number divides by three have a company name; the letters below that
        // are addressed to a company depend on this for a match.
        st.bind(1, i % 3 == 0 ? QStringLiteral("Ditta %1 Srl").arg(i) : QString());
        st.bind(2, QStringLiteral("Nome%1").arg(i));
        st.bind(3, QStringLiteral("Cognome%1").arg(i));
        st.bind(4, QStringLiteral("Via Roma %1").arg(i));
        st.bind(5, QStringLiteral("00100"));
        st.bind(6, QStringLiteral("Città %1").arg(i % 100));
        st.bind(7, QStringLiteral("RM"));
        st.bind(8, i % 2 ? QStringLiteral("Italia") : QString());
        st.bind(9, mobile(i));
        st.bind(10, landline(i));
        st.bind(11, fax(i));
        st.bind(12, QStringLiteral("u%1@example.it").arg(i));
        st.bind(13, i % 10 ? QString() : QStringLiteral("nota\r\nsu due righe"));
        if (!st.run())
            qFatal("contact insert failed");
    }
    auto message = db.prepare(QStringLiteral(
        "INSERT INTO MessaggiInviati (tipomessaggio, SMSqualita, SMSmittente, SMSmessaggio, SMSdestinatario, "
        "FAXdestinatario, FAXelencofiles, PHONEDestinatario, PHONEElencofiles, POSTAxmlDestinatari, POSTAFileNamesStr, "
        "POSTAmittenteLettera, POSTATestoLettera, POSTAfronteRetro, POSTAcolori, POSTAtipoDestLettera, "
        "POSTAindirizzoMitLettera, POSTAcapMitLettera, POSTAcittaMitLettera, POSTAprovinciaMitLettera, "
        "POSTAstatoMitLettera, dtinvio, risultato) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    const char *kinds[] = {"SMS", "SMS", "FAX", "VOCE", "NORMALE", "PRIORITARIA", "RACCOMANDATA", "RACCOMANDATAAR"};
    for (int i = 0; i < Archived; ++i) {
        Statement &st = message.value();
        st.reset();
        const QString kind = QString::fromLatin1(kinds[i % 8]);
        // Runs from 0 to 10999, while contacts stop at 9999: message 1428 gives 9996, which
        // exists, and message 1429 gives 10003, which does not. Look-ups without a result are thus
        // part of the timing.
        const int c = (i * 7) % (Contacts + Contacts / 10); // some numbers belong to nobody
        st.bind(1, kind);
        if (kind == QLatin1String("SMS")) {
            st.bind(2, QStringLiteral("SMSNormal"));
            st.bind(3, QStringLiteral("Negozio"));
            // The line break, the quotes and the euro sign give the export text that a plain join
            // does not have to treat specially.
            st.bind(4, QStringLiteral("Messaggio numero %1,\r\ncon \"auguri\" e un €").arg(i));
            st.bind(5, mobile(c));
        } else if (kind == QLatin1String("FAX")) {
            st.bind(6, fax(c));
            st.bind(7, QStringLiteral("/home/u/a%1.pdf;/home/u/b%1.pdf").arg(i));
        } else if (kind == QLatin1String("VOCE")) {
            // Voice messages are those with i % 8 == 3, so this sends them in turn to a landline
            // (3, 19, ...) and a mobile (11, 27, ...).
            st.bind(8, i % 16 == 3 ? landline(c) : mobile(c));
            st.bind(9, QStringLiteral("/home/u/v%1.wav").arg(i));
        } else {
            // A letter names either a company or a person, which makes baseline() choose between
            // its last two look-ups. Message 6 goes to "Ditta 42 Srl", which exists; message 1572
            // wraps round to "Ditta 4 Srl", which does not, as 4 is no multiple of three.
            const QString who
                = i % 3 == 0
                      ? QStringLiteral("<nome></nome><cognome></cognome><denominazione>Ditta %1 Srl</denominazione>")
                            .arg(c)
                      : QStringLiteral("<nome>Nome%1</nome><cognome>Cognome%1</cognome><denominazione></denominazione>")
                            .arg(c);
            st.bind(10, QStringLiteral("<destinatari>\r\n<destinatario>") + who
                            + QStringLiteral("<indirizzo>Via Po 1</indirizzo><cap>10100</cap><comune>Torino</comune>"
                                             "<provincia>TO</provincia></destinatario>\r\n</destinatari>"));
            st.bind(11, QStringLiteral("lettera%1.pdf").arg(i));
            st.bind(12, QStringLiteral("Ditta Verdi"));
            st.bind(13, QStringLiteral("Gentile cliente,\r\nla lettera %1").arg(i));
            st.bind(14, QStringLiteral("1"));
            st.bind(15, QStringLiteral("0"));
            st.bind(16, QStringLiteral("0"));
            st.bind(17, QStringLiteral("Via Verdi 5"));
            st.bind(18, QStringLiteral("50100"));
            st.bind(19, QStringLiteral("Firenze"));
            st.bind(20, QStringLiteral("FI"));
            st.bind(21, QStringLiteral("Italia"));
        }
        // Month and day have no leading zero, the minutes do: message 61 gets 2009/2/6 10:01:00.
        st.bind(
            22,
            QStringLiteral("2009/%1/%2 10:%3:00").arg(1 + i % 12).arg(1 + i % 28).arg(i % 60, 2, 10, QLatin1Char('0')));
        st.bind(23, i % 10 ? QStringLiteral("OK") : QStringLiteral("KO - Credito insufficiente"));
        if (!st.run())
            qFatal("archive insert failed");
    }
    if (!tx.commit())
        qFatal("commit failed");
}

// The plain reader: no value forms, no quoting, no code page, no progress.
void baseline(Database &db, const QString &path)
{
    // The column list comes from the profile the export itself runs with, so both read the same
    // columns.
    const SentExportProfile *all = SentExportProfile::find(QStringLiteral("all"), false);
    QStringList columns;
    for (const ExportColumn &c : all->columns)
        columns << c.name;
    auto rows = db.prepare(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
                           + QStringLiteral(" FROM MessaggiInviati ORDER BY tipomessaggio, ID"));
    if (!rows)
        qFatal("%s", qPrintable(rows.error()));
    std::vector<Statement> lookups;
    // Prepared once here and run again for each row. The order matters, as the loop below picks
    // them by position: SMS number, fax number, voice number, company, then first name with
    // surname.
    for (const QString &sql : RecipientLookup::statements()) {
        auto st = db.prepare(sql);
        if (!st)
            qFatal("%s", qPrintable(st.error()));
        lookups.push_back(st.take());
    }
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        qFatal("cannot write");
    Statement &st = rows.value();
    const int n = st.columnCount();
    // Positions in the profile's column list, not looked up by name. If the order there changes,
    // these must follow, or the look-ups are bound to the wrong values.
    const int kind = 0, sms = 4, faxColumn = 5, voice = 7, letter = 9;
    while (st.next()) {
        QStringList values;
        for (int c = 0; c < n; ++c)
            values << st.text(c);
        const QString k = values.at(kind);
        // Each branch below sets it, the last one taking every kind that is not SMS, FAX or VOCE,
        // so it is not null when used.
        Statement *lookup = nullptr;
        QStringList bound;
        if (k == QLatin1String("SMS")) {
            lookup = &lookups[0];
            bound << values.at(sms);
        } else if (k == QLatin1String("FAX")) {
            lookup = &lookups[1];
            bound << values.at(faxColumn);
        } else if (k == QLatin1String("VOCE")) {
            lookup = &lookups[2];
            bound << values.at(voice);
        } else {
            // The company name decides: if the tag is empty, the contact is sought by first name
            // and surname, in that order, to match the two marks of the last statement.
            const QString company = SentExport::firstTagText(values.at(letter), QStringLiteral("denominazione"));
            if (!company.isEmpty()) {
                lookup = &lookups[3];
                bound << company;
            } else {
                lookup = &lookups[4];
                bound << SentExport::firstTagText(values.at(letter), QStringLiteral("nome"))
                      << SentExport::firstTagText(values.at(letter), QStringLiteral("cognome"));
            }
        }
        lookup->reset();
        for (int b = 0; b < bound.size(); ++b)
            lookup->bind(b + 1, bound.at(b));
        // Just the first matching contact is used, even if there are more. Without a match the
        // line ends after the message's own columns.
        if (lookup->next()) {
            for (int c = 0; c < lookup->columnCount(); ++c)
                values << lookup->text(c);
        }
        // Ends the look-up's read straight away rather than leaving it open, on its first result,
        // until the next message of that kind.
        lookup->reset();
        out.write((values.join(QLatin1Char(';')) + QStringLiteral("\r\n")).toUtf8());
    }
}

} // namespace

int main(int argc, char *argv[])
{
    TestHome home;
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    auto opened = Database::open(dir.filePath(QStringLiteral("bench.mdb")), QStringLiteral("chiave"), true);
    // The tables must exist before fill(). The test stops at a failed open, so value() is not
    // touched then.
    if (!opened || !Schema::createAll(*opened.value()))
        qFatal("no database");
    Database &db = *opened.value();
    fill(db);

    const SentExportProfile *all = SentExportProfile::find(QStringLiteral("all"), false);
    const QString ours = dir.filePath(QStringLiteral("ours.csv"));
    const QString plain = dir.filePath(QStringLiteral("plain.csv"));
    // Totals the calls over all rounds and is divided by Rounds at the end.
    int steps = 0;
    SentExport::Progress progress;
    progress.stepped = [&](qint64, const QString &) { ++steps; };
    // The pair comes back in the order of the arguments, so the baseline must stay first for the
    // names raw and exported to be right. The two files are not compared, since the baseline does
    // no quoting or encoding for the code page.
    const auto [raw, exported]
        = bestOfAlternate([&] { baseline(db, plain); },
                          [&] {
                              // A failed export ends the program, so its short time cannot count
                              // as the best round.
                              if (Status s = SentExport::run(db, *all, QString(), ours, progress); !s)
                                  qFatal("%s", qPrintable(s.error()));
                          });
    std::printf("%d archived rows, %d contacts, unfiltered \"TUTTI I MESSAGGI\" (%lld bytes)\n", Archived, Contacts,
                QFileInfo(ours).size());
    // The goal is there for the reader: the exit code is 0 whatever the ratio.
    std::printf("%-34s %9.1f ms   baseline %9.1f ms   ratio %5.2f  (goal <= 1.5)\n", "export", exported, raw,
                exported / raw);
    std::printf("progress bar changes per export: %d\n", steps / Rounds);
    return 0;
}
