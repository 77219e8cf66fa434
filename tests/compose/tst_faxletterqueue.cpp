/*
 * Tests how fax and letter drafts are checked, split into rows of MessaggiDaInviare and read back.
 * Each test starts from a draft that would pass, changes what it is about, hands it to FaxSend or
 * LetterSend, and compares the outcome or the stored columns. Recipients of letters travel as XML,
 * so a large part pins what the writer produces and what the reader accepts or refuses. All tests
 * share one database and two attachment files made once at the start; init() empties the tables
 * before each test and each data row, so none depends on what ran earlier.
 */
#include "TestDatabase.h"
#include "TestMain.h"

#include "archive/MessageReopen.h"
#include "compose/DatiAmministratore.h"
#include "compose/FaxSend.h"
#include "compose/LetterSend.h"
#include "compose/PostalRecipientsXml.h"
#include "compose/StoredLetterRow.h"
#include "compose/TypedPostalRecipient.h"
#include "store/Database.h"
#include "store/QueueRepository.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

// QTest carries data columns in QVariant, so these types must be declared before addColumn() and
// QFETCH can name them.
Q_DECLARE_METATYPE(QList<NumberRecipient>)
Q_DECLARE_METATYPE(PostalRecipient)

namespace {

// Day first, as text. Both draft helpers use it, so tests can compare the stored DeliveryTime with
// the very same string.
const QString When = QStringLiteral("16/12/2026 19:36:17");

// Only the number is filled; the id and the name stay empty, since the fax checks tested with it
// turn on the number alone.
NumberRecipient typed(const QString &number) { return {QString(), QString(), number}; }

// The expected text comes from FaxSend itself, so the tests pin which numbers are reported and in
// what order, not the wording of the message.
QString faxLines(const QString &n) { return FaxSend::invalidNumberText(n); }

PostalRecipient mario()
{
    // The values are matched to the fields by position. Here the country stands before the town
    // and the province, while in rossi() it comes last, so copying a line from one helper to the
    // other would swap them without a compile error.
    return {QStringLiteral("Mario"),      QStringLiteral("Rossi"), QString(),
            QStringLiteral("Via Roma 1"), QStringLiteral("00100"), QStringLiteral("Italia"),
            QStringLiteral("Roma"),       QStringLiteral("RM"),    QString()};
}

LetterSender rossi()
{
    return {QStringLiteral("Rossi"), QStringLiteral("Via Roma 1"), QStringLiteral("00100"),
            QStringLiteral("Roma"),  QStringLiteral("RM"),         QStringLiteral("Italia")};
}

// Builds a draft that passes LetterSend::check(), so a test can spoil one field and know that any
// error comes from that field.
LetterDraft validLetter(int recipients = 1)
{
    LetterDraft d;
    for (int i = 0; i < recipients; ++i) {
        PostalRecipient r = mario();
        // Ids count up from 100, so the first id in a stored row tells which recipient opened that
        // batch: with 41 recipients the rows begin at 100, 120 and 140.
        r.id = QString::number(100 + i);
        d.recipients << r;
    }
    d.sender = rossi();
    d.text = QStringLiteral("Gentile cliente,\r\nsaluti");
    d.kindText = QStringLiteral("Normale");
    // The two indexes run in opposite directions: sides 0 is stored as NO and 1 as SI, while
    // colours 0 is stored as SI and 1 as NO. This pair therefore means one side, no colour.
    d.sidesIndex = 0;
    d.coloursIndex = 1;
    d.deliveryTime = When;
    return d;
}

} // namespace

// One instance serves all the tests, so the database and the files in its members outlive each
// test. Anything a test leaves outside the three tables emptied in init() has to be undone there
// as well.
class FaxLetterQueueTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after the directory, so it is destroyed first: the handle on the database is given
    // up before the folder holding its file is removed.
    std::shared_ptr<Database> m_db;
    // Paths of files that really exist on disk, because the fax checks refuse an attachment that
    // is not there.
    QString m_fileA, m_fileB;

    // Returns the whole queue, one map per row with the column name as key. A null column becomes
    // an invalid QVariant and any other value becomes text, so tests compare strings even for
    // numeric columns such as ID.
    QList<QMap<QString, QVariant>> queued()
    {
        QList<QMap<QString, QVariant>> rows;
        // The order by ID gives the batches of one draft a fixed sequence; the tests index the
        // rows by batch number and rely on it.
        auto stmt = m_db->prepare(QStringLiteral("SELECT * FROM MessaggiDaInviare ORDER BY ID"));
        Statement &s = stmt.value();
        while (s.next()) {
            QMap<QString, QVariant> r;
            for (int c = 0; c < s.columnCount(); ++c)
                r.insert(s.columnName(c), s.isNull(c) ? QVariant() : QVariant(s.text(c)));
            rows << r;
        }
        return rows;
    }

    FaxDraft validFax(int recipients = 1)
    {
        FaxDraft d;
        // Ids and numbers count up together: recipient 0 has id 10 and +39021100000, recipient 21
        // has id 31 and +39021100021. A shift between the two stored lists would show at once.
        for (int i = 0; i < recipients; ++i)
            d.recipients << NumberRecipient{QString::number(10 + i), QStringLiteral("Rossi"),
                                            QStringLiteral("+39021%1").arg(100000 + i)};
        d.attachments = {m_fileA};
        d.deliveryTime = When;
        return d;
    }

    // Empty parts are kept, so a doubled or trailing separator changes the count. An empty cell
    // gives one empty element, not an empty list.
    static QStringList split(const QVariant &v) { return v.toString().split(QLatin1Char(';')); }

private slots:
    void initTestCase()
    {
        m_db = createTestDatabase(m_dir.filePath(QStringLiteral("q.mdb")));
        m_fileA = m_dir.filePath(QStringLiteral("a.pdf"));
        m_fileB = m_dir.filePath(QStringLiteral("b.txt"));
        // The files get some content and are closed when f goes out of scope at the end of each
        // pass.
        for (const QString &p : {m_fileA, m_fileB}) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("documento");
        }
    }

    void init()
    {
        // A temporary trigger belongs to the connection, which lives for the whole run, and
        // emptying the tables does not remove it. refusedSenderSaveQueuesNothing() leaves its
        // trigger behind; without this line the later tests that queue a letter would fail when
        // the sender is saved.
        QVERIFY(m_db->exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.refuse_sender")));
        // The stored sender is cleared too, so the first letter a test queues meets an empty
        // DatiAmministratore.
        QVERIFY(emptyTables(*m_db, {"MessaggiDaInviare", "DatiAmministratore", "Rubrica"}));
    }

    // The errors column holds the messages in the order they must come out. The rejected column
    // holds the positions, counted from 0, of the recipient rows whose number was refused.
    void faxChecksRunInOrder_data()
    {
        QTest::addColumn<QList<NumberRecipient>>("recipients");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QList<int>>("rejected");

        const QString noRecipient = QStringLiteral("- E' necessario specificare almeno un destinatario.");
        const QString noFile = QStringLiteral("- E' necessario allegare almeno un file.");
        const QString missing = m_dir.filePath(QStringLiteral("cancellato.pdf"));
        const QList<NumberRecipient> one{typed(QStringLiteral("+39021234567"))};

        // Both messages are expected together: the checks go on after the first failure, so the
        // user sees everything that is wrong at once.
        QTest::newRow("nothing") << QList<NumberRecipient>() << QStringList() << QStringList{noRecipient, noFile}
                                 << QList<int>();
        // Rows without a number are not the same as no rows: the message is the one for an
        // invalid, empty number. It appears once for the two rows, and neither is listed as
        // rejected.
        QTest::newRow("two numberless rows")
            << QList<NumberRecipient>{typed(QString()), typed(QString())} << QStringList{m_fileA}
            << QStringList{faxLines(QString())} << QList<int>();
        // The empty row 2 is passed over when other rows have numbers, yet it still counts in the
        // positions, hence 1, 3, 4. Nine digits after the plus are accepted and eight are not; 00
        // in place of the plus and a space inside the number are refused.
        QTest::newRow("numbers") << QList<NumberRecipient>{typed(QStringLiteral("+39021234567")),
                                                           typed(QStringLiteral("+39021234")),
                                                           typed(QString()),
                                                           typed(QStringLiteral("0039021234567")),
                                                           typed(QStringLiteral("+39 021234567")),
                                                           typed(QStringLiteral("+390212345"))}
                                 << QStringList{m_fileA}
                                 << QStringList{faxLines(QStringLiteral("+39021234")),
                                                faxLines(QStringLiteral("0039021234567")),
                                                faxLines(QStringLiteral("+39 021234567"))}
                                 << QList<int>{1, 3, 4};
        // The semicolon separates numbers in FAXdestinatario, so letting this cell through would
        // store two numbers against a single id and shift all the pairs after it.
        QTest::newRow("two numbers in one cell")
            << QList<NumberRecipient>{typed(QStringLiteral("+39021234567;+39021234568"))} << QStringList{m_fileA}
            << QStringList{faxLines(QStringLiteral("+39021234567;+39021234568"))} << QList<int>{0};
        // The message names the missing file only. No recipient row is marked, because the fault
        // lies with the attachment.
        QTest::newRow("a deleted file") << one << QStringList{m_fileA, missing}
                                        << QStringList{QStringLiteral("Il file ") + missing
                                                       + QStringLiteral(" NON ESISTE\r\nImpossibile allegarlo.")}
                                        << QList<int>();
        // The path exists but is a directory, so testing for mere existence would not be enough;
        // it gets the same message as a deleted file.
        QTest::newRow("a folder") << one << QStringList{m_dir.path()}
                                  << QStringList{QStringLiteral("Il file ") + m_dir.path()
                                                 + QStringLiteral(" NON ESISTE\r\nImpossibile allegarlo.")}
                                  << QList<int>();
    }

    void faxChecksRunInOrder()
    {
        QFETCH(QList<NumberRecipient>, recipients);
        QFETCH(QStringList, files);
        QFETCH(QStringList, errors);
        QFETCH(QList<int>, rejected);
        FaxDraft d = validFax();
        d.recipients = recipients;
        d.attachments = files;
        const FaxSendOutcome out = FaxSend::queue(*m_db, d);
        QCOMPARE(out.checks.errors, errors);
        QCOMPARE(out.checks.rejectedRows, rejected);
        // A draft with any error must leave no row at all, not even for the recipients whose
        // numbers are good. The count can be compared with 0 because init() ran just before this
        // data row.
        if (!errors.isEmpty())
            QCOMPARE(queued().size(), 0);
    }

    // The first row takes up to 21 recipients and each later one up to 20. The cases sit on the
    // edges: 21 fills the first row, 22 spills one, 41 fills two rows exactly and 42 opens a
    // third.
    void faxRowsHoldSixColumnsAndBatches_data()
    {
        QTest::addColumn<int>("recipients");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("21") << 21 << QList<int>{21};
        QTest::newRow("22") << 22 << QList<int>{21, 1};
        QTest::newRow("41") << 41 << QList<int>{21, 20};
        QTest::newRow("42") << 42 << QList<int>{21, 20, 1};
    }

    void faxRowsHoldSixColumnsAndBatches()
    {
        QFETCH(int, recipients);
        QFETCH(QList<int>, sizes);
        FaxDraft d = validFax(recipients);
        // The same file twice on purpose: the stored list must keep duplicates and their order.
        d.attachments = {m_fileA, m_fileA, m_fileB};
        QVERIFY(FaxSend::queue(*m_db, d).queued());
        const auto rows = queued();
        QCOMPARE(rows.size(), sizes.size());
        int next = 0;
        // Columns that must hold a value in a fax row. The loop below demands null in every column
        // not listed here, the letter columns among them, so a new column filled for faxes has to
        // be added to this list.
        const QStringList filled{QStringLiteral("ID"), QStringLiteral("dtcoda"), QStringLiteral("tipomessaggio"),
                                 QStringLiteral("FAXdestinatario"), QStringLiteral("FAXelencofiles"),
                                 QStringLiteral("DeliveryTime"), QStringLiteral("IDUtente"),
                                 // the installation that queued the row
                                 QStringLiteral("QueuedBy")};
        for (int i = 0; i < rows.size(); ++i) {
            const auto &r = rows.at(i);
            // Checks both directions at once: a listed column must not be null and an unlisted one
            // must be. Case is ignored because the names come from the database as the table
            // spells them.
            for (auto it = r.begin(); it != r.end(); ++it)
                QCOMPARE(it.value().isNull(), !filled.contains(it.key(), Qt::CaseInsensitive));
            QCOMPARE(r.value(QStringLiteral("tipomessaggio")).toString(), QStringLiteral("FAX"));
            QCOMPARE(r.value(QStringLiteral("FAXelencofiles")).toString(), m_fileA + ';' + m_fileA + ';' + m_fileB);
            QCOMPARE(r.value(QStringLiteral("DeliveryTime")).toString(), When);
            const QStringList ids = split(r.value(QStringLiteral("IDUtente")));
            const QStringList numbers = split(r.value(QStringLiteral("FAXdestinatario")));
            QCOMPARE(ids.size(), sizes.at(i));
            QCOMPARE(numbers.size(), sizes.at(i));
            // next is the number of recipients in the rows already seen. For 42 recipients it is
            // 0, 21 and 41, so the rows must start at ids 10, 31 and 51. Together with the sizes
            // this catches a recipient lost or repeated at a batch border.
            QCOMPARE(ids.first(), QString::number(10 + next));
            QCOMPARE(numbers.first(), QStringLiteral("+39021%1").arg(100000 + next));
            next += sizes.at(i);
        }
    }

    // A draft carrying a queue id replaces that row instead of adding a copy.
    void editedFaxRewritesItsRowAndGoneRowInsertsNothing()
    {
        QVERIFY(FaxSend::queue(*m_db, validFax(1)).queued());
        const QString id = queued().first().value(QStringLiteral("ID")).toString();
        // Thirty recipients no longer fit in the one row being edited: 21 go into the existing
        // row, which keeps its ID, and the other 9 into a new row that sorts after it.
        FaxDraft d = validFax(30);
        d.queueIdLabel = id;
        const FaxSendOutcome out = FaxSend::queue(*m_db, d);
        QVERIFY(out.queued());
        const auto rows = queued();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).value(QStringLiteral("ID")).toString(), id);
        QCOMPARE(split(rows.at(0).value(QStringLiteral("IDUtente"))).size(), 21);
        QCOMPARE(split(rows.at(1).value(QStringLiteral("IDUtente"))).size(), 9);

        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM MessaggiDaInviare")));
        // The draft still names a row that has been deleted. The send must fail as a whole:
        // neither the rewritten row nor the overflow batch of 9 may turn up as a new message.
        const FaxSendOutcome gone = FaxSend::queue(*m_db, d);
        QCOMPARE(gone.failure, QueueRepository::missingRowText());
        QCOMPARE(queued().size(), 0);
    }

    void recipientsXmlIsWrittenExactly()
    {
        // Compared character for character: CR LF between lines, the same three spaces before the
        // inner tags at both levels, and an open and close tag even for an empty value. The
        // country and the id do not appear in this text.
        const QString golden = QStringLiteral("<destinatari>\r\n"
                                              "   <destinatario>\r\n"
                                              "   <nome>Mario</nome>\r\n"
                                              "   <cognome>Rossi</cognome>\r\n"
                                              "   <denominazione></denominazione>\r\n"
                                              "   <indirizzo>Via Roma 1</indirizzo>\r\n"
                                              "   <cap>00100</cap>\r\n"
                                              "   <comune>Roma</comune>\r\n"
                                              "   <provincia>RM</provincia>\r\n"
                                              "   </destinatario>\r\n"
                                              "</destinatari>");
        QCOMPARE(PostalRecipientsXml::build({mario()}), golden);
        // n recipients: 9 n + 2 lines, no line end after the last.
        const QString three = PostalRecipientsXml::build({mario(), mario(), mario()});
        QCOMPARE(three.split(QStringLiteral("\r\n")).size(), 29);
        QVERIFY(three.endsWith(QStringLiteral("   </destinatario>\r\n</destinatari>")));
        // With no recipients the formula gives 9 x 0 + 2 = 2 lines: the root tags remain.
        QCOMPARE(PostalRecipientsXml::build({}), QStringLiteral("<destinatari>\r\n</destinatari>"));
    }

    // Each case gives the recipient and the one line its awkward field must produce. Ampersand and
    // angle brackets are escaped; an apostrophe stays as typed.
    void recipientsXmlReadsBackAsTyped_data()
    {
        QTest::addColumn<PostalRecipient>("recipient");
        QTest::addColumn<QString>("line");
        PostalRecipient company = mario();
        company.nome.clear();
        company.cognome.clear();
        company.ragionesociale = QStringLiteral("B&B Srl");
        QTest::newRow("ampersand") << company << QStringLiteral("   <denominazione>B&amp;B Srl</denominazione>");
        PostalRecipient street = mario();
        street.indirizzo = QStringLiteral("Via <Centro> 5");
        QTest::newRow("angle brackets") << street << QStringLiteral("   <indirizzo>Via &lt;Centro&gt; 5</indirizzo>");
        PostalRecipient apostrophe = mario();
        apostrophe.cognome = QStringLiteral("D'Angelo");
        QTest::newRow("apostrophe") << apostrophe << QStringLiteral("   <cognome>D'Angelo</cognome>");
    }

    void recipientsXmlReadsBackAsTyped()
    {
        QFETCH(PostalRecipient, recipient);
        QFETCH(QString, line);
        // A plain recipient follows the awkward one, so the count of 2 below shows that the
        // escaped value did not disturb what comes after it.
        const QString xml = PostalRecipientsXml::build({recipient, mario()});
        QVERIFY(xml.split(QStringLiteral("\r\n")).contains(line));
        const auto back = PostalRecipientsXml::read(xml);
        QVERIFY(back);
        QCOMPARE(back->size(), 2);
        PostalRecipient expected = recipient;
        // The XML has no element for the country, so read() returns it empty and the expected
        // value must drop it before the comparison.
        expected.stato.clear();
        QCOMPARE(back->at(0), expected);
    }

    void controlCharactersAreLeftOutOfTheXmlOnly()
    {
        PostalRecipient r = mario();
        // U+0001 is not allowed in XML 1.0, not even as a character reference, so the writer can
        // only leave it out; written through, it would make the whole text unreadable.
        r.indirizzo = QStringLiteral("Via Roma") + QChar(0x01) + QStringLiteral(" 1");
        const QString xml = PostalRecipientsXml::build({r});
        QVERIFY(xml.contains(QStringLiteral("<indirizzo>Via Roma 1</indirizzo>")));
        // Parsed with Qt's own reader rather than PostalRecipientsXml::read(), so the result does
        // not depend on the code under test being lenient. atEnd() also turns true on an error,
        // which is why hasError() is asked afterwards.
        QXmlStreamReader reader(xml);
        while (!reader.atEnd())
            reader.readNext();
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    }

    // A count of -1 stands for a text that must be refused; otherwise cognome and cap are those
    // expected of the first recipient.
    void readerTakesChildrenByName_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("cognome");
        QTest::addColumn<QString>("cap");
        QTest::newRow("reordered and extra children")
            << "<destinatari><destinatario><cap>20100</cap><extra>x</extra><cognome>Bianchi</cognome>"
               "</destinatario></destinatari>"
            << 1 << "Bianchi"
            << "20100";
        // The rule holds for each name separately: Primo and 20100 are taken although a second
        // cognome and a second cap follow.
        QTest::newRow("of two of one name the first counts")
            << "<destinatari><destinatario><cognome>Primo</cognome><cap>20100</cap><cognome>Secondo</cognome>"
               "<cap>30100</cap></destinatario></destinatari>"
            << 1 << "Primo"
            << "20100";
        QTest::newRow("a value in CDATA") << "<destinatari><destinatario><cognome><![CDATA[A<B]]></cognome>"
                                             "</destinatario></destinatari>"
                                          << 1 << "A<B"
                                          << "";
        // An empty destinatario element still counts as a recipient, hence 2. Dropping it would
        // shift the recipients against the ids stored beside them in IDUtente.
        QTest::newRow("missing children read empty")
            << "<destinatari><destinatario><nome>Anna</nome></destinatario><destinatario/></destinatari>" << 2 << ""
            << "";
        QTest::newRow("not xml") << "<destinatari><destinatario>" << -1 << ""
                                 << "";
        QTest::newRow("another root") << "<lettera/>" << -1 << ""
                                      << "";
        // This text is well formed and the entity is declared, so a plain XML parser could expand
        // it to Rossi; the reader must refuse it all the same.
        QTest::newRow("a document type")
            << "<!DOCTYPE destinatari [<!ENTITY x \"Rossi\">]><destinatari><destinatario><cognome>&x;</cognome>"
               "</destinatario></destinatari>"
            << -1 << ""
            << "";
    }

    void readerTakesChildrenByName()
    {
        QFETCH(QString, xml);
        QFETCH(int, count);
        QFETCH(QString, cognome);
        QFETCH(QString, cap);
        const auto read = PostalRecipientsXml::read(xml);
        // Refused texts end here, because there is no list to look into below.
        if (count < 0) {
            QVERIFY(!read);
            return;
        }
        QVERIFY(read);
        QCOMPARE(read->size(), count);
        QCOMPARE(read->first().cognome, cognome);
        QCOMPARE(read->first().cap, cap);
    }

    // Stored rows come from a database anyone sharing it can write: every
    // broken or hostile text is refused whole, none crashes the reader.
    void readerRefusesBrokenAndHostileTexts_data()
    {
        QTest::addColumn<QString>("xml");
        const QString open = QStringLiteral("<destinatari><destinatario>");
        const QString close = QStringLiteral("</destinatario></destinatari>");
        // Deep enough to exhaust the stack of a reader that calls itself once per level. One case
        // hides the nesting in a known value, one never closes it and one puts it directly under
        // the root.
        const int deep = 60000;
        QTest::newRow("60,000 levels inside a value")
            << open + QStringLiteral("<nome>") + QStringLiteral("<b>").repeated(deep) + QStringLiteral("x")
                   + QStringLiteral("</b>").repeated(deep) + QStringLiteral("</nome>") + close;
        QTest::newRow("60,000 levels never closed") << QStringLiteral("<destinatari>").repeated(deep);
        QTest::newRow("60,000 levels under the root")
            << QStringLiteral("<destinatari>") + QStringLiteral("<x>").repeated(deep)
                   + QStringLiteral("</x>").repeated(deep) + QStringLiteral("</destinatari>");
        // Refused outright, rather than read as A or as AKO.
        QTest::newRow("a child inside a value") << open + QStringLiteral("<nome>A<b>KO</b></nome>") + close;
        // An unknown element holding plain text is skipped, as readerTakesChildrenByName() shows,
        // but one with children is refused; otherwise the inner nome might be taken for the
        // recipient's own.
        QTest::newRow("a child inside an unknown element")
            << open + QStringLiteral("<extra><nome>A</nome></extra>") + close;
        QTest::newRow("a less-than inside a value") << open + QStringLiteral("<nome>A<B</nome>") + close;
        QTest::newRow("an undeclared entity") << open + QStringLiteral("<nome>&x;</nome>") + close;
        QTest::newRow("a NUL character reference") << open + QStringLiteral("<nome>&#0;</nome>") + close;
        QTest::newRow("cut in a tag") << open + QStringLiteral("<nome>Anna</no");
        QTest::newRow("unbalanced") << open + QStringLiteral("<nome>Anna</cognome>") + close;
        // Each root is fine by itself, so the reader has to go on past the first closing tag to
        // notice the second.
        QTest::newRow("a second root") << open + close + QStringLiteral("<destinatari/>");
        QTest::newRow("text only") << QStringLiteral("Mario Rossi, Via Roma 1");
        QTest::newRow("bytes as text") << QString::fromLatin1("\xff\xfe<\x01\x02>");
    }

    void readerRefusesBrokenAndHostileTexts()
    {
        QFETCH(QString, xml);
        QVERIFY(!PostalRecipientsXml::read(xml));
        // The same text is then put in a queued row of a letter kind, to show that bad recipients
        // do not cost the user the rest of the letter.
        QueuedMessage stored;
        stored.ID = 7;
        stored.tipomessaggio = QStringLiteral("NORMALE");
        stored.POSTAxmlDestinatari = xml;
        stored.POSTATestoLettera = QStringLiteral("testo");
        // The reopening opens such a letter without recipients, and says so.
        const auto fill = MessageReopen::letter(stored, StoredOrigin::Queue);
        QVERIFY(fill);
        QVERIFY(fill->recipientsUnreadable);
        QVERIFY(fill->letter.recipients.isEmpty());
        QCOMPARE(fill->letter.text, QStringLiteral("testo"));
    }

    // A line break typed inside a field reaches the service and the reopening
    // as typed: CR is written as a character reference.
    void carriageReturnsSurviveTheStoredText_data()
    {
        QTest::addColumn<QString>("street");
        QTest::newRow("CR LF") << QStringLiteral("Via Roma 1\r\nScala B");
        QTest::newRow("CR alone") << QStringLiteral("Via Roma 1\rScala B");
        QTest::newRow("LF alone") << QStringLiteral("Via Roma 1\nScala B");
        QTest::newRow("CR at both ends") << QStringLiteral("\rVia Roma 1\r");
    }

    void carriageReturnsSurviveTheStoredText()
    {
        QFETCH(QString, street);
        LetterDraft d = validLetter();
        d.recipients[0].indirizzo = street;
        QVERIFY(LetterSend::queue(*m_db, d).queued());
        auto stmt = m_db->prepare(QStringLiteral("SELECT * FROM MessaggiDaInviare"));
        Statement &s = stmt.value();
        QVERIFY(s.next());
        const QString xml = s.text(QStringLiteral("POSTAxmlDestinatari"));
        // One reference for each CR typed: 1 for CR LF, 0 for LF alone, 2 for CR at both ends.
        QCOMPARE(xml.count(QStringLiteral("&#13;")), street.count(QLatin1Char('\r')));
        // Only the lines of the text itself end with CR LF.
        QCOMPARE(xml.split(QStringLiteral("\r\n")).size(), 11);
        // The callback reads from the statement's current row, so the statement must stay on that
        // row until the letter has been built.
        const StoredLetter back
            = storedLetterFromRow([&s](const QString &name) { return s.text(name); }, StoredOrigin::Queue);
        QCOMPARE(back.recipients.size(), 1);
        QCOMPARE(back.recipients.first().indirizzo, street);
    }

    void letterChecksRunInOrder()
    {
        LetterDraft empty;
        // A draft left at its defaults yields all eleven messages in this order. Nothing is said
        // of the letter text, so an empty text alone is no error; the kind, sides and colours
        // count as not chosen until they are set.
        QCOMPARE(LetterSend::check(empty),
                 (QStringList{QStringLiteral("- E' necessario specificare almeno un destinatario."),
                              QStringLiteral("- E' necessario specificare il MITTENTE."),
                              QStringLiteral("- E' necessario specificare l'INDIRIZZO DEL MITTENTE."),
                              QStringLiteral("- E' necessario specificare il CAP DEL MITTENTE."),
                              QStringLiteral("- E' necessario specificare la CITTA DEL MITTENTE."),
                              QStringLiteral("- E' necessario specificare la PROVINCIA DEL MITTENTE."),
                              QStringLiteral("- E' necessario specificare lo STATO DEL MITTENTE."),
                              QStringLiteral("- Specificare il TIPO DI LETTERA da inviare."),
                              QStringLiteral("- Specificare il TIPO DI STAMPA (Solo fronte o fronte e retro)."),
                              QStringLiteral("- Specificare il TIPO DI STAMPA (bianco e nero o colori)."),
                              QStringLiteral(
                                  "- Specificare la data e l'ora in cui si desidera inviare il messaggio.")}));
        LetterDraft blanks = validLetter();
        // A single blank counts as filled: the check does not trim the sender fields.
        blanks.sender.mittente = QStringLiteral(" ");
        QVERIFY(LetterSend::check(blanks).isEmpty());
        QCOMPARE(queued().size(), 0);
    }

    // Characters the service's XML cannot carry: refused in the text and in
    // every sender box; a box made only of them is empty.
    void letterChecksRefuseControlCharacters_data()
    {
        // The box column names the field of a valid draft that receives the value; the test body
        // maps it to a member.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("errors");
        const QString forbidden = QStringLiteral("- Il testo contiene caratteri non ammessi.");
        QTest::newRow("text") << "text" << QStringLiteral("Gentile%1cliente").arg(QChar(0)) << QStringList{forbidden};
        // Tab, CR and LF are control characters too, but XML allows them, so they must pass.
        QTest::newRow("text, tab CR LF") << "text"
                                         << "Gentile\tcliente\r\nsaluti" << QStringList();
        QTest::newRow("sender") << "mittente"
                                << "Rossi\x07" << QStringList{forbidden};
        // Both messages are expected: the box counts as empty once the forbidden characters are
        // set aside, and their presence is still reported, after the message for the missing
        // address.
        QTest::newRow("address only of them")
            << "indirizzo"
            << "\x01\x1f"
            << QStringList{QStringLiteral("- E' necessario specificare l'INDIRIZZO DEL MITTENTE."), forbidden};
        QTest::newRow("country") << "stato"
                                 << "Ita\x1blia" << QStringList{forbidden};
    }
    void letterChecksRefuseControlCharacters()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QStringList, errors);
        LetterDraft d = validLetter();
        // Any name not matched here ends up in stato, so a new data row for another box needs its
        // own branch or it would test the country instead.
        if (box == QLatin1String("text"))
            d.text = value;
        else if (box == QLatin1String("mittente"))
            d.sender.mittente = value;
        else if (box == QLatin1String("indirizzo"))
            d.sender.indirizzo = value;
        else
            d.sender.stato = value;
        QCOMPARE(LetterSend::check(d), errors);
    }

    // Letters take up to 20 recipients in each row, the first included, unlike faxes, whose first
    // row takes 21. So 21 recipients already need two rows, and 40 fill two exactly.
    void letterRowsPerTwentyRecipients_data()
    {
        QTest::addColumn<int>("recipients");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("20") << 20 << QList<int>{20};
        QTest::newRow("21") << 21 << QList<int>{20, 1};
        QTest::newRow("40") << 40 << QList<int>{20, 20};
        QTest::newRow("41") << 41 << QList<int>{20, 20, 1};
    }

    void letterRowsPerTwentyRecipients()
    {
        QFETCH(int, recipients);
        QFETCH(QList<int>, sizes);
        QVERIFY(LetterSend::queue(*m_db, validLetter(recipients)).queued());
        const auto rows = queued();
        QCOMPARE(rows.size(), sizes.size());
        int next = 0;
        for (int i = 0; i < rows.size(); ++i) {
            const auto &r = rows.at(i);
            const QStringList ids = split(r.value(QStringLiteral("IDUtente")));
            QCOMPARE(ids.size(), sizes.at(i));
            QCOMPARE(ids.first(), QString::number(100 + next));
            const auto xml = PostalRecipientsXml::read(r.value(QStringLiteral("POSTAxmlDestinatari")).toString());
            QVERIFY(xml);
            // Ids and XML recipients are matched by position, so both must be cut at the same
            // place: each batch has as many recipients in the XML as ids in IDUtente.
            QCOMPARE(xml->size(), sizes.at(i));
            // Each row is a complete letter of its own, so the text is repeated in full in every
            // batch.
            QCOMPARE(r.value(QStringLiteral("POSTATestoLettera")).toString(),
                     QStringLiteral("Gentile cliente,\r\nsaluti"));
            QCOMPARE(r.value(QStringLiteral("POSTAtipoDestLettera")).toString(), QStringLiteral("3"));
            QCOMPARE(r.value(QStringLiteral("POSTAFileNamesStr")).toString(), QString());
            QVERIFY(r.value(QStringLiteral("FAXdestinatario")).isNull());
            next += sizes.at(i);
        }
    }

    void typedRecipientsPairWithTheirXml()
    {
        LetterDraft d = validLetter(3);
        d.recipients[0].id = QStringLiteral("12");
        // A recipient with no id is stored as 0, giving 12;0;15. Leaving it out would give 12;15
        // and tie id 15 to Verdi, the second recipient, instead of the third.
        d.recipients[1].id.clear();
        d.recipients[1].cognome = QStringLiteral("Verdi");
        d.recipients[2].id = QStringLiteral("15");
        QVERIFY(LetterSend::queue(*m_db, d).queued());
        const auto row = queued().first();
        QCOMPARE(row.value(QStringLiteral("IDUtente")).toString(), QStringLiteral("12;0;15"));
        const auto xml = PostalRecipientsXml::read(row.value(QStringLiteral("POSTAxmlDestinatari")).toString());
        QCOMPARE(xml->at(1).cognome, QStringLiteral("Verdi"));
    }

    // The four kinds are paired with all four combinations of sides and colours, so mixing up the
    // two options, or reversing one of them, fails at least one row.
    void letterKindsAndOptions_data()
    {
        QTest::addColumn<QString>("kindText");
        QTest::addColumn<int>("sides");
        QTest::addColumn<int>("colours");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fronteRetro");
        QTest::addColumn<QString>("colori");
        QTest::newRow("normale") << "Normale" << 0 << 1 << "NORMALE"
                                 << "NO"
                                 << "NO";
        QTest::newRow("prioritaria") << "Posta Prioritaria" << 1 << 0 << "PRIORITARIA"
                                     << "SI"
                                     << "SI";
        QTest::newRow("raccomandata") << "Raccomandata" << 0 << 0 << "RACCOMANDATA"
                                      << "NO"
                                      << "SI";
        QTest::newRow("a.r.") << "Raccomandata A.R." << 1 << 1 << "RACCOMANDATAAR"
                              << "SI"
                              << "NO";
    }

    void letterKindsAndOptions()
    {
        QFETCH(QString, kindText);
        QFETCH(int, sides);
        QFETCH(int, colours);
        LetterDraft d = validLetter();
        d.kindText = kindText;
        d.sidesIndex = sides;
        d.coloursIndex = colours;
        // The empty name in the middle must be dropped, so the stored list has a single separator
        // and no empty entry.
        d.attachments = {m_fileA, QString(), m_fileB};
        QVERIFY(LetterSend::queue(*m_db, d).queued());
        const auto row = queued().first();
        // QTEST compares with the data column of that name directly, which is why the three
        // expected values are not fetched above.
        QTEST(row.value(QStringLiteral("tipomessaggio")).toString(), "kind");
        QTEST(row.value(QStringLiteral("POSTAfronteRetro")).toString(), "fronteRetro");
        QTEST(row.value(QStringLiteral("POSTAcolori")).toString(), "colori");
        QCOMPARE(row.value(QStringLiteral("POSTAFileNamesStr")).toString(), m_fileA + ';' + m_fileB);
        // The way back must give the wording the draft started from, or a stored letter would show
        // a kind other than the one chosen.
        QCOMPARE(LetterSend::textForKind(row.value(QStringLiteral("tipomessaggio")).toString()), kindText);
    }

    void queuedLetterBecomesTheStoredSender()
    {
        DatiAmministratore store(*m_db);
        QVERIFY(LetterSend::queue(*m_db, validLetter()).queued());
        // Nothing saves the sender explicitly; queueing the letter does it. The optional allows
        // for a table that holds no sender yet.
        QCOMPARE(store.read().value(), std::optional<LetterSender>(rossi()));
        LetterDraft d = validLetter();
        d.sender.mittente = QStringLiteral("D'Angelo");
        d.sender.citta = QString(80, QLatin1Char('x')); // longer than the column: kept whole
        QVERIFY(LetterSend::queue(*m_db, d).queued());
        // The second letter replaces the stored sender rather than adding another, so there is one
        // row after two sends.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM DatiAmministratore")).value().toInt(), 1);
        QCOMPARE(store.read().value(), std::optional<LetterSender>(d.sender));
    }

    void refusedSenderSaveQueuesNothing()
    {
        // Makes the database itself refuse the sender, so the failure comes in the middle of
        // queueing, after the draft has passed the checks.
        QVERIFY(m_db->exec(QStringLiteral("CREATE TEMP TRIGGER refuse_sender BEFORE INSERT ON DatiAmministratore "
                                          "BEGIN SELECT RAISE(ABORT, 'mittente rifiutato'); END")));
        // Twenty-five recipients would make two rows, of 20 and 5. Neither may remain, and the
        // database's own message must reach the caller.
        const LetterSendOutcome out = LetterSend::queue(*m_db, validLetter(25));
        QVERIFY(out.failure.contains(QStringLiteral("mittente rifiutato")));
        QCOMPARE(queued().size(), 0);
    }

    void queuedLetterReadsBackAsTheRowWasWritten()
    {
        LetterDraft d = validLetter(2);
        // Stored as 0 and read back as 0: the reader does not turn it into an empty id again.
        d.recipients[1].id.clear();
        d.kindText = QStringLiteral("Raccomandata A.R.");
        d.sidesIndex = 1;
        d.coloursIndex = 0;
        d.attachments = {m_fileA};
        QVERIFY(LetterSend::queue(*m_db, d).queued());
        auto stmt = m_db->prepare(QStringLiteral("SELECT * FROM MessaggiDaInviare"));
        Statement &s = stmt.value();
        QVERIFY(s.next());
        const StoredLetter l
            = storedLetterFromRow([&s](const QString &name) { return s.text(name); }, StoredOrigin::Queue);
        QCOMPARE(l.recipients.size(), 2);
        QCOMPARE(l.recipients.at(0).id, QStringLiteral("100"));
        QCOMPARE(l.recipients.at(1).id, QStringLiteral("0"));
        // PostalRecipientsXml::read() leaves the country empty, so this value is filled in while
        // the letter is built from the row.
        QCOMPARE(l.recipients.at(0).stato, QStringLiteral("Italia"));
        QCOMPARE(l.recipients.at(0).cognome, QStringLiteral("Rossi"));
        // The callback gives access to the queue row alone, so the sender is stored with each
        // letter and does not depend on a later change in DatiAmministratore.
        QCOMPARE(l.sender, rossi());
        QCOMPARE(l.text, d.text);
        QCOMPARE(l.kindText, QStringLiteral("Raccomandata A.R."));
        QVERIFY(l.colour && l.bothSides);
        QCOMPARE(l.attachments, QStringList{m_fileA});
        QCOMPARE(l.ref.deliveryTime, When);
        // An empty column means no attachments. Splitting the text alone would give a list with
        // one empty name.
        QCOMPARE(storedAttachments(QString()), QStringList());
    }

    void typedRecipientChecks_data()
    {
        QTest::addColumn<PostalRecipient>("recipient");
        QTest::addColumn<QStringList>("errors");
        const QString nome = QStringLiteral("Il NOME non è valido.");
        const QString cognome = QStringLiteral("Il COGNOME non è valido.");
        const QString ragione = QStringLiteral("La RAGIONE SOCIALE non è valida.");
        const QString cap = QStringLiteral("Il CAP non è valido.");
        PostalRecipient company = mario();
        company.nome.clear();
        company.cognome.clear();
        company.ragionesociale = QStringLiteral("B&B Srl");
        // A company name is enough on its own; the person's name and surname may then be empty.
        QTest::newRow("company only") << company << QStringList();
        PostalRecipient nameOnly = mario();
        nameOnly.cognome.clear();
        // A name without a surname draws two messages, as either a surname or a company name is
        // missing. A surname without a name, below, draws only one.
        QTest::newRow("name only") << nameOnly << QStringList{cognome, ragione};
        PostalRecipient surnameOnly = mario();
        surnameOnly.nome.clear();
        QTest::newRow("surname only") << surnameOnly << QStringList{nome};
        PostalRecipient noNames = surnameOnly;
        noNames.cognome.clear();
        QTest::newRow("no names") << noNames << QStringList{nome, cognome, ragione};
        // All empty gives the full order of the messages: the names first, then address, CAP,
        // country, town and province.
        QTest::newRow("all empty") << PostalRecipient()
                                   << QStringList{nome,
                                                  cognome,
                                                  ragione,
                                                  QStringLiteral("L'INDIRIZZO non è valido."),
                                                  cap,
                                                  QStringLiteral("La NAZIONE non è valida."),
                                                  QStringLiteral("La CITTA non è valida."),
                                                  QStringLiteral("La PROVINCIA non è valida.")};
        PostalRecipient fourDigits = mario();
        fourDigits.cap = QStringLiteral("0010");
        // The CAP needs five digits: four are too few, and the next case shows that five
        // characters with a letter among them do not pass either.
        QTest::newRow("four-digit cap") << fourDigits << QStringList{cap};
        PostalRecipient letterCap = mario();
        letterCap.cap = QStringLiteral("0010A");
        QTest::newRow("cap with a letter") << letterCap << QStringList{cap};
        PostalRecipient oneLetter = mario();
        oneLetter.provincia = QStringLiteral("R");
        // The province only has to be present; its length is not checked.
        QTest::newRow("one-letter province") << oneLetter << QStringList();
    }

    void typedRecipientChecks()
    {
        QFETCH(PostalRecipient, recipient);
        QFETCH(QStringList, errors);
        QCOMPARE(TypedPostalRecipient::check(recipient), errors);
    }

    // Storing the same person twice makes two contacts with different ids: no existing entry is
    // looked up or reused.
    void storedTypedRecipientGetsItsOwnId()
    {
        PostalRecipient r = mario();
        r.cognome = QStringLiteral("D'Angelo");
        auto older = TypedPostalRecipient::storeAsContact(*m_db, r);
        auto newer = TypedPostalRecipient::storeAsContact(*m_db, r);
        QVERIFY(older && newer);
        QVERIFY(newer.value() != older.value());
        // Read back by the id just returned, which shows that the id belongs to the stored row and
        // that the apostrophe went in unchanged.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT cognome FROM Rubrica WHERE ID = ?"), {newer.value()})
                     .value()
                     .toString(),
                 QStringLiteral("D'Angelo"));
        // A postal recipient has no mobile number, and the column must be null rather than an
        // empty text.
        QVERIFY(m_db->scalar(QStringLiteral("SELECT numerocellulare FROM Rubrica WHERE ID = ?"), {newer.value()})
                    .value()
                    .isNull());
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included below, after
// the full definition; without it the link fails.
REVO_TEST_MAIN(FaxLetterQueueTest)
#include "tst_faxletterqueue.moc"
