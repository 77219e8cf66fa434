// Fill of the address-book page, the recipient picker and the sent-archive
// page, and the picker's and the archive's searches, over 100,000 rows each,
// against raw statements on the same handle: the address book and the picker
// against a raw read of the columns their grid shows; the sent page's first screen against
// the bare read of the counts per kind and of its first window; scrolling
// the sent page to its end and selecting all its rows against a bare read of
// every id.
#include "BestTime.h"
#include "RawRead.h"
#include "TestHome.h"

#include "addressbook/ContactListModel.h"
#include "addressbook/ContactSearchClause.h"
#include "addressbook/ui/AggiungiDestinatariDaRubrica.h"
#include "addressbook/ui/ContactGridView.h"
#include "addressbook/ui/FrameRUBRICA.h"
#include "app/ui/Form1.h"
#include "archive/MessageListModel.h"
#include "archive/MessageListing.h"
#include "archive/MessageRows.h"
#include "archive/MessageWindow.h"
#include "archive/SentSearchClause.h"
#include "archive/ui/FrameINVIATI.h"
#include "archive/ui/MessageGridView.h"
#include "common/ui/MessageBox.h"
#include "store/ArchiveRepository.h"
#include "store/Database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

namespace {
constexpr int Contacts = 100000;
constexpr int Archived = 100000;
constexpr int Rounds = 3;

// Loads both tables in one transaction, with one prepared statement per table that is reset and
// rebound for each row. A failed insert or commit ends the run through qFatal, so no figure is
// ever printed for a half-filled database.
void fill(Database &db)
{
    // The fixed seed gives the same surnames and recipient ids on each run, so figures from two
    // runs describe the same data.
    QRandomGenerator rng(42);
    // SQLite would otherwise commit each of the 200,000 inserts on its own, and the fixture would
    // take far longer to build.
    Transaction tx(db);
    auto contact = db.prepare(QStringLiteral(
        "INSERT INTO Rubrica (ragionesociale, nome, cognome, citta, numerocellulare, numerofax, indirizzo, cap, provincia, "
        "indirizzoemail) VALUES (?,?,?,?,?,?,?,?,?,?)"));
    for (int i = 0; i < Contacts; ++i) {
        Statement &st = contact.value();
        st.reset();
        // Rows 0, 5, 10 and so on get a company name, 20,000 in all; the others bind a null
        // QString.
        st.bind(1, i % 5 == 0 ? QStringLiteral("Ditta %1 Srl").arg(i) : QString());
        st.bind(2, QStringLiteral("Nome%1").arg(i));
        st.bind(3, QStringLiteral("Cognome%1").arg(rng.bounded(100000)));
        // Multiples of 3 get Roma, 33,334 rows in all. The picker search below looks for this
        // town, typed in lower case.
        st.bind(4, i % 3 == 0 ? QStringLiteral("Roma") : QStringLiteral("Milano"));
        // Odd rows have a mobile number. Adding i to 1000000 keeps the tail at seven digits: row 1
        // gives +393291000001 and row 99999 gives +393291099999.
        st.bind(5, i % 2 ? QStringLiteral("+39329%1").arg(1000000 + i) : QString());
        // Here the test is turned round: a remainder gives no fax, so only multiples of 7 have
        // one. The e-mail below works alike with 6, so row 42 has fax and e-mail but no mobile.
        st.bind(6, i % 7 ? QString() : QStringLiteral("+3902%1").arg(1000000 + i));
        st.bind(7, QStringLiteral("Via %1").arg(i));
        st.bind(8, QStringLiteral("00100"));
        st.bind(9, i % 4 ? QStringLiteral("RM") : QString());
        st.bind(10, i % 6 ? QString() : QStringLiteral("u%1@example.it").arg(i));
        if (!st.run())
            qFatal("contact insert failed");
    }
    auto message = db.prepare(QStringLiteral(
        "INSERT INTO MessaggiInviati (tipomessaggio, IDUtente, SMSqualita, SMSdestinatario, SMSmessaggio, POSTATestoLettera, "
        "FAXdestinatario, FAXelencofiles, dtinvio, risultato) VALUES (?,?,?,?,?,?,?,?,?,?)"));
    const char *kinds[] = {"SMS", "SMS", "SMS", "FAX", "NORMALE", "RACCOMANDATA", "VOCE"};
    for (int i = 0; i < Archived; ++i) {
        Statement &st = message.value();
        st.reset();
        // The seven-entry cycle makes three rows in seven SMS and interleaves the types in the
        // table, so sorting by tipomessaggio has to regroup them.
        const QString kind = QString::fromLatin1(kinds[i % 7]);
        QStringList ids;
        // n is drawn once, in the loop header. bounded(3) yields 0 to 2, so a message names one to
        // three ids, and the same id may occur twice.
        for (int k = 0, n = 1 + int(rng.bounded(3)); k < n; ++k)
            ids << QString::number(1 + rng.bounded(Contacts + 1000)); // a few deleted contacts
        st.bind(1, kind);
        st.bind(2, ids.join(';'));
        st.bind(3, QStringLiteral("SMSNormal"));
        st.bind(4, QStringLiteral("+39333%1;+39334%1").arg(i));
        // Every 50th row, starting with row 0, carries the word "fattura" here, 2,000 of 100,000,
        // which the archive search below looks for.
        st.bind(5, i % 50 ? QStringLiteral("Messaggio numero %1 per gli auguri").arg(i)
                          : QStringLiteral("invio fattura %1").arg(i));
        st.bind(6, QStringLiteral("Gentile cliente, la lettera %1").arg(i));
        st.bind(7, QStringLiteral("+3902%1").arg(i));
        st.bind(8, QStringLiteral("/home/u/doc%1.pdf").arg(i));
        // The day stays within 1 to 28, so it exists in every month. Row 61 becomes 2024/2/6
        // 10:01:00.
        st.bind(
            9,
            QStringLiteral("2024/%1/%2 10:%3:00").arg(1 + i % 12).arg(1 + i % 28).arg(i % 60, 2, 10, QLatin1Char('0')));
        st.bind(10, i % 10 ? QStringLiteral("OK %1").arg(i) : QStringLiteral("KO - 005"));
        if (!st.run())
            qFatal("archive insert failed");
    }
    if (!tx.commit())
        qFatal("commit failed");
}

// The columns the contact grid shows, read the simplest fast way and kept as
// its rows: the three names as texts, each channel column only as whether it
// holds any text (the postal picture needs street, postcode, town and province).
qsizetype rawContactGrid(Database &db)
{
    struct Row {
        qint64 id;
        QString nome, cognome, ragionesociale;
        quint8 channels;
    };
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db.handle(),
                           "SELECT ID, nome, cognome, ragionesociale, numerocellulare, numerofax, indirizzo, cap, "
                           "citta, provincia, indirizzoemail, numerotelefonofisso FROM Rubrica ORDER BY ID",
                           -1, &st, nullptr)
        != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(db.handle()));
    auto text = [st](int c) {
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, c)) : QString();
    };
    auto present = [st](int c) { return sqlite3_column_bytes(st, c) > 0; };
    QList<Row> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const bool postal = present(6) && present(7) && present(8) && present(9);
        rows.append({sqlite3_column_int64(st, 0), text(1), text(2), text(3),
                     quint8(present(4) | present(5) << 1 | postal << 2 | present(10) << 3 | present(11) << 4)});
    }
    sqlite3_finalize(st);
    return rows.size();
}

// The ratio is ours divided by raw, so above 1 the page is slower than the plain reads. The goal
// is only printed: missing it does not change the exit code.
void report(const char *what, double ours, double raw, double goal)
{
    std::printf("%-34s %9.1f ms   raw %9.1f ms   ratio %5.2f  (goal <= %.1f)\n", what, ours, raw, ours / raw, goal);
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
    auto shared = Database::shared(form.state().databasePath, form.state().databaseKey);
    if (!shared)
        qFatal("%s", qPrintable(shared.error()));
    Database &db = *shared.value();

    QElapsedTimer t;
    t.start();
    fill(db);
    std::printf("fixture: %d contacts, %d archived messages in %.0f ms\n", Contacts, Archived, t.elapsed() * 1.0);

    const QString names = QStringLiteral("SELECT ID, ragionesociale, nome, cognome FROM Rubrica");

    FrameRUBRICA rubrica(form);
    rubrica.resize(1000, 700);
    rubrica.show();
    const double bookOurs = bestMs(Rounds, [&] {
        rubrica.CaricaRubrica();
        rubrica.grab();
    });
    const QString contactSql = QStringLiteral(
        "SELECT ID, nome, cognome, ragionesociale, numerocellulare, numerofax, indirizzo, cap, citta, provincia, "
        "indirizzoemail, numerotelefonofisso FROM Rubrica");
    // The grid shows the three names and five channel pictures, worked out
    // from the channel columns: exactly these columns, nothing more.
    const double bookRaw = bestMs(Rounds, [&] {
        if (rawContactGrid(db) != Contacts)
            qFatal("contacts missing");
    });

    // The picker: opening it lists every contact; a search lists those of one town.
    int pickerRows = 0;
    const double pickerOurs = bestMs(Rounds, [&] {
        AggiungiDestinatariDaRubrica picker(form);
        picker.show();
        picker.grab();
        pickerRows = picker.DestinatariDaRubrica_vbalGrid()->contactModel()->rowCount();
    });
    AggiungiDestinatariDaRubrica picker(form);
    picker.show();
    const QString town = QStringLiteral("roma");
    picker.findChild<QLineEdit *>(QStringLiteral("FRAMERUBRICA_Cerca_tbx"))->setText(town);
    const double pickerSearchOurs = bestMs(Rounds, [&] {
        picker.CercaDestinatari();
        picker.grab();
    });
    const int pickerFound = picker.DestinatariDaRubrica_vbalGrid()->contactModel()->rowCount();
    const ContactSearchClause townClause = ContactSearchClause::fromText(town);
    const double pickerSearchRaw = bestMs(Rounds, [&] { rawRead(db, contactSql + townClause.sql, townClause.values); });
    picker.close();

    FrameINVIATI inviati(form);
    inviati.resize(1000, 700);
    inviati.show();
    // The click: the page filled and its first screen painted.
    const double sentOurs = bestMs(Rounds, [&] {
        inviati.CaricaMessaggiInviati();
        inviati.grab();
    });
    // The former fill, kept as the listing's reference: every row read and
    // built before the first paint.
    FrameINVIATI whole(form);
    whole.resize(1000, 700);
    whole.show();
    const double wholeOurs = bestMs(Rounds, [&] {
        whole.model()->setRows(MessageListing::sent(db).take());
        whole.grab();
    });
    whole.close();
    const QString sentSql = QStringLiteral("SELECT ") + ArchiveRepository::listedColumns()
                            + QStringLiteral(" FROM MessaggiInviati ORDER BY tipomessaggio, ID DESC");
    const double wholeRaw = bestMs(Rounds, [&] {
        rawRead(db, sentSql);
        rawRead(db, names);
    });

    // The bare reads of the first screen.
    const double sentRaw = bestMs(Rounds, [&] { rawSentFirstScreen(db); });

    // Scrolling to the end of a freshly filled page, and selecting every row
    // with the ids a deletion would take.
    MessageGridView *sentGrid = inviati.ArchMessaggiInviati_Grid();
    const double endOurs = bestMs(
        Rounds,
        [&] {
            sentGrid->scrollToBottom();
            inviati.grab();
        },
        [&] { inviati.CaricaMessaggiInviati(); });
    // Every row selected, then what the row menu and "&Elimina" read of the
    // selection: its rows and their ids. The repaint of the selection is
    // timed apart.
    qsizetype selected = 0;
    const double allOurs = bestMs(
        Rounds,
        [&] {
            sentGrid->selectAll();
            if (sentGrid->selectedRowCount() != inviati.model()->rowCount())
                qFatal("not every row selected");
            selected = sentGrid->selectedMessageIds().size();
        },
        [&] { inviati.CaricaMessaggiInviati(); });
    const double selectedPaint = bestMs(Rounds, [&] { inviati.grab(); });
    const QString idsSql = QStringLiteral("SELECT ID FROM MessaggiInviati ORDER BY tipomessaggio");
    const double idsRaw = bestMs(Rounds, [&] {
        auto st = db.prepare(idsSql);
        QList<qint64> ids;
        while (st.value().next())
            ids << st.value().integer(0);
        if (ids.isEmpty())
            qFatal("no ids");
    });

    const QString word = QStringLiteral("fattura");
    const SentSearchClause clause = SentSearchClause::fromText(word);
    const double searchOurs = bestMs(Rounds, [&] {
        inviati.SearchSentMessages(word);
        inviati.grab();
    });
    const int found = inviati.model()->rowCount();
    const QString searchSql = QStringLiteral("SELECT ") + ArchiveRepository::listedColumns()
                              + QStringLiteral(" FROM MessaggiInviati") + clause.sql
                              + QStringLiteral(" ORDER BY tipomessaggio, ID DESC");
    const double searchRaw = bestMs(Rounds, [&] { rawRead(db, searchSql, clause.values); });

    inviati.CaricaMessaggiInviati();
    std::printf("address book rows: %d, picker rows: %d, picker search rows: %d, sent list rows: %d, search rows: %d\n",
                rubrica.RubricaContactCount(), pickerRows, pickerFound, int(inviati.model()->rowCount()), found);
    report("address book page, painted", bookOurs, bookRaw, 2.0);
    report("recipient picker opened, painted", pickerOurs, bookRaw, 2.0);
    report("recipient picker search, painted", pickerSearchOurs, pickerSearchRaw, 1.5);
    std::printf("sent list: ids of the rows selected %lld\n", qint64(selected));
    report("sent page, first screen painted", sentOurs, sentRaw, 2.0);
    std::printf("%-34s %9.1f ms   before (every row built) %.1f ms   (goal <= 50 ms)\n", "  first screen, absolute",
                sentOurs, wholeOurs);
    report("sent page, every row built (former)", wholeOurs, wholeRaw, 2.0);
    report("sent page scrolled to its end", endOurs, idsRaw, 2.0);
    report("sent page, all rows selected, ids", allOurs, idsRaw, 2.0);
    std::printf("%-34s %9.1f ms\n", "  the selection painted", selectedPaint);
    report("sent archive search, painted", searchOurs, searchRaw, 1.5);
    if (!MessageBox::shown().isEmpty())
        std::printf("unexpected message: %s\n", qPrintable(MessageBox::shown().first().text));
    return 0;
}
