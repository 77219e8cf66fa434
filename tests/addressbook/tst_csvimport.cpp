// The CSV import's core: bytes into records (or the line of a broken quote),
// each value through its field's rule, the log, and the one transaction.

#include "ChildProcess.h"
#include "FixedClock.h"
#include "TestDatabase.h"
#include "TestFiles.h"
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

#include <new>
#include <sys/resource.h>

using Records = QList<QStringList>;
// Test data columns travel as QVariant, so the type named in addColumn<Records> and fetched by
// QFETCH is made known to the metatype system here.
Q_DECLARE_METATYPE(Records)

namespace {
const QString Nome = QStringLiteral("Nome");

// The text as a UTF-16 file with its byte order mark.
QByteArray utf16(const QString &text, bool littleEndian)
{
    // The mark is U+FEFF in the file's own byte order, which is how a reader tells the two apart:
    // FF FE for little-endian, FE FF for big-endian.
    QByteArray out = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    // The loop takes UTF-16 code units, not characters. U+1F600 therefore goes out as its
    // surrogate pair D83D DE00, which is 3D D8 00 DE in the little-endian file.
    for (const QChar c : text) {
        const char hi = char(c.unicode() >> 8);
        const char lo = char(c.unicode() & 0xFF);
        // Little-endian puts the low byte first: "à", U+00E0, becomes E0 00, and 00 E0 in the
        // big-endian file.
        out.append(littleEndian ? lo : hi);
        out.append(littleEndian ? hi : lo);
    }
    return out;
}
} // namespace

// Tests the import from the bottom up without a window: the reader on raw bytes, the rules on
// single values, check() on records in memory, then importFile() on files against a real database.
// The database is made once and its contact table emptied before each test, so a count read in a
// test is what that test stored.
class CsvImportTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir, so destruction in reverse order drops this handle before the folder
    // that holds the database file is removed.
    std::shared_ptr<Database> m_db;

    qint64 contacts() const
    {
        return m_db->scalar(QStringLiteral("SELECT count(*) FROM Rubrica")).value().toLongLong();
    }
    // A second call with the same name has to replace the content:
    // fileBrokenSinceTheSurveyStoresNothing swaps a valid file for a broken one that way.
    QString file(const QString &name, const QByteArray &bytes) { return writeFileIn(m_dir, name, bytes); }
    // Turns each row into one string, its values joined by "|", so a whole table compares in one
    // QCOMPARE: nome and citta give "Niccolò|Forlì". Row order is the query's, so callers
    // expecting several rows sort by ID.
    static QStringList rowTexts(Database &db, const char *sql)
    {
        QStringList out;
        auto st = db.prepare(QString::fromUtf8(sql));
        while (st.value().next()) {
            QStringList values;
            for (int c = 0; c < st.value().columnCount(); ++c)
                values << st.value().text(c);
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }
    // The source of an import of `path` as the wizard would settle it.
    static CsvImport::Source source(const QString &path, const QStringList &entries, bool header = true)
    {
        // The survey settles what the run needs to know beforehand: the encoding, the number of
        // records and the first line's values. The run then opens the file again by itself.
        const auto survey = CsvImport::surveyFile(path, path);
        CsvImport::Source s;
        // Here one path is both the file that is read and the name given in messages and the log.
        // In the wizard the two differ, since it reads a copy called temp.csv.
        s.workingCopy = path;
        s.chosenPath = path;
        s.encoding = survey.value().encoding;
        // The survey counts the first line as a record, so a header takes one off. giro.csv below
        // holds six records with its header, which gives the total of 5 its progress calls report.
        s.records = survey.value().records - (header ? 1 : 0);
        s.header = header;
        // columns and entries run in parallel: entries[i] is the field that receives the file's
        // column columns[i].
        s.columns = CsvImport::mappedColumns(survey.value().first);
        s.entries = entries;
        return s;
    }

private slots:
    void initTestCase() { m_db = createTestDatabase(m_dir.filePath(QStringLiteral("rubrica.db"))); }
    void init() { QVERIFY(emptyTables(*m_db, {QStringLiteral("Rubrica")})); }

    // The run reads the file again a record at a time; the progress counts
    // records handled, skipped ones included, up to the announced total.
    void runCountsEveryRecordInItsProgress()
    {
        // The log's name is built from the current time, so the clock has to be fixed before the
        // import starts for the exact name below to match.
        FixedClock clock;
        QTemporaryDir logs;
        // Two of the five records hold no contact: ";solo nota;" has a note alone and ";;" has
        // nothing. Anna, Bea and Carla remain, which is the 3 stored.
        const QString path = file("giro.csv", "Nome;Note;CAP\r\nAnna;;00184\r\n;solo nota;\r\nBea;;1\r\n;;\r\n"
                                              "Carla;x;20100\r\n");
        QList<QPair<qint64, qint64>> calls;
        const auto done
            = CsvImport::importFile(*m_db, source(path, {"Nome", "Note", "CAP"}), logs.path(), [&](qint64 d, qint64 t) {
                  calls.append({d, t});
              });
        QVERIFY2(done.isOk(), qPrintable(done.error()));
        QCOMPARE(done.value().stored, 3);
        // Values are checked before a record is skipped, so the empty postcodes of the two skipped
        // records count as failures as well.
        QCOMPARE(done.value().failures, 3); // "1" and the two empty postcodes
        // The first call comes with 0 before any record is handled, then one call follows each
        // record, so five records make six calls.
        QCOMPARE(calls, (QList<QPair<qint64, qint64>>{{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
        QCOMPARE(contacts(), 3);
        QCOMPARE(QFileInfo(done.value().logPath).fileName(), QStringLiteral("16-12 19_36.17.log"));
        QFile log(done.value().logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        // The row number counts records after the header, starting at 1. Row 2 is ";solo nota;",
        // the third line of the file, and it is logged although it was not stored.
        QVERIFY(text.contains(QStringLiteral("Riga :2\r\n\r\n- Il valore \"\" destinato al campo \"CAP\"")));
        QVERIFY(text.contains(QStringLiteral("Riga :3\r\n\r\n- Il valore \"1\" destinato al campo \"CAP\"")));
    }

    // Memory running out at any record: nothing stored, the log of the run
    // taken back (a log of an earlier run under the same name kept whole),
    // the text to show, and the next run works.
    void memoryFailureKeepsNothing()
    {
        // One fixed time for the three runs gives them the same log name, so the first run meets
        // the earlier log's file.
        FixedClock clock;
        QTemporaryDir logs;
        const QString earlier = QDir(logs.path()).filePath(QStringLiteral("16-12 19_36.17.log"));
        QFile before(earlier);
        QVERIFY(before.open(QIODevice::WriteOnly));
        before.write("una volta\r\n");
        before.close();
        // The four postcodes are too short, so each record produces a failure and the run has log
        // text to take back.
        const QString path = file("memoria.csv", "Nome;CAP\r\nAnna;1\r\nBea;2\r\nCarla;3\r\nDina;4\r\n");
        const CsvImport::Source s = source(path, {"Nome", "CAP"});
        // The exception leaves the progress callback in the middle of the run. Since the calls
        // start at 0, done == 3 means that Anna, Bea and Carla have already been handled and have
        // to be undone.
        const auto failed = CsvImport::importFile(*m_db, s, logs.path(), [](qint64 done, qint64) {
            if (done == 3)
                throw std::bad_alloc();
        });
        QVERIFY(!failed.isOk());
        QCOMPARE(failed.error(), QStringLiteral("Memoria insufficiente per importare il file ") + path
                                     + QStringLiteral(": nessun nominativo è stato importato."));
        QCOMPARE(contacts(), 0);
        // The earlier log was met under the name this run would use, so its bytes show that taking
        // back the run's log did not touch it.
        QVERIFY(before.open(QIODevice::ReadOnly));
        QCOMPARE(before.readAll(), QByteArray("una volta\r\n"));
        before.close();

        // With the earlier log gone, the name is free. An empty folder after the next failure then
        // proves that the run leaves no log of its own behind.
        QVERIFY(QFile::remove(earlier));
        const auto again = CsvImport::importFile(*m_db, s, logs.path(), [](qint64 done, qint64) {
            if (done == 2)
                throw std::bad_alloc();
        });
        QVERIFY(!again.isOk());
        QVERIFY(QDir(logs.path()).entryList(QDir::Files).isEmpty());

        // The same source and database serve a third time, now without a progress callback, which
        // may be left out. Four contacts show that the failed runs left no open transaction in the
        // way and that a refused postcode does not cost the contact.
        const auto done = CsvImport::importFile(*m_db, s, logs.path());
        QVERIFY2(done.isOk(), qPrintable(done.error()));
        QCOMPARE(contacts(), 4);
    }

    // A real memory limit: a copy of this test, its address space held to
    // what it uses plus 150 MB, imports a file whose one value is 64 MB.
    // It ends normally, with the Italian text and nothing stored.
    void memoryLimitEndsInTheItalianText()
    {
        QTemporaryDir folder;
        // The name has to agree with the one memoryLimitedImport builds, since the child is told
        // just the folder.
        QFile big(folder.filePath(QStringLiteral("grande.csv")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // The last quote opens Bea's note. It is closed after the blocks below, so the x's form
        // one value of one record and cannot be handled in smaller records.
        big.write("Nome;Note\r\nAnna;a\r\nBea;\"");
        const QByteArray block(1 << 20, 'x');
        // 64 blocks of 1 << 20 bytes make 67,108,864 characters. As a QString, at two bytes each,
        // the value alone takes 128 MB of the child's 150 MB, so one further copy goes over the
        // limit.
        for (int i = 0; i < 64; ++i)
            big.write(block);
        big.write("\"\r\n");
        // Closing writes out what is still buffered, so the child finds the complete file.
        big.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The variable does two jobs: its presence makes the started copy run memoryLimitedImport
        // instead of the tests, and its value is the folder to work in.
        env.insert(QStringLiteral("REVO_CSV_MEMORY_CHILD"), folder.path());
        const ChildExit child = runChildProcess(env, 100000);
        QVERIFY(child.finished);
        const QString out = QString::fromUtf8(child.out);
        QVERIFY(!child.crashed);
        // The child returns 2 when it could not set its limit, so a run without a limit fails here
        // and is not taken for a success. Its output is printed to show why.
        QVERIFY2(child.code == 0, qPrintable(out + child.err));
        // The output has to match byte for byte what the child prints: the import's text, a line
        // end, the number of contacts, a line end.
        QCOMPARE(out, CsvImport::outOfMemoryText(big.fileName()) + QStringLiteral("\n0\n"));
    }

    // A file that changed after the rows were shown is checked again.
    void fileBrokenSinceTheSurveyStoresNothing()
    {
        const QString path = file("cambiato.csv", "Nome\r\nAnna\r\nBea\r\n");
        // The survey sees the file while it is still valid, so the source describes two records
        // and reports no broken quote.
        const CsvImport::Source s = source(path, {"Nome"});
        file("cambiato.csv", "Nome\r\nAnna\r\nBea\r\n\"Carla\r\n");
        const auto failed = CsvImport::importFile(*m_db, s, QString());
        QVERIFY(!failed.isOk());
        QCOMPARE(failed.error(),
                 "Il file " + path + " non è un file CSV valido: controllare le virgolette alla riga 4.");
        QCOMPARE(contacts(), 0);
    }

    void utf16FileImports_data()
    {
        QTest::addColumn<bool>("littleEndian");
        QTest::newRow("LE") << true;
        QTest::newRow("BE") << false;
    }
    void utf16FileImports()
    {
        QFETCH(bool, littleEndian);
        // The euro sign, U+20AC, has two different bytes that are not zero, so bytes taken in the
        // wrong order would give another character and not pass unseen.
        const QString path = file("unicode.csv", utf16("Nome;Città\r\nNiccolò;Forlì\r\n\"Zoë\";€\r\n", littleEndian));
        const CsvImport::Source s = source(path, {"Nome", "Città"});
        // The survey recognises the encoding from the mark and the source carries it to the run.
        QCOMPARE(s.encoding,
                 littleEndian ? CsvReader::Encoding::Utf16LittleEndian : CsvReader::Encoding::Utf16BigEndian);
        // The first value is plain "Nome": the mark belongs to the file, not to the text.
        QCOMPARE(CsvImport::surveyFile(path, path).value().first, (QStringList{"Nome", "Città"}));
        const auto done = CsvImport::importFile(*m_db, s, QString());
        QVERIFY2(done.isOk(), qPrintable(done.error()));
        QCOMPARE(rowTexts(*m_db, "SELECT nome, citta FROM Rubrica ORDER BY ID"),
                 (QStringList{"Niccolò|Forlì", "Zoë|€"}));
    }

    // Without the header the first line is a record too.
    void runWithoutHeaderStoresTheFirstLine()
    {
        const QString path = file("senza.csv", "Mario;Rossi\r\nAnna;Verdi\r\n");
        // With header false, source() leaves the survey's count at 2 and the run keeps Mario's
        // line, which it would otherwise pass over.
        const auto done = CsvImport::importFile(*m_db, source(path, {"Nome", "Cognome"}, false), QString());
        QVERIFY2(done.isOk(), qPrintable(done.error()));
        QCOMPARE(done.value().stored, 2);
        QCOMPARE(rowTexts(*m_db, "SELECT nome, cognome FROM Rubrica ORDER BY ID"),
                 (QStringList{"Mario|Rossi", "Anna|Verdi"}));
    }

    void windows1252IsSettledOverTheWholeFile()
    {
        // Valid UTF-8 up to the last piece: the Windows-1252 byte at the end decides.
        QByteArray bytes = "Nome\r\nCitt\xC3\xA0\r\n";
        // These lines put 120,000 bytes of plain ASCII between the UTF-8 "à" and the byte that
        // settles the encoding, so a decision made on the start of the file would come out wrong.
        for (int i = 0; i < 20000; ++i)
            bytes += "Anna\r\n";
        // In UTF-8 the byte EC begins a sequence of three, and a CR cannot continue it. In
        // Windows-1252 it is simply "ì".
        bytes += "Forl\xEC\r\n";
        const QString path = file("ansi.csv", bytes);
        const CsvImport::Source s = source(path, {"Nome"});
        QCOMPARE(s.encoding, CsvReader::Encoding::Windows1252);
        QVERIFY(CsvImport::importFile(*m_db, s, QString()).isOk());
        // Reading the whole file as Windows-1252 also changes the early "à": its bytes C3 A0
        // become "Ã" and a no-break space. That space survives at the value's end, so it is not
        // among the blanks dropped around values.
        QCOMPARE(rowTexts(*m_db, "SELECT nome FROM Rubrica WHERE nome <> 'Anna' ORDER BY ID"),
                 (QStringList{"CittÃ\u00A0", "Forlì"}));
    }

    void readerSplitsRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Records>("records");
        // Inside quotes a semicolon is text and a doubled quote stands for one quote character.
        QTest::newRow("semicolon and doubled quote inside quotes")
            << QByteArray("\"Rossi; Figli\";\"Bar \"\"Da Mario\"\"\";Roma\r\n")
            << Records{{"Rossi; Figli", "Bar \"Da Mario\"", "Roma"}};
        QTest::newRow("CR LF inside quotes") << QByteArray("\"riga uno\r\nriga due\";x\r\ny;z\r\n")
                                             << Records{{"riga uno\r\nriga due", "x"}, {"y", "z"}};
        QTest::newRow("LF ends") << QByteArray("a;b\nc;d\n") << Records{{"a", "b"}, {"c", "d"}};
        QTest::newRow("CR ends") << QByteArray("a;b\rc;d\r") << Records{{"a", "b"}, {"c", "d"}};
        // CR LF has to count as one line end, yet a CR or an LF alone ends a record too. The last
        // value needs no line end at all.
        QTest::newRow("mixed ends") << QByteArray("a\r\nb\nc\rd") << Records{{"a"}, {"b"}, {"c"}, {"d"}};
        QTest::newRow("no final line end") << QByteArray("a;b\r\nc;d") << Records{{"a", "b"}, {"c", "d"}};
        // A line holding nothing but blanks gives no record either, unlike the next case, where
        // three separators make a record of four empty values.
        QTest::newRow("blank lines hold no record") << QByteArray("a\r\n\r\n\r\n  \r\nb\r\n") << Records{{"a"}, {"b"}};
        QTest::newRow("only separators") << QByteArray(";;;\r\n") << Records{{"", "", "", ""}};
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBFNome;Cognome\r\n") << Records{{"Nome", "Cognome"}};
        QTest::newRow("UTF-8") << QByteArray("Citt\xC3\xA0;\xE2\x82\xAC\r\n") << Records{{"Città", "€"}};
        // In Windows-1252 80 is the euro sign and 92 the curly apostrophe. The literal is cut
        // after \x92 because the "a" that follows is a hex digit and would be read as part of the
        // escape.
        QTest::newRow("Windows-1252") << QByteArray("Citt\xE0;\x80;l\x92"
                                                    "arte\r\n")
                                      << Records{{"Città", "€", "l’arte"}};
        // Blanks go at both ends of a value and around its quotes, while those between words stay:
        // "  d e  " becomes "d e".
        QTest::newRow("blanks outside quotes drop")
            << QByteArray("a; \"b;c\" ;  d e  \r\n") << Records{{"a", "b;c", "d e"}};
        QTest::newRow("a comma file is one column")
            << QByteArray("Nome,Cognome\r\nMario,Rossi\r\n") << Records{{"Nome,Cognome"}, {"Mario,Rossi"}};
        QTest::newRow("empty file") << QByteArray() << Records{};
        // A quote opens a quoted value just at the value's start; later on it is an ordinary
        // character and a doubled one stays doubled. The literal is cut after \xB0 so that the
        // digits of 36 do not join the escape.
        QTest::newRow("quotes inside unquoted values are characters")
            << QByteArray("Nome;Posizione\r\nfloppy 5\" pollici;37\xC2\xB0"
                          "36'37.8\"N;a\"\"b;x\"\r\n")
            << Records{{"Nome", "Posizione"}, {"floppy 5\" pollici", "37°36'37.8\"N", "a\"\"b", "x\""}};
        QTest::newRow("blank after a closing quote") << QByteArray("\"a\" ;\"b\"  \r\n") << Records{{"a", "b"}};
        // Spreadsheets save "Unicode text" as UTF-16 with its mark.
        QTest::newRow("UTF-16 LE") << utf16("Nome;Citt\u00E0\r\n\"Bar \"\"\U0001F600\"\"\";\u20AC\r\n", true)
                                   << Records{{"Nome", "Città"}, {"Bar \"\U0001F600\"", "€"}};
        QTest::newRow("UTF-16 BE") << utf16("Nome;Citt\u00E0\r\n\"Bar \"\"\U0001F600\"\"\";\u20AC\r\n", false)
                                   << Records{{"Nome", "Città"}, {"Bar \"\U0001F600\"", "€"}};
        QTest::newRow("UTF-16 LE mark only") << QByteArray("\xFF\xFE") << Records{};
    }
    // Every case also a byte at a time, so a line end, a character or a
    // mark cut between two pieces reads the same.
    void readerSplitsRecords()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Records, records);
        // The piece sizes cut the input in different places. 1, 3 and 5 part the two bytes of a
        // UTF-16 unit, while 2 keeps units whole but still parts a surrogate pair or a CR from its
        // LF.
        for (qint64 piece : {CsvReader::PieceBytes, qint64(1), qint64(2), qint64(3), qint64(5)}) {
            const CsvReader::Records r = CsvReader::parse(bytes, piece);
            // Lines are counted from 1, so 0 is free to mean that no quote is broken.
            QCOMPARE(r.badLine, 0);
            QCOMPARE(r.records, records);
        }
    }

    void readerNamesTheLineOfABrokenQuote_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::newRow("unclosed quote") << QByteArray("a;b\r\nc;\"d\r\ne;f\r\n") << 2;
        QTest::newRow("unclosed quote on the first line") << QByteArray("\"a;b") << 1;
        QTest::newRow("text after a closing quote") << QByteArray("a\nb\n\"c\"x;d\n") << 3;
        // After a closing quote blanks may follow, but then only a separator or the end of the
        // line; a second quoted text is an error.
        QTest::newRow("quote after a closing quote and a blank") << QByteArray("a\n\"b\" \"c\"\n") << 2;
        QTest::newRow("CR line ends counted") << QByteArray("a\rb\r\"c\"x\r") << 3;
        QTest::newRow("quoted line break counts") << QByteArray("\"x\r\ny\";z\r\n\"w\"v\r\n") << 3;
        QTest::newRow("unclosed after a bare quote") << QByteArray("5\" pollici\n\n\"aperta;b\n") << 3;
        QTest::newRow("UTF-16 unclosed quote") << utf16("a\r\nb;\"c\r\n", true) << 2;
    }
    void readerNamesTheLineOfABrokenQuote()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        for (qint64 piece : {CsvReader::PieceBytes, qint64(1), qint64(2), qint64(7)}) {
            const CsvReader::Records r = CsvReader::parse(bytes, piece);
            QCOMPARE(r.badLine, line);
            // A broken quote costs the records before it too. A caller gets either the complete
            // list or a line number, never a part of the file.
            QVERIFY(r.records.isEmpty());
        }
    }

    void decodingPrefersValidUtf8()
    {
        QCOMPARE(TextDecoding::decodeUtf8OrWindows1252(QByteArray("\xEF\xBB\xBFLocation")), QStringLiteral("Location"));
        QCOMPARE(TextDecoding::decodeUtf8OrWindows1252(QByteArray("Citt\xC3\xA0")), QStringLiteral("Città"));
        // E0 would begin a sequence of three bytes in UTF-8. Nothing follows it, so the bytes are
        // read as Windows-1252, where it is "à".
        QCOMPARE(TextDecoding::decodeUtf8OrWindows1252(QByteArray("Citt\xE0")), QStringLiteral("Città"));
        // A sequence cut at the end is not UTF-8.
        QCOMPARE(TextDecoding::decodeUtf8OrWindows1252(QByteArray("a\xC3")), QStringLiteral("aÃ"));
    }

    void phoneRule_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("mobile") << "3291234567"
                                << "+393291234567";
        // Twelve digits beginning with 39 are taken to hold the country code already, so they get
        // just the plus sign and not a second 39.
        QTest::newRow("39 prefix") << "393291234567"
                                   << "+393291234567";
        QTest::newRow("plus prefix with blanks") << " +39 329 1234567 "
                                                 << "+393291234567";
        // The leading 00 is replaced by the plus sign and the blanks inside the number go.
        QTest::newRow("00 prefix") << "0039 329 1234567"
                                   << "+393291234567";
        // The zero belongs to the number, so +39 goes in front of it and nothing is removed.
        QTest::newRow("landline keeps its zero") << "02366544"
                                                 << "+3902366544";
        QTest::newRow("landline with a blank") << "02 366544"
                                               << "+3902366544";
        // A value this short is trimmed but gets no prefix. It comes back as "12", which
        // valueRules then sees refused as a fax number.
        QTest::newRow("two characters") << " 12 "
                                        << "12";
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
        // Normalising and accepting are separate steps: a number that stays too short is left out
        // of the contact and logged.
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
        // An empty telephone number or postcode counts as failed and is logged, whereas an empty
        // surname is not (see recordsWithoutContactDataAreSkipped).
        QTest::newRow("empty mobile") << "Numero di cellulare"
                                      << ""
                                      << "" << true;
        QTest::newRow("CAP with a leading zero") << "CAP"
                                                 << "00184"
                                                 << "00184" << false;
        QTest::newRow("CAP trimmed") << "CAP"
                                     << " 20100 "
                                     << "20100" << false;
        // Five and six digits pass and four do not, so a long postcode is stored whole and not
        // cut.
        QTest::newRow("CAP of six digits") << "CAP"
                                           << "123456"
                                           << "123456" << false;
        QTest::newRow("CAP of four digits") << "CAP"
                                            << "0018"
                                            << "" << true;
        QTest::newRow("empty CAP") << "CAP"
                                   << ""
                                   << "" << true;
        // A province longer than five characters is cut to five without a log entry: "Milano" is
        // stored as "Milan".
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
        const CsvImport::Checked c = CsvImport::check({{value, QStringLiteral("x")}}, {0, 1}, {entry, other});
        QCOMPARE(c.contacts.size(), 1);
        const Contact &f = c.contacts.first();
        // Leads from the field's name in the mapping to the member it should fill. A new entry in
        // the data needs a line here too: value() returns an empty string for an unknown key, and
        // a case that expects "" would then match it.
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
            // The failure keeps the value as the file has it, blanks included: "02 12", not its
            // normalised form.
            QCOMPARE(c.failures.first().value, value);
            QCOMPARE(c.failures.first().entry, entry);
            QCOMPARE(c.failures.first().row, 1);
        }
        // QCOMPARE treats a null and an empty QString as equal, so isNull() is asked separately.
        // The difference matters in the database, where the column has to hold '' and not NULL.
        QCOMPARE(c.contacts.first().codicerubrica, QStringLiteral(""));
        QVERIFY(!c.contacts.first().codicerubrica.isNull());
    }

    void noteColumnsJoin_data()
    {
        QTest::addColumn<QStringList>("record");
        QTest::addColumn<QString>("note");
        // The line break goes in when a further note column follows text that is already there.
        // Hence "a" and an empty note give "a\r\n", while an empty note before "b" adds nothing.
        QTest::newRow("a, b") << QStringList{"Mario", "a", "b"} << "a\r\nb";
        QTest::newRow("a, empty") << QStringList{"Mario", "a", ""} << "a\r\n";
        QTest::newRow("empty, b") << QStringList{"Mario", "", "b"} << "b";
        // A record shorter than the mapping reads as if its missing values were empty, so the
        // result is the same as for "a, empty".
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
        // A note alone, empty values and a record without any values are three ways of holding no
        // contact. None may disturb the record that follows.
        const Records records{{"", "", "solo nota"}, {"", "", ""}, {}, {"Rossi", "", ""}};
        const CsvImport::Checked c = CsvImport::check(records, {0, 1, 2}, {"Cognome", "< Non Importare >", "Note"});
        QCOMPARE(c.contacts.size(), 1);
        QCOMPARE(c.contacts.first().cognome, QStringLiteral("Rossi"));
        QVERIFY(c.failures.isEmpty());
    }

    void mappingRowsFollowNonEmptyFirstLineValues()
    {
        QCOMPARE(CsvImport::mappedColumns({"Nome", "", "Cognome"}), (QList<int>{0, 2}));
        // Row 1 stands for column 2: "Rossi" is the surname, the middle value never imported.
        const CsvImport::Checked c = CsvImport::check({{"Mario", "x", "Rossi"}}, {0, 2}, {Nome, "Cognome"});
        QCOMPARE(c.contacts.first().nome, QStringLiteral("Mario"));
        QCOMPARE(c.contacts.first().cognome, QStringLiteral("Rossi"));
    }

    void fieldListOffersFreeEntries()
    {
        const QStringList rows{"Nome", "< Non Importare >", "Note", "Note", "CAP"};
        // Row 1 is offered what the other rows have not taken, so "Nome" and "CAP" are missing.
        // "Note" stays although two rows have it, because notes are joined.
        const QStringList forRow1 = CsvImport::offeredFields(rows, 1);
        QVERIFY(!forRow1.contains("Nome"));
        QVERIFY(!forRow1.contains("CAP"));
        QVERIFY(forRow1.contains("Note"));
        QCOMPARE(forRow1.first(), QStringLiteral("< Non Importare >"));
        // The complete list has 14 entries; without "Nome" and "CAP" 12 are left.
        QCOMPARE(forRow1.size(), 12);
        // The row's own field is offered again.
        QVERIFY(CsvImport::offeredFields(rows, 0).contains("Nome"));
        QCOMPARE(CsvImport::offeredFields({}, 0), CsvImport::fieldList());
    }

    void logNamesRecordsAndFailures()
    {
        const CsvImport::Checked c = CsvImport::check(
            {{"Anna", "1"}, {"Bea", "2"}, {"Carla", "x"}, {"Dina", "3"}, {"Ella", "4"}, {"Fede", "5"}, {"Gina", "y"}},
            {0, 1}, {Nome, "CAP"});
        QCOMPARE(c.contacts.size(), 7);
        const CsvImport::Checked two = CsvImport::check({{"", "z"}}, {0, 1}, {"CAP", "E-mail"});
        // Both values are refused and left empty, so the record holds nothing to store. Its two
        // failures are kept all the same and logged below.
        QCOMPARE(two.contacts.size(), 0);

        const QString line = QStringLiteral(
            " non ha superato il test di validità, per convenzione il campo è stato lasciato vuoto\r\n\r\n");
        // The seven postcodes all fail, so the failures stand in record order. Positions 2 and 6
        // are the records 3 and 7, and the gap shows that the log prints each failure's own row
        // and does not count.
        QList<CsvImport::Failure> all = c.failures.mid(2, 1) + c.failures.mid(6, 1);
        QCOMPARE(all.size(), 2);
        // After the heading each record adds the same block: an empty line, "---", an empty line,
        // its "Riga" line, then one line for each failure.
        const QString expected
            = QStringLiteral("Analisi del file \"/dati/rubrica.csv\"\r\n\r\n---\r\n\r\nRiga :3\r\n\r\n")
              + "- Il valore \"x\" destinato al campo \"CAP\"" + line + "\r\n---\r\n\r\nRiga :7\r\n\r\n"
              + "- Il valore \"y\" destinato al campo \"CAP\"" + line;
        QCOMPARE(CsvImport::logText(QStringLiteral("/dati/rubrica.csv"), all), expected);

        // Two failures of one record share one "Riga" block.
        const QString one = QStringLiteral("Analisi del file \"r.csv\"\r\n\r\n---\r\n\r\nRiga :1\r\n\r\n")
                            + "- Il valore \"\" destinato al campo \"CAP\"" + line
                            + "- Il valore \"z\" destinato al campo \"E-mail\"" + line;
        QCOMPARE(CsvImport::logText(QStringLiteral("r.csv"), two.failures), one);

        const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 4));
        // The name is day-month, then hour_minute.second, each padded to two digits: 7 March,
        // 09:05:04. It holds no year and no colon.
        QCOMPARE(CsvImport::logFileName(when), QStringLiteral("07-03 09_05.04.log"));
        auto written = CsvImport::writeLog(m_dir.path(), when, QStringLiteral("Città.csv"), two.failures);
        QVERIFY2(written.isOk(), qPrintable(written.error()));
        QFile f(written.value());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file holds the text as UTF-8 without a mark; a mark would add three bytes and break
        // this comparison.
        QCOMPARE(f.readAll(), CsvImport::logText(QStringLiteral("Città.csv"), two.failures).toUtf8());
        QVERIFY(!CsvImport::writeLog(m_dir.filePath("missing/folder"), when, "r.csv", two.failures).isOk());
    }
};

// The child of memoryLimitEndsInTheItalianText: prints what the import
// said and how many contacts were stored.
int memoryLimitedImport(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString folder = qEnvironmentVariable("REVO_CSV_MEMORY_CHILD");
    // Made before the limit is measured, so the memory the open database takes is part of "used"
    // and does not eat into the 150 MB.
    auto db = createTestDatabase(folder + QStringLiteral("/figlio.db"));
    const QString path = folder + QStringLiteral("/grande.csv");
    QFile status(QStringLiteral("/proc/self/status"));
    qint64 used = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            // The line gives the address space in kB. "VmSize: 204800 kB" loses its label of seven
            // characters, is trimmed and cut at the blank, and 204800 * 1024 makes 209,715,200
            // bytes.
            if (line.startsWith("VmSize:"))
                used = line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
        }
    }
    // RLIMIT_AS limits the whole address space, so the allowance has to be added to what the
    // process already holds. An allocation beyond it fails, and operator new then throws
    // std::bad_alloc.
    const rlimit limit{rlim_t(used + (150 << 20)), rlim_t(used + (150 << 20))};
    // used stays 0 when the line was not found. Returning 2 keeps the import from running without
    // a working limit.
    if (used == 0 || setrlimit(RLIMIT_AS, &limit) != 0)
        return 2;
    QString said;
    const auto survey = CsvImport::surveyFile(path, path);
    // Memory may run out in the survey or later in the import. Whichever reports it, the text goes
    // to the parent, which expects the same wording from both.
    if (!survey) {
        said = survey.error();
    } else {
        CsvImport::Source s;
        s.workingCopy = path;
        s.chosenPath = path;
        s.encoding = survey.value().encoding;
        s.records = survey.value().records - 1;
        s.columns = CsvImport::mappedColumns(survey.value().first);
        s.entries = {QStringLiteral("Nome"), QStringLiteral("Note")};
        const auto done = CsvImport::importFile(*db, s, QString());
        // If the limit did not bite, this word reaches the parent and fails its comparison.
        said = done ? QStringLiteral("importato") : done.error();
    }
    const auto count = db->scalar(QStringLiteral("SELECT count(*) FROM Rubrica"));
    // A count that could not be read prints as -1, so it cannot be mistaken for the 0 the parent
    // expects.
    std::printf("%s\n%lld\n", said.toUtf8().constData(), count ? count.value().toLongLong() : -1);
    return 0;
}

REVO_TEST_MAIN_WITH_CHILD(CsvImportTest, "REVO_CSV_MEMORY_CHILD", memoryLimitedImport)
#include "tst_csvimport.moc"
