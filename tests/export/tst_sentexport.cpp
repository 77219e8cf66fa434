/*
 * Checks the CSV export below the user interface: a key and a filter flag select a profile, the
 * export runs it against a database, and the bytes written are compared with golden files or
 * literal rows. Row selection, progress reports, the address book lookups and the reading of tag
 * text are also tested on their own. Most tests share one fixture database, so those that rename
 * its tables restore them before checking anything. Tests that depend on an exact set of rows
 * build a small database of their own.
 */
#include "SentExportFixture.h"
#include "TestDatabase.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "TestRows.h"

#include "archive/SentSearchClause.h"
#include "export/SentExport.h"
#include "export/SentExportProfile.h"
#include "store/ContactRepository.h"
#include "store/Database.h"
#include "store/RecipientLookup.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// The first line where two files differ, for a readable failure.
QString firstDifference(const QByteArray &actual, const QByteArray &expected)
{
    const QList<QByteArray> a = actual.split('\n'), e = expected.split('\n');
    for (qsizetype i = 0; i < qMax(a.size(), e.size()); ++i) {
        const QByteArray l = i < a.size() ? a.at(i) : QByteArray("<none>");
        const QByteArray r = i < e.size() ? e.at(i) : QByteArray("<none>");
        // The line number is filled in first, then both texts in a single arg() call, so a percent
        // sign inside the actual line cannot be taken for the place of the expected one. Latin-1
        // gives every byte a character of its own, so no byte is lost from the message.
        if (l != r)
            return QStringLiteral("line %1:\n actual:   %2\n expected: %3")
                .arg(i + 1)
                .arg(QString::fromLatin1(l), QString::fromLatin1(r));
    }
    return QString();
}
} // namespace

class SentExportTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir and therefore destroyed before it, so this hold on the database is
    // released before the directory with its file is removed.
    std::shared_ptr<Database> m_db;

    // An unknown key ends the run, so callers can use the result directly.
    const SentExportProfile &profile(const QString &key, bool filtered)
    {
        const SentExportProfile *p = SentExportProfile::find(key, filtered);
        if (!p)
            qFatal("no profile %s", qPrintable(key));
        return *p;
    }

private slots:
    void initTestCase()
    {
        m_db = createTestDatabase(m_dir.filePath(QStringLiteral("fixture.mdb")));
        fillSentExportFixture(*m_db);
    }

    // The rows come from the profile list itself: a new key is tested without a change here, but
    // needs two golden files, key.csv and key_search.csv.
    void everyProfileWritesItsGoldenFile_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<QString>("golden");
        for (const QString &key : SentExportProfile::keys()) {
            QTest::newRow(qPrintable(key + QStringLiteral(" search")))
                << key << true << key + QStringLiteral("_search.csv");
            QTest::newRow(qPrintable(key + QStringLiteral(" all"))) << key << false << key + QStringLiteral(".csv");
        }
    }

    void everyProfileWritesItsGoldenFile()
    {
        QFETCH(QString, key);
        QFETCH(bool, filtered);
        QFETCH(QString, golden);
        const QString path = m_dir.filePath(golden);
        // The search text is empty even for the search profiles, so they select every row of their
        // type and differ from the whole export in layout alone.
        const Status s = SentExport::run(*m_db, profile(key, filtered), QString(), path);
        QVERIFY2(s, qPrintable(s.error()));
        const QByteArray actual = readFile(path);
        const QByteArray expected = readFile(QFINDTESTDATA(QStringLiteral("golden/") + golden));
        QVERIFY2(actual == expected, qPrintable(firstDifference(actual, expected)));
    }

    // A search that selects some rows writes exactly those, whole, under the
    // search's header: an SMS whose text spans two lines, and a letter.
    void aSearchWritesItsRowsOnly()
    {
        // The rows expected are 1 and 3, the same ones that searchSelectsRows lists for this word.
        const QString path = m_dir.filePath(QStringLiteral("all_search_fattura.csv"));
        const Status s = SentExport::run(*m_db, profile(QStringLiteral("all"), true), QStringLiteral("fattura"), path);
        QVERIFY2(s, qPrintable(s.error()));
        const QByteArray actual = readFile(path);
        const QByteArray expected = readFile(QFINDTESTDATA("golden/all_search_fattura.csv"));
        QVERIFY2(actual == expected, qPrintable(firstDifference(actual, expected)));
    }

    // A row without a type: an empty first field and no recipient looked up,
    // in the all-types exports only.
    void aRowWithoutATypeHasNoRecipient()
    {
        QTemporaryDir dir;
        auto db = createTestDatabase(dir.filePath(QStringLiteral("t.mdb")));
        // This contact has the number of both messages below. Names missing from the untyped row
        // are therefore due to its missing type and not to an unknown number.
        insertRow(*db, "Rubrica", {{"nome", "Mario"}, {"cognome", "Rossi"}, {"numerocellulare", "+393330000001"}});
        insertRow(*db, "MessaggiInviati",
                  {{"tipomessaggio", QVariant()},
                   {"SMSmessaggio", "senza tipo"},
                   {"SMSdestinatario", "+393330000001"},
                   {"risultato", "OK"}});
        insertRow(*db, "MessaggiInviati",
                  {{"tipomessaggio", "SMS"},
                   {"SMSmessaggio", "con tipo"},
                   {"SMSdestinatario", "+393330000001"},
                   {"risultato", "OK"}});
        // The whole exports end each line with one more ";" than the search's.
        auto line = [](const QByteArray &values, bool whole) { return values + (whole ? ";\r\n" : "\r\n"); };
        // The contact's columns are empty but keep their separators, so later values stay in their
        // columns.
        const QByteArray untyped = ";;;\"senza tipo\";\"+393330000001\";;;;;;;;;;;;;;;;;;\"OK\";;;;;;;;;;;;;";
        const QByteArray typed = "\"SMS\";;;\"con tipo\";\"+393330000001\";;;;;;;;;;;;;;;;;;\"OK\";\"Mario\";"
                                 "\"Rossi\";;;;;;;\"+393330000001\";;;;";
        // Returns everything after the header line. If the export fails it returns the error text
        // instead, which then shows up as the actual value in the comparison. The calls share one
        // file name, so each export replaces the one before.
        auto exported = [&](const QString &key, bool filtered, const QString &text) {
            const QString path = dir.filePath(QStringLiteral("t.csv"));
            const Status s = SentExport::run(*db, profile(key, filtered), text, path);
            if (!s)
                return s.error().toUtf8();
            const QByteArray bytes = readFile(path);
            return bytes.mid(bytes.indexOf("\r\n") + 2);
        };
        // Sorted by type: the row without one comes first.
        QCOMPARE(exported(QStringLiteral("all"), false, QString()), line(untyped, true) + line(typed, true));
        QCOMPARE(exported(QStringLiteral("all"), true, QStringLiteral("tipo")),
                 line(untyped, false) + line(typed, false));
        // The word occurs in the untyped message alone, so a missing type does not hide a row from
        // the search over all types.
        QCOMPARE(exported(QStringLiteral("all"), true, QStringLiteral("senza")), line(untyped, false));
        // The SMS exports leave it out.
        const QByteArray sms
            = line("\"SMS\";;;\"con tipo\";\"+393330000001\";;\"OK\";\"Mario\";\"Rossi\";;;;;;;\"+393330000001\";;;;",
                   false);
        // This layout has fewer columns and no extra ";" in its whole form, so one literal serves
        // both exports.
        QCOMPARE(exported(QStringLiteral("sms"), false, QString()), sms);
        // Both messages have "OK" as their result, so only the type can be what keeps the untyped
        // one out.
        QCOMPARE(exported(QStringLiteral("sms"), true, QStringLiteral("OK")), sms);
    }

    // The ids are those of the fixture's rows, and they are compared as lists, so their order
    // counts as well as their number. A change to the fixture can shift many of these expectations
    // at once.
    void searchSelectsRows_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint64>>("ids");
        using Ids = QList<qint64>;
        // all types: the sent-archive search, with its letter rule
        QTest::newRow("all posta: letters and an SMS holding NORMALE") << "all"
                                                                       << "posta" << Ids{3, 4, 5, 6, 7, 10};
        // Upper and lower case make no difference: the ids equal those for "posta".
        QTest::newRow("all Posta") << "all"
                                   << "Posta" << Ids{3, 4, 5, 6, 7, 10};
        // The trailing blank switches the special meaning off. The text is then looked for like
        // any other word, which leaves 2 rows of the 6 above.
        QTest::newRow("all POSTA plus a blank is a word") << "all"
                                                          << "POSTA " << Ids{4, 10};
        QTest::newRow("all RACCOMANDATA") << "all"
                                          << "RACCOMANDATA" << Ids{5, 6};
        // Each further word narrows the result: "fattura" alone finds 1 and 3, and adding "Mario"
        // leaves 1.
        QTest::newRow("all two words both required") << "all"
                                                     << "fattura Mario" << Ids{1};
        QTest::newRow("all one of them") << "all"
                                         << "fattura" << Ids{1, 3};
        // A doubled blank must not count as an extra word; the result equals that for a single
        // blank.
        QTest::newRow("all two blanks") << "all"
                                        << "fattura  Mario" << Ids{1};
        // The quote has to be searched for as a character and must not end a string inside the SQL
        // statement.
        QTest::newRow("all quote") << "all"
                                   << "l'anno" << Ids{9};
        // Percent and underscore keep their LIKE meaning in the user's text: the first stands for
        // any run of characters, the second for exactly one.
        QTest::newRow("all percent wildcard") << "all"
                                              << "fatt%pronta" << Ids{1};
        QTest::newRow("all underscore wildcard") << "all"
                                                 << "Mar_o" << Ids{1, 5};
        // SQLite's built-in LIKE ignores case for ASCII letters only, so matching "à" with "À"
        // depends on handling beyond it.
        QTest::newRow("all città finds CITTÀ") << "all"
                                               << "città" << Ids{5};
        // The month is searched without a leading zero. The same text finds row 3 among the
        // letters and row 2 among the faxes further down.
        QTest::newRow("all sending month") << "all"
                                           << "2009/3" << Ids{1, 2, 3};
        QTest::newRow("all nothing") << "all"
                                     << "inesistente" << Ids{};
        // letters: their 15 columns, "POSTA" a plain word, letters only
        QTest::newRow("posta POSTA as a word") << "posta"
                                               << "POSTA" << Ids{4};
        QTest::newRow("posta RACCOMANDATA both kinds") << "posta"
                                                       << "RACCOMANDATA" << Ids{5, 6};
        // Row 10 is the SMS that contains this word. It appears in the search over all types but
        // must stay out here.
        QTest::newRow("posta NORMALE not from an SMS") << "posta"
                                                       << "NORMALE" << Ids{3, 7};
        QTest::newRow("posta sending month") << "posta"
                                             << "2009/3" << Ids{3};
        QTest::newRow("posta città") << "posta"
                                     << "città" << Ids{5};
        // SMS, fax, voice: their own columns
        QTest::newRow("sms quote") << "sms"
                                   << "l'anno" << Ids{9};
        QTest::newRow("sms only SMS rows") << "sms"
                                           << "Newsletter" << Ids{};
        // Part of a number is enough for a match; the digits do not have to be complete.
        QTest::newRow("sms number") << "sms"
                                    << "+39333111" << Ids{1, 9};
        QTest::newRow("sms two words") << "sms"
                                       << "KO mancante" << Ids{10};
        QTest::newRow("fax file list") << "fax"
                                       << "b.pdf" << Ids{2};
        QTest::newRow("fax sending month") << "fax"
                                           << "2009/3" << Ids{2};
        // The blanks split this into three words, the number, the dash and "OK", and row 12 has to
        // contain each of them.
        QTest::newRow("voce answer") << "voce"
                                     << "+393331111111 - OK" << Ids{12};
        QTest::newRow("voce two blanks") << "voce"
                                         << "a.wav  2009" << Ids{8};
        // No words means no condition beyond the type, so both voice messages are returned.
        QTest::newRow("voce empty text is every row") << "voce"
                                                      << "" << Ids{8, 12};
    }

    void searchSelectsRows()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QList<qint64>, ids);
        ArchiveRepository::ExportSelection s = SentExport::selection(profile(key, true), text);
        // Replaces the profile's columns with the key alone and leaves the conditions as they
        // were, so column 0 below is the row's ID.
        s.columns = QStringList{QStringLiteral("ID")};
        auto rows = ArchiveRepository(*m_db).exportRows(s);
        QVERIFY2(rows, qPrintable(rows.error()));
        QList<qint64> found;
        while (rows.value().next())
            found << rows.value().integer(0);
        // next() returns false at the end of the rows and also after an error. Without this check
        // a broken read would look like a short result.
        QVERIFY2(!rows.value().failed(), qPrintable(rows.value().error()));
        QCOMPARE(found, ids);
        // Counting and reading get the same selection and must agree, or a progress maximum taken
        // from the count would not fit the rows.
        auto count = ArchiveRepository(*m_db).exportCount(s);
        QVERIFY(count);
        QCOMPARE(count.value(), qint64(ids.size()));
    }

    void progressTexts_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<QStringList>("texts");
        // With no rows the maximum is still 10, so the bar has a valid range, and no step is
        // reported.
        QTest::newRow("none") << 0 << qint64(10) << QStringList{};
        // Each step reports the share finished before its row: 0 of 4 is 0%, 3 of 4 is 75%. The
        // last text is therefore never 100%.
        QTest::newRow("four") << 4 << qint64(4) << QStringList{"0%", "25%", "50%", "75%"};
        // An exact half goes to the even neighbour: 1 of 8 is 12.5 and gives 12, while 3 of 8 is
        // 37.5 and gives 38. In the same way 62.5 gives 62 and 87.5 gives 88.
        QTest::newRow("eight, halves to even")
            << 8 << qint64(8) << QStringList{"0%", "12%", "25%", "38%", "50%", "62%", "75%", "88%"};
    }

    void progressTexts()
    {
        QFETCH(int, rows);
        QFETCH(qint64, maximum);
        QFETCH(QStringList, texts);
        QTemporaryDir dir;
        auto db = createTestDatabase(dir.filePath(QStringLiteral("p.mdb")));
        for (int i = 0; i < rows; ++i)
            insertRow(*db, "MessaggiInviati", {{"tipomessaggio", "SMS"}, {"SMSdestinatario", "+39333000000"}});
        // A value no export reports as its maximum, so a callback that was never called is
        // noticed.
        qint64 started = -1;
        QStringList seen;
        QList<qint64> values;
        SentExport::Progress progress;
        progress.started = [&](qint64 m) { started = m; };
        progress.stepped = [&](qint64 value, const QString &text) {
            values << value;
            seen << text;
        };
        const Status s = SentExport::run(*db, profile(QStringLiteral("sms"), false), QString(),
                                         dir.filePath(QStringLiteral("p.csv")), progress);
        QVERIFY2(s, qPrintable(s.error()));
        QCOMPARE(started, maximum);
        QStringList expected;
        QList<qint64> expectedValues;
        for (const QString &t : std::as_const(texts)) {
            // Appends the list's current size, which builds 0, 1, 2 and so on: four texts expect
            // the values 0 to 3, and the maximum itself is never reported.
            expectedValues << expectedValues.size();
            expected << QStringLiteral("Esportazione a CVS - ") + t;
        }
        QCOMPARE(seen, expected);
        QCOMPARE(values, expectedValues);
    }

    // The lookups search the address book, so one that walks the whole table would slow down large
    // exports. The test asks SQLite for its plan of each statement instead of measuring time.
    void everyLookupUsesAnIndex()
    {
        const QStringList statements = RecipientLookup::statements();
        // Pins the number of statements, so that an empty or shortened list cannot pass the loop
        // unnoticed.
        QCOMPARE(statements.size(), 7);
        for (const QString &sql : statements) {
            auto plan = m_db->prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
            QVERIFY2(plan, qPrintable(plan.error()));
            plan.value().bind(1, QStringLiteral("x"));
            // A lookup by first name and surname has a second parameter; the others take one
            // value.
            if (sql.contains(QLatin1String("nome = ? AND cognome = ?")))
                plan.value().bind(2, QStringLiteral("y"));
            QStringList details;
            bool indexed = false;
            while (plan.value().next()) {
                // EXPLAIN QUERY PLAN returns four columns, and the last, at index 3, holds the
                // readable description.
                const QString detail = plan.value().text(3);
                details << detail;
                // SCAN means that a table or index is walked from end to end, while SEARCH means a
                // direct lookup. A single scanned step is enough to fail the statement.
                QVERIFY2(!detail.startsWith(QLatin1String("SCAN")), qPrintable(sql + QStringLiteral(": ") + detail));
                // Asks for an index whose name starts with "Rubrica_", so a temporary index that
                // SQLite builds for one query does not count.
                if (detail.contains(QLatin1String("Rubrica USING")) && detail.contains(QLatin1String("INDEX Rubrica_")))
                    indexed = true;
            }
            QVERIFY2(indexed, qPrintable(sql + QStringLiteral(": ") + details.join(QStringLiteral(" | "))));
        }
    }

    void failuresLeaveTheOldFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("kept.csv"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("vecchio\r\n");
        // Closed so that the old content is written out before the export is pointed at the same
        // path.
        old.close();

        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE MessaggiInviati RENAME TO MessaggiInviatiAltrove")));
        const Status unreadable = SentExport::run(*m_db, profile(QStringLiteral("all"), false), QString(), path);
        // Restored before the result is examined, because a failing check leaves the function at
        // once and the shared database would stay without its table.
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE MessaggiInviatiAltrove RENAME TO MessaggiInviati")));
        QVERIFY(!unreadable);
        QVERIFY2(unreadable.error().startsWith(
                     QStringLiteral("Impossibile leggere l'archivio dei messaggi inviati.\r\n")),
                 qPrintable(unreadable.error()));
        // The engine's own words are passed on after the Italian sentence, so the cause is not
        // lost.
        QVERIFY(unreadable.error().contains(QLatin1String("no such table")));
        QCOMPARE(readFile(path), QByteArray("vecchio\r\n"));

        // The names come from the address book: its failure names it.
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE Rubrica RENAME TO RubricaAltrove")));
        // The messages can be read again at this point, so the failure has to come from the
        // recipients. That is why the export over all types is used, which fills in their names.
        const Status noBook = SentExport::run(*m_db, profile(QStringLiteral("all"), false), QString(), path);
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE RubricaAltrove RENAME TO Rubrica")));
        QVERIFY(!noBook);
        QVERIFY2(noBook.error().startsWith(QStringLiteral("Impossibile leggere la rubrica.\r\n")),
                 qPrintable(noBook.error()));
        QCOMPARE(readFile(path), QByteArray("vecchio\r\n"));

        // The kept file is used as if it were a folder, so the target cannot be created. The
        // message must name the full path that was asked for.
        const QString under = path + QStringLiteral("/dentro.csv");
        const Status unwritable = SentExport::run(*m_db, profile(QStringLiteral("sms"), true), QString(), under);
        QVERIFY(!unwritable);
        QVERIFY2(unwritable.error().startsWith(QStringLiteral("Impossibile scrivere il file ") + under
                                               + QStringLiteral(".\r\n")),
                 qPrintable(unwritable.error()));
        QCOMPARE(readFile(path), QByteArray("vecchio\r\n"));

        // Too many search words: refused with its own text, not exported wider.
        for (const QString &key : {QStringLiteral("all"), QStringLiteral("sms")}) {
            const SentExportProfile p = profile(key, true);
            // The limit depends on how the profile searches: the sent-archive search has its own,
            // the others derive it from the number of columns searched.
            const int cap = p.sentSearch ? SentSearchClause::maxWords() : WordSearch::maxWords(p.searchColumns.size());
            QStringList words;
            // The loop includes cap itself and so makes one word too many: a cap of 3 would give
            // w0 to w3, four words.
            for (int i = 0; i <= cap; ++i)
                words << QStringLiteral("w%1").arg(i);
            const Status tooMany = SentExport::run(*m_db, p, words.join(' '), path);
            QVERIFY(!tooMany);
            QCOMPARE(tooMany.error(), QStringLiteral("Troppe parole nella ricerca: al massimo %1.").arg(cap));
            QCOMPARE(readFile(path), QByteArray("vecchio\r\n"));
        }
    }

    // Text is returned only for a complete pair in the right order; a missing or reversed tag
    // gives an empty string. With several pairs the first one wins.
    void firstTagText_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("nome");
        QTest::newRow("plain") << "<nome>Ugo</nome><cognome>Blu</cognome>"
                               << "Ugo";
        // Entities are handed back as written, without being decoded.
        QTest::newRow("raw entity") << "<nome>B&amp;B</nome>"
                                    << "B&amp;B";
        QTest::newRow("first of several") << "<nome>A</nome><nome>B</nome>"
                                          << "A";
        QTest::newRow("no closing tag") << "<nome>Ugo<cognome>Blu</cognome>"
                                        << "";
        QTest::newRow("no opening tag") << "Ugo</nome>"
                                        << "";
        QTest::newRow("reversed") << "</nome>Ugo<nome>"
                                  << "";
        // The opening bracket belongs to the match: "cognome" ends in "nome", but its tag does not
        // contain "<nome>".
        QTest::newRow("cognome is not nome") << "<cognome>Blu</cognome>"
                                             << "";
    }

    void firstTagText()
    {
        QFETCH(QString, xml);
        QFETCH(QString, nome);
        QCOMPARE(SentExport::firstTagText(xml, QStringLiteral("nome")), nome);
    }
};

REVO_TEST_MAIN(SentExportTest)
#include "tst_sentexport.moc"
