// "&Elimina" on every other row of a 100,000-message sent archive, from the
// right click to the refilled page, against deleting the same ids with bound
// 500-id statements in one transaction on the bare handle plus the bare read
// of the refilled page's first screen (the counts per kind, the first window
// of rows and their names).
#include "RawRead.h"
#include "TestHome.h"

#include "app/ui/Form1.h"
#include "archive/MessageListModel.h"
#include "archive/ui/FrameINVIATI.h"
#include "archive/ui/MessageGridView.h"
#include "common/GridRoles.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PopupMenu.h"
#include "store/ArchiveRepository.h"
#include "store/Database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelection>
#include <QRandomGenerator>
#include <QtTest>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

namespace {
constexpr int Archived = 100000;
constexpr int Contacts = 10000;
constexpr int Rounds = 3;

void fill(Database &db)
{
    // The fixed seed gives each call the same recipients, so the archive the page deletes from and
    // the one rawDelete() works on hold the same messages.
    QRandomGenerator rng(42);
    Transaction tx(db);
    // A round leaves half of its messages behind, so each fill starts by emptying the table,
    // within the same transaction as the inserts.
    if (!db.exec(QStringLiteral("DELETE FROM MessaggiInviati")))
        qFatal("empty failed");
    auto message = db.prepare(QStringLiteral(
        "INSERT INTO MessaggiInviati (tipomessaggio, IDUtente, SMSqualita, SMSdestinatario, SMSmessaggio, POSTATestoLettera, "
        "FAXdestinatario, FAXelencofiles, dtinvio, risultato) VALUES (?,?,?,?,?,?,?,?,?,?)"));
    const char *kinds[] = {"SMS", "SMS", "SMS", "FAX", "NORMALE", "RACCOMANDATA", "VOCE"};
    for (int i = 0; i < Archived; ++i) {
        Statement &st = message.value();
        st.reset();
        QStringList ids;
        // One to three recipients per message, with ids from 1 to 10100, so some lie past the
        // number of contacts added. They are joined by semicolons, the form rawSentFirstScreen()
        // splits again.
        for (int k = 0, n = 1 + int(rng.bounded(3)); k < n; ++k)
            ids << QString::number(1 + rng.bounded(Contacts + 100));
        st.bind(1, QString::fromLatin1(kinds[i % 7]));
        st.bind(2, ids.join(';'));
        st.bind(3, QStringLiteral("SMSNormal"));
        st.bind(4, QStringLiteral("+39333%1;+39334%1").arg(i));
        st.bind(5, QStringLiteral("Messaggio numero %1 per gli auguri").arg(i));
        st.bind(6, QStringLiteral("Gentile cliente, la lettera %1").arg(i));
        st.bind(7, QStringLiteral("+3902%1").arg(i));
        st.bind(8, QStringLiteral("/home/u/doc%1.pdf").arg(i));
        // Only the minutes are padded to two digits: message 61 gets 2024/2/6 10:01:00.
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

// Called once, before the rounds: the deletions are of messages, so the contacts serve all rounds.
void fillContacts(Database &db)
{
    Transaction tx(db);
    auto contact = db.prepare(QStringLiteral("INSERT INTO Rubrica (nome, cognome, numerocellulare) VALUES (?,?,?)"));
    for (int i = 0; i < Contacts; ++i) {
        Statement &st = contact.value();
        st.reset();
        st.bind(1, QStringLiteral("Nome%1").arg(i));
        st.bind(2, QStringLiteral("Cognome%1").arg(i));
        st.bind(3, QStringLiteral("+39329%1").arg(1000000 + i));
        if (!st.run())
            qFatal("contact insert failed");
    }
    if (!tx.commit())
        qFatal("commit failed");
}

// The ids in bound batches of 500, one transaction, straight on the handle.
void rawDelete(sqlite3 *handle, const QList<qint64> &ids)
{
    // One transaction around all batches means one commit for the whole deletion. IMMEDIATE takes
    // the write lock here rather than at the first DELETE.
    sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt *full = nullptr;
    QByteArray marks;
    // The text for a full batch has 500 marks and is prepared once, then run again for each full
    // batch.
    for (int i = 0; i < 500; ++i)
        marks += i ? ",?" : "?";
    const QByteArray sql = "DELETE FROM MessaggiInviati WHERE ID IN (" + marks + ")";
    sqlite3_prepare_v2(handle, sql.constData(), -1, &full, nullptr);
    for (qsizetype at = 0; at < ids.size(); at += 500) {
        // 1,200 ids would go as 500, 500 and 200; the 50,000 of this benchmark make 100 full
        // batches. The loop condition keeps n at 1 or more, so no batch is empty.
        const qsizetype n = std::min<qsizetype>(500, ids.size() - at);
        sqlite3_stmt *st = full;
        // A short last batch needs a statement with just n marks, since marks left over in the
        // full one would keep the ids of the batch before.
        if (n < 500) {
            QByteArray rest;
            for (qsizetype i = 0; i < n; ++i)
                rest += i ? ",?" : "?";
            sqlite3_prepare_v2(handle, ("DELETE FROM MessaggiInviati WHERE ID IN (" + rest + ")").constData(), -1, &st,
                               nullptr);
        }
        for (qsizetype i = 0; i < n; ++i)
            sqlite3_bind_int64(st, int(i + 1), ids.at(at + i));
        if (sqlite3_step(st) != SQLITE_DONE)
            qFatal("raw delete failed: %s", sqlite3_errmsg(handle));
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so this
        // has to come before the next batch.
        sqlite3_reset(st);
        // Only the short batch's own statement is released here; the full one is still needed and
        // is finalized after the loop.
        if (st != full)
            sqlite3_finalize(st);
    }
    sqlite3_finalize(full);
    if (sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("raw commit failed");
}

double ms(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }
} // namespace

int main(int argc, char *argv[])
{
    TestHome home;
    QApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Calvento"));
    app.setApplicationName(QStringLiteral("Revo"));
    MessageBox::setTestMode(true);
    PopupMenu::setTestMode(true);

    Form1 form;
    if (!form.startup())
        qFatal("start-up failed");
    form.resize(1000, 700);
    form.show();
    auto shared = Database::shared(form.state().databasePath, form.state().databaseKey);
    if (!shared)
        qFatal("%s", qPrintable(shared.error()));
    Database &db = *shared.value();
    // Done before the first page is shown, so that the names are there when the list looks them
    // up.
    fillContacts(db);

    double bestOurs = 1e18, bestRaw = 1e18, bestSelect = 1e18;
    int left = 0;
    for (int round = 0; round < Rounds; ++round) {
        fill(db);
        form.MostraFrame(QStringLiteral("INVIATI"));
        auto *page = form.page<FrameINVIATI>();
        MessageGridView *grid = page->ArchMessaggiInviati_Grid();
        QAbstractItemModel *model = grid->model();

        // Every other message row, as a user would with Ctrl held.
        QElapsedTimer s;
        s.start();
        QItemSelection every;
        QList<qint64> chosen;
        int lastRow = -1;
        // Flips on message rows only. Group headers are skipped before the flip, so the
        // alternation carries on from one group to the next: header, A, B, C, header, D, E selects
        // A, C and E.
        bool take = true;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex cell = model->index(r, 1);
            if (cell.data(GridRoles::GroupHeaderRole).toBool())
                continue;
            if (take) {
                // Whole rows already: the model's own row expansion looks
                // every range up in the others.
                every.select(model->index(r, 0), model->index(r, model->columnCount() - 1));
                chosen << cell.data(GridRoles::IdRole).toLongLong();
                lastRow = r;
            }
            take = !take;
        }
        // The ranges go in with one call, so the selection model announces one change and not one
        // per row.
        grid->selectionModel()->select(every, QItemSelectionModel::Select);
        // NoUpdate moves the current row without touching the selection just made.
        grid->selectionModel()->setCurrentIndex(model->index(lastRow, 1), QItemSelectionModel::NoUpdate);
        // The click below needs a point inside the viewport, so the last chosen row is brought
        // into view first.
        grid->scrollTo(model->index(lastRow, 1));
        // The time to select is reported by itself and is not part of the ratio.
        bestSelect = std::min(bestSelect, ms(s));

        QElapsedTimer t;
        t.start();
        // The menu choice and the Ok are set before the click, because QTest delivers the release
        // at once and its handling may already ask for them.
        PopupMenu::preChoose(QStringLiteral("CancellaRiga"));
        MessageBox::preAnswer(QMessageBox::Ok);
        const QPoint at = grid->visualRect(model->index(lastRow, 1)).center();
        QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, at);
        // Drawing the page into a pixmap puts its repainting, with the rows that needs, inside the
        // timing.
        page->grab();
        bestOurs = std::min(bestOurs, ms(t));
        // Counts the model's rows, so any group headers are included.
        left = model->rowCount();
        if (db.scalar(QStringLiteral("SELECT count(*) FROM MessaggiInviati")).value().toInt()
            != Archived - chosen.size())
            qFatal("the deletion did not delete the chosen rows");

        // The same choice on a fresh archive: every other row in list order.
        fill(db);
        QList<qint64> again;
        {
            // Same order as the list: by kind, newest first. The enclosing block destroys this
            // statement before the timing and the raw transaction start.
            auto ids = db.prepare(QStringLiteral("SELECT ID FROM MessaggiInviati ORDER BY tipomessaggio, ID DESC"));
            bool pick = true;
            while (ids.value().next()) {
                if (pick)
                    again << ids.value().integer(0);
                pick = !pick;
            }
        }
        QElapsedTimer r;
        r.start();
        rawDelete(db.handle(), again);
        // The page refills with its first screen only.
        rawSentFirstScreen(db);
        bestRaw = std::min(bestRaw, ms(r));
        // The raw run is held to the number of rows the page deleted, so both times stand for
        // equally large deletions.
        if (db.scalar(QStringLiteral("SELECT count(*) FROM MessaggiInviati")).value().toInt()
            != Archived - chosen.size())
            qFatal("the raw deletion did not delete as many rows");
    }
    std::printf("sent archive: %d rows, every other selected (selection %.1f ms); rows listed after: %d\n", Archived,
                bestSelect, left);
    std::printf("%-34s %9.1f ms   raw %9.1f ms   ratio %5.2f  (goal <= 2.0)\n", "delete selected, page refilled",
                bestOurs, bestRaw, bestOurs / bestRaw);
    // One message box per round is expected; another number is printed but does not fail the run.
    if (MessageBox::shown().size() != Rounds)
        std::printf("unexpected messages: %lld\n", qlonglong(MessageBox::shown().size()));
    return 0;
}
