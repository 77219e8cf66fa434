/*
 * Compares the CSV bytes that CsvFile produces, its rule for the file extension, and what stays on
 * disk when a Writer is dropped or cannot open. The two table-driven tests take their rows from
 * the slot of the same name ending in _data, which Qt Test runs first, so column names and types
 * there have to match the QFETCH lines. The write test works in its own temporary folder and
 * shares nothing with the others.
 */
#include "TestMain.h"
#include "common/CsvFile.h"

#include <QFile>
#include <QTemporaryDir>

class TestCsvFile : public QObject {
    Q_OBJECT
private slots:
    void linesQuoteEncodeAndEnd_data();
    void linesQuoteEncodeAndEnd();
    void extensionRule_data();
    void extensionRule();
    void failedWriteKeepsTheOldFile();
};

void TestCsvFile::linesQuoteEncodeAndEnd_data()
{
    QTest::addColumn<QList<CsvFile::Value>>("values");
    QTest::addColumn<bool>("finalSeparator");
    QTest::addColumn<QByteArray>("expected");
    // A null value gives a bare empty field and an empty string gives a pair of quotes, so a
    // reader can tell them apart. The blank in the literal is there for the eye and replace takes
    // it out.
    QTest::newRow("null and empty") << QList<CsvFile::Value>{std::nullopt, QString()} << false
                                    << QByteArray("; \"\"\r\n").replace(' ', "");
    QTest::newRow("quote and semicolon") << QList<CsvFile::Value>{QStringLiteral("Bar \"Da Mario\"; Figli")} << false
                                         << QByteArray("\"Bar \"\"Da Mario\"\"; Figli\"\r\n");
    // à, € and ó have one byte each (E0, 80, F3), while Ł and ź have none and become a question
    // mark. The literal breaks off after \xf3 because the d that follows would be read as part of
    // the hex escape.
    QTest::newRow("code page") << QList<CsvFile::Value>{QStringLiteral("Città"), QStringLiteral("€"),
                                                        QStringLiteral("Łódź")}
                               << false
                               << QByteArray("\"Citt\xe0\";\"\x80\";\"?\xf3"
                                             "d?\"\r\n");
    // Marks are counted by character, not by UTF-16 unit: the emoji takes two units in a QString
    // and still gives one mark. A lone surrogate gives one too.
    QTest::newRow("outside the code page, one mark each")
        << QList<CsvFile::Value>{QString::fromUtf8("a\xF0\x9F\x98\x80"
                                                   "b"),
                                 QString::fromUtf8("x\xE2\x80\x8By"), QString(QChar(0xD800)) + QStringLiteral("z")}
        << false << QByteArray("\"a?b\";\"x?y\";\"?z\"\r\n");
    // U+0081 passes through as its own byte, but U+0080 becomes a question mark, since byte 0x80
    // already stands for the euro sign.
    QTest::newRow("the code page's own 0x80 to 0x9F")
        << QList<CsvFile::Value>{QString::fromUtf8("\xE2\x80\x9C\xC5\xA0\xE2\x84\xA2\xC5\xB8\xC2\x81\xC2\x80")} << false
        << QByteArray("\"\x93\x8a\x99\x9f\x81?\"\r\n");
    QTest::newRow("final separator") << QList<CsvFile::Value>{QStringLiteral("a")} << true << QByteArray("\"a\";\r\n");
    QTest::newRow("line break kept") << QList<CsvFile::Value>{QStringLiteral("a\r\nb")} << false
                                     << QByteArray("\"a\r\nb\"\r\n");
}

void TestCsvFile::linesQuoteEncodeAndEnd()
{
    QFETCH(QList<CsvFile::Value>, values);
    QFETCH(bool, finalSeparator);
    QFETCH(QByteArray, expected);
    QCOMPARE(CsvFile::line(values, finalSeparator), expected);
    // The buffer starts with a line in it, so a version that overwrote instead of appending would
    // fail here.
    QByteArray appended("x\r\n");
    CsvFile::appendLine(appended, values, finalSeparator);
    QCOMPARE(appended, QByteArray("x\r\n") + expected);
}

void TestCsvFile::extensionRule_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << "/t/rubrica"
                          << "/t/rubrica.csv";
    QTest::newRow("txt") << "/t/rubrica.txt"
                         << "/t/rubrica.txt.csv";
    // The comparison is case-sensitive: .CSV does not count as the extension.
    QTest::newRow("upper") << "/t/rubrica.CSV"
                           << "/t/rubrica.CSV.csv";
    QTest::newRow("csv") << "/t/rubrica.csv"
                         << "/t/rubrica.csv";
    QTest::newRow("dotted folder") << "/t/dati.2008/rapporto"
                                   << "/t/dati.2008/rapporto.csv";
}

void TestCsvFile::extensionRule()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(CsvFile::withCsvExtension(path), expected);
}

void TestCsvFile::failedWriteKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.csv"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old\r\n");
    old.close();
    {
        // The block ends the writer's life before the file is read back.
        CsvFile::Writer w(path);
        QVERIFY(w.open());
        QVERIFY(w.write("new\r\n"));
        // dropped without commit: the old file stays
    }
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old\r\n"));
    old.close();

    // A path under a plain file can never be created, whoever runs the test.
    CsvFile::Writer under(path + QStringLiteral("/x.csv"));
    const Status s = under.open();
    QVERIFY(!s);
    QVERIFY(
        s.error().startsWith(QStringLiteral("Impossibile scrivere il file ") + path + QStringLiteral("/x.csv.\r\n")));
}

REVO_TEST_MAIN(TestCsvFile)
#include "tst_csvfile.moc"
