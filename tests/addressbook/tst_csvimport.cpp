// The CSV import's core: bytes into records (or the line of a broken quote),
// each value through its field's rule, the log, and the one transaction.

#include "TestMain.h"
#include "TestRows.h"

#include "addressbook/CsvImport.h"
#include "addressbook/CsvReader.h"
#include "addressbook/ImportRules.h"
#include "addressbook/ImportedContacts.h"
#include "common/TextDecoding.h"
#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using Records = QList<QStringList>;
// The data tables below have a Records column, and Qt Test keeps column values by meta type, so
// the alias is declared here before the class uses it.
Q_DECLARE_METATYPE(Records)

namespace {
// Entries are matched by their text, so this has to be spelled exactly as the field list spells
// it. valueRules also compares against it to pick the second column.
const QString Nome = QStringLiteral("Nome");
}

// Follows an import stage by stage, with no window and no database: CsvReader::parse turns bytes
// into records, CsvImport::check turns records plus a column mapping into contacts and failures,
// and logText and writeLog turn the failures into a report. A slot named with _data fills the
// table for the slot of the same name, which Qt Test then runs once for each row. The temporary
// folder serves the log test alone.
class CsvImportTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Rows pair raw file bytes with the records expected from them. The values go in as bytes, not
    // as text, because decoding is part of what parse does.
    void readerSplitsRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Records>("records");
        // The semicolon inside quotes belongs to the value, and two quotes in a row stand for one,
        // so the second value comes out as Bar "Da Mario".
        QTest::newRow("semicolon and doubled quote inside quotes")
            << QByteArray("\"Rossi; Figli\";\"Bar \"\"Da Mario\"\"\";Roma\r\n")
            << Records{{"Rossi; Figli", "Bar \"Da Mario\"", "Roma"}};
        // A line break inside quotes is kept as it was written. Only the CR LF after x ends the
        // first record, so three lines of text give two records.
        QTest::newRow("CR LF inside quotes") << QByteArray("\"riga uno\r\nriga due\";x\r\ny;z\r\n")
                                             << Records{{"riga uno\r\nriga due", "x"}, {"y", "z"}};
        QTest::newRow("LF ends") << QByteArray("a;b\nc;d\n") << Records{{"a", "b"}, {"c", "d"}};
        QTest::newRow("CR ends") << QByteArray("a;b\rc;d\r") << Records{{"a", "b"}, {"c", "d"}};
        // CR LF, LF and CR each end a record within one file, and d ends with the data itself.
        QTest::newRow("mixed ends") << QByteArray("a\r\nb\nc\rd") << Records{{"a"}, {"b"}, {"c"}, {"d"}};
        QTest::newRow("no final line end") << QByteArray("a;b\r\nc;d") << Records{{"a", "b"}, {"c", "d"}};
        // The last of the blank lines holds two spaces, which still count as blank. Compare the
        // next row, where separators alone do make a record.
        QTest::newRow("blank lines hold no record") << QByteArray("a\r\n\r\n\r\n  \r\nb\r\n") << Records{{"a"}, {"b"}};
        // Three separators bound four values, so this is one record of four empty strings.
        // Dropping records without contact data is left to CsvImport::check.
        QTest::newRow("only separators") << QByteArray(";;;\r\n") << Records{{"", "", "", ""}};
        // The mark must not stick to the first value, or the first heading would no longer equal
        // "Nome".
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBFNome;Cognome\r\n") << Records{{"Nome", "Cognome"}};
        QTest::newRow("UTF-8") << QByteArray("Citt\xC3\xA0;\xE2\x82\xAC\r\n") << Records{{"Città", "€"}};
        // E0 followed by a semicolon is not valid UTF-8, so the text is read as Windows-1252,
        // where 80 is the euro sign and 92 the curly apostrophe. The literal is split after \x92
        // because a hex escape takes in every hex digit that follows, and the a of "arte" is one.
        QTest::newRow("Windows-1252") << QByteArray("Citt\xE0;\x80;l\x92"
                                                    "arte\r\n")
                                      << Records{{"Città", "€", "l’arte"}};
        // Blanks around a value or around its quotes go, while the one inside "d e" stays.
        QTest::newRow("blanks outside quotes drop")
            << QByteArray("a; \"b;c\" ;  d e  \r\n") << Records{{"a", "b;c", "d e"}};
        // Only the semicolon separates values. The comma is ordinary text, so each line becomes a
        // record with a single value.
        QTest::newRow("a comma file is one column")
            << QByteArray("Nome,Cognome\r\nMario,Rossi\r\n") << Records{{"Nome,Cognome"}, {"Mario,Rossi"}};
        // No bytes give no records and a badLine of 0, so an empty file is not reported as a quote
        // error. The caller has to look for the empty list.
        QTest::newRow("empty file") << QByteArray() << Records{};
    }
    void readerSplitsRecords()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Records, records);
        const CsvReader::Records r = CsvReader::parse(bytes);
        // Lines are counted from 1, which leaves 0 free to mean that no quote was broken.
        QCOMPARE(r.badLine, 0);
        QCOMPARE(r.records, records);
    }

    // The expected number is a line of the file, not the position of a record, and it starts at 1.
    void readerNamesTheLineOfABrokenQuote_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::newRow("unclosed quote") << QByteArray("a;b\r\nc;\"d\r\ne;f\r\n") << 2;
        QTest::newRow("unclosed quote on the first line") << QByteArray("\"a;b") << 1;
        QTest::newRow("text after a closing quote") << QByteArray("a\nb\n\"c\"x;d\n") << 3;
        QTest::newRow("quote inside an unquoted value") << QByteArray("a\r\nfloppy 5\" pollici\r\n") << 2;
        QTest::newRow("CR line ends counted") << QByteArray("a\rb\r\"c\"x\r") << 3;
        QTest::newRow("quoted line break counts") << QByteArray("\"x\r\ny\";z\r\nw\"\r\n") << 3;
    }
    void readerNamesTheLineOfABrokenQuote()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        const CsvReader::Records r = CsvReader::parse(bytes);
        QCOMPARE(r.badLine, line);
        // Records read before the break may remain in the result as long as ok() is false, so a
        // caller has to ask ok() before using them.
        QVERIFY(r.records.isEmpty() || !r.ok());
    }

    // The bytes are tried as UTF-8 first, and one invalid sequence sends the text to Windows-1252.
    // The same word "Città" is reached from C3 A0 by the first way and from a lone E0 by the
    // second.
    void decodingPrefersValidUtf8()
    {
        QCOMPARE(TextDecoding::decodeUtf8OrWindows1252(QByteArray("\xEF\xBB\xBFLocation")), QStringLiteral("Location"));
        QCOMPARE(TextDecoding::decodeUtf8OrWindows1252(QByteArray("Citt\xC3\xA0")), QStringLiteral("Città"));
        QCOMPARE(TextDecoding::decodeUtf8OrWindows1252(QByteArray("Citt\xE0")), QStringLiteral("Città"));
        // A sequence cut at the end is not UTF-8.
        QCOMPARE(TextDecoding::decodeUtf8OrWindows1252(QByteArray("a\xC3")), QStringLiteral("aÃ"));
    }

    // The rule brings Italian numbers to the form +39 followed by the number without blanks. It
    // only rewrites: whether the result is good enough to store is tested in valueRules.
    void phoneRule_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("mobile") << "3291234567"
                                << "+393291234567";
        // A number that already starts with 39 gains only the plus sign, so the prefix is not
        // doubled.
        QTest::newRow("39 prefix") << "393291234567"
                                   << "+393291234567";
        QTest::newRow("plus prefix with blanks") << " +39 329 1234567 "
                                                 << "+393291234567";
        QTest::newRow("00 prefix") << "0039 329 1234567"
                                   << "+393291234567";
        // The leading zero is part of an Italian landline number, so 02366544 becomes +3902366544
        // and not +392366544.
        QTest::newRow("landline keeps its zero") << "02366544"
                                                 << "+3902366544";
        QTest::newRow("landline with a blank") << "02 366544"
                                               << "+3902366544";
        // Something this short is trimmed but gets no prefix. valueRules shows the same "12"
        // failing as a fax number.
        QTest::newRow("two characters") << " 12 "
                                        << "12";
        // Empty stays empty. A bare +39 here would make a missing number look like a value.
        QTest::newRow("empty") << ""
                               << "";
    }
    void phoneRule()
    {
        QFETCH(QString, value);
        QFETCH(QString, normalised);
        QCOMPARE(ImportRules::normalisePhone(value), normalised);
    }

    // One record through one mapped column: what is stored, and whether the
    // value is logged as failed.
    void valueRules_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("logged");
        QTest::newRow("number as a name stays as written") << "Nome"
                                                           << "123"
                                                           << "123" << false;
        QTest::newRow("name keeps inner blanks") << "Nome"
                                                 << "Anna  Maria"
                                                 << "Anna  Maria" << false;
        QTest::newRow("surname with a quote") << "Cognome"
                                              << "D'Amico"
                                              << "D'Amico" << false;
        QTest::newRow("landline") << "Numero di telefono fisso"
                                  << "02366544"
                                  << "+3902366544" << false;
        // Four digits remain once the blank is gone, too few for a number. The field is stored
        // empty and the value is logged.
        QTest::newRow("landline too short") << "Numero di telefono fisso"
                                            << "02 12"
                                            << "" << true;
        QTest::newRow("mobile") << "Numero di cellulare"
                                << "3291234567"
                                << "+393291234567" << false;
        QTest::newRow("mobile with 00") << "Numero di cellulare"
                                        << "0039 329 1234567"
                                        << "+393291234567" << false;
        QTest::newRow("fax of two characters") << "Numero di fax"
                                               << "12"
                                               << "" << true;
        // A mapped phone column with no value counts as a failure, just like a malformed one; the
        // empty CAP below behaves the same way.
        QTest::newRow("empty mobile") << "Numero di cellulare"
                                      << ""
                                      << "" << true;
        QTest::newRow("CAP with a leading zero") << "CAP"
                                                 << "00184"
                                                 << "00184" << false;
        QTest::newRow("CAP trimmed") << "CAP"
                                     << " 20100 "
                                     << "20100" << false;
        // The length is not held to exactly five: six digits pass unchanged, while the four of
        // "0018" below fail.
        QTest::newRow("CAP of six digits") << "CAP"
                                           << "123456"
                                           << "123456" << false;
        QTest::newRow("CAP of four digits") << "CAP"
                                            << "0018"
                                            << "" << true;
        QTest::newRow("empty CAP") << "CAP"
                                   << ""
                                   << "" << true;
        // The province is cut to its first five characters, so "Milano" becomes "Milan". The cut
        // is not a failure and leaves nothing in the log.
        QTest::newRow("province cut") << "Provincia (targa)"
                                      << "Milano"
                                      << "Milan" << false;
        QTest::newRow("province trimmed") << "Provincia (targa)"
                                          << " MI "
                                          << "MI" << false;
        QTest::newRow("e-mail trimmed") << "E-mail"
                                        << " mario.rossi@example.it "
                                        << "mario.rossi@example.it" << false;
        QTest::newRow("bad e-mail") << "E-mail"
                                    << "mario@"
                                    << "" << true;
    }
    void valueRules()
    {
        QFETCH(QString, entry);
        QFETCH(QString, value);
        QFETCH(QString, stored);
        QFETCH(bool, logged);
        // A second column with a name, so a record whose value failed is still stored.
        const QString other = entry == Nome ? QStringLiteral("Cognome") : Nome;
        // The second argument lists positions in the record and the third the field for each, pair
        // by pair: value 0 goes to the tested entry and value 1, "x", to a name field that accepts
        // it.
        const CsvImport::Checked c = CsvImport::check({{value, QStringLiteral("x")}}, {0, 1}, {entry, other});
        QCOMPARE(c.contacts.size(), 1);
        const Contact &f = c.contacts.first();
        // Leads from the label in the data table to the contact's member. A label missing here
        // reads as an empty string, so a new entry in the table above needs its line here too.
        const QHash<QString, QString> byEntry{{"Nome", f.nome},
                                              {"Cognome", f.cognome},
                                              {"Numero di telefono fisso", f.numerotelefonofisso},
                                              {"Numero di cellulare", f.numerocellulare},
                                              {"Numero di fax", f.numerofax},
                                              {"CAP", f.cap},
                                              {"Provincia (targa)", f.provincia},
                                              {"E-mail", f.indirizzoemail}};
        QCOMPARE(byEntry.value(entry), stored);
        QCOMPARE(c.failures.size(), logged ? 1 : 0);
        if (logged) {
            // A failure keeps the value as it stood in the file, before trimming or rewriting, and
            // counts records from 1.
            QCOMPARE(c.failures.first().value, value);
            QCOMPARE(c.failures.first().entry, entry);
            QCOMPARE(c.failures.first().row, 1);
        }
        QCOMPARE(c.contacts.first().codicerubrica, QStringLiteral(""));
        // QCOMPARE takes a null QString and an empty one as equal, so the comparison above cannot
        // tell them apart. The code must be an empty string, not null.
        QVERIFY(!c.contacts.first().codicerubrica.isNull());
    }

    // The break goes in before a further note value when there is already text, even if that value
    // is empty: "a" and "" give "a" plus CR LF, while "" and "b" give just "b". A record too short
    // for the second column acts as if that value were empty.
    void noteColumnsJoin_data()
    {
        QTest::addColumn<QStringList>("record");
        QTest::addColumn<QString>("note");
        QTest::newRow("a, b") << QStringList{"Mario", "a", "b"} << "a\r\nb";
        QTest::newRow("a, empty") << QStringList{"Mario", "a", ""} << "a\r\n";
        QTest::newRow("empty, b") << QStringList{"Mario", "", "b"} << "b";
        QTest::newRow("second note column missing") << QStringList{"Mario", "a"} << "a\r\n";
    }
    void noteColumnsJoin()
    {
        QFETCH(QStringList, record);
        QFETCH(QString, note);
        const CsvImport::Checked c = CsvImport::check({record}, {0, 1, 2}, {Nome, "Note", "Note"});
        QCOMPARE(c.contacts.size(), 1);
        QCOMPARE(c.contacts.first().altreinformazioni, note);
    }

    void recordsWithoutContactDataAreSkipped()
    {
        // The first record has only a note, which does not make a contact. The next two hold
        // nothing, one of them without even an element to index, and only the surname record is
        // left.
        const Records records{{"", "", "solo nota"}, {"", "", ""}, {}, {"Rossi", "", ""}};
        const CsvImport::Checked c = CsvImport::check(records, {0, 1, 2}, {"Cognome", "< Non Importare >", "Note"});
        QCOMPARE(c.contacts.size(), 1);
        QCOMPARE(c.contacts.first().cognome, QStringLiteral("Rossi"));
        QVERIFY(c.failures.isEmpty());
    }

    void mappingRowsFollowNonEmptyFirstLineValues()
    {
        // The blank heading at position 1 gets no mapping row, so rows 0 and 1 stand for columns 0
        // and 2. The extra parentheses keep the comma in the braces from splitting the macro's
        // arguments.
        QCOMPARE(CsvImport::mappedColumns({"Nome", "", "Cognome"}), (QList<int>{0, 2}));
        // Row 1 stands for column 2: "Rossi" is the surname, the middle value never imported.
        const CsvImport::Checked c = CsvImport::check({{"Mario", "x", "Rossi"}}, {0, 2}, {Nome, "Cognome"});
        QCOMPARE(c.contacts.first().nome, QStringLiteral("Mario"));
        QCOMPARE(c.contacts.first().cognome, QStringLiteral("Rossi"));
    }

    void fieldListOffersFreeEntries()
    {
        const QStringList rows{"Nome", "< Non Importare >", "Note", "Note", "CAP"};
        const QStringList forRow1 = CsvImport::offeredFields(rows, 1);
        QVERIFY(!forRow1.contains("Nome"));
        QVERIFY(!forRow1.contains("CAP"));
        QVERIFY(forRow1.contains("Note"));
        QCOMPARE(forRow1.first(), QStringLiteral("< Non Importare >"));
        // The full list has 14 entries. Nome and CAP are taken by other rows, which leaves 12;
        // "Note" and "< Non Importare >" may repeat and stay on offer.
        QCOMPARE(forRow1.size(), 12);
        // The row's own field is offered again.
        QVERIFY(CsvImport::offeredFields(rows, 0).contains("Nome"));
        // With no rows chosen nothing is taken, so the whole list comes back, and row 0 need not
        // exist in the list passed in.
        QCOMPARE(CsvImport::offeredFields({}, 0), CsvImport::fieldList());
    }

    void logNamesRecordsAndFailures()
    {
        const CsvImport::Checked c = CsvImport::check(
            {{"Anna", "1"}, {"Bea", "2"}, {"Carla", "x"}, {"Dina", "3"}, {"Ella", "4"}, {"Fede", "5"}, {"Gina", "y"}},
            {0, 1}, {Nome, "CAP"});
        QCOMPARE(c.contacts.size(), 7);
        // Both values fail, so no contact is left to store, yet the two failures are kept for the
        // log.
        const CsvImport::Checked two = CsvImport::check({{"", "z"}}, {0, 1}, {"CAP", "E-mail"});
        QCOMPARE(two.contacts.size(), 0);

        const QString line = QStringLiteral(
            " non ha superato il test di validità, per convenzione il campo è stato lasciato vuoto\r\n\r\n");
        // Each of the seven CAP values fails, so the index in the failure list is the row less
        // one. Taking items 2 and 6 gives rows 3 and 7, which shows that the log prints the
        // record's own number and not a running count.
        QList<CsvImport::Failure> all = c.failures.mid(2, 1) + c.failures.mid(6, 1);
        QCOMPARE(all.size(), 2);
        const QString expected
            = QStringLiteral("Analisi del file \"/dati/rubrica.csv\"\r\n\r\n---\r\n\r\nRiga :3\r\n\r\n")
              + "- Il valore \"x\" destinato al campo \"CAP\"" + line + "\r\n---\r\n\r\nRiga :7\r\n\r\n"
              + "- Il valore \"y\" destinato al campo \"CAP\"" + line;
        QCOMPARE(CsvImport::logText(QStringLiteral("/dati/rubrica.csv"), all), expected);

        // Two failures of the same record share one "Riga" heading. The dashes come before a
        // record's block, not between its lines.
        const QString one = QStringLiteral("Analisi del file \"r.csv\"\r\n\r\n---\r\n\r\nRiga :1\r\n\r\n")
                            + "- Il valore \"\" destinato al campo \"CAP\"" + line
                            + "- Il valore \"z\" destinato al campo \"E-mail\"" + line;
        QCOMPARE(CsvImport::logText(QStringLiteral("r.csv"), two.failures), one);

        const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 4));
        // Day and month, then hour, minute and second, each padded to two digits. The time is
        // written without colons, which Windows does not allow in a file name.
        QCOMPARE(CsvImport::logFileName(when), QStringLiteral("07-03 09_05.04.log"));
        auto written = CsvImport::writeLog(m_dir.path(), when, QStringLiteral("Città.csv"), two.failures);
        QVERIFY2(written.isOk(), qPrintable(written.error()));
        QFile f(written.value());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file holds exactly the UTF-8 bytes of logText, with its CR LF line ends untouched;
        // the accent in the name would show any other encoding.
        QCOMPARE(f.readAll(), CsvImport::logText(QStringLiteral("Città.csv"), two.failures).toUtf8());
        // A missing folder is not created. The call returns an error result, which the wizard has
        // to tell the user about.
        QVERIFY(!CsvImport::writeLog(m_dir.filePath("missing/folder"), when, "r.csv", two.failures).isOk());
    }
};

REVO_TEST_MAIN(CsvImportTest)
#include "tst_csvimport.moc"
