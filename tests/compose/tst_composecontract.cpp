/*
 * Follows a message from draft to web request: FaxSend or LetterSend writes a row to
 * MessaggiDaInviare, Transmission reads the queue and sends it, and the request recorded by the
 * test service is compared with the draft field by field. Both tests share one service and one
 * database, made in initTestCase. The results are read from the last request and from the newest
 * archive row, so each test queues a single message and looks at them after its own transmit().
 */
#include "TestDatabase.h"
#include "TestFiles.h"
#include "TestMain.h"

#include "ServiceFixture.h"
#include "compose/FaxSend.h"
#include "compose/LetterSend.h"
#include "service/Transmission.h"
#include "store/Database.h"

#include <QTemporaryDir>

// A fax and a letter queued by their send actions reach the HTTPS test
// service as the transmission reads the rows.
class ComposeContractTest : public QObject {
    Q_OBJECT
    ServiceFixture m_fixture;
    QTemporaryDir m_dir;
    std::shared_ptr<Database> m_db;

    QString file(const QString &name, const QByteArray &bytes) { return writeFileIn(m_dir, name, bytes); }

    // Sends whatever is queued. A failed check in here returns from this helper only: the calling
    // test goes on, and its lastRequest() may then still be an earlier one.
    void transmit()
    {
        TransmissionObserver observer;
        auto rows = Transmission::readQueue(*m_db);
        QVERIFY2(rows, qPrintable(rows.error()));
        Transmission::run(*m_db, rows.value(), {QStringLiteral("mario"), QStringLiteral("segreto")}, observer);
    }

    // Takes the row with the highest ID as the one just archived. The column name is pasted into
    // the SQL, since a name cannot be a bound value, so pass literals.
    QString stored(const QString &column)
    {
        return m_db->scalar(QStringLiteral("SELECT %1 FROM MessaggiInviati ORDER BY ID DESC LIMIT 1").arg(column))
            .value()
            .toString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_fixture.start());
        m_db = createTestDatabase(m_dir.filePath(QStringLiteral("c.mdb")));
    }

    void queuedFaxIsSentAsStored()
    {
        FaxDraft d;
        // The first recipient carries a contact id and the second was given by number alone. The
        // archive row keeps one entry for each, with 0 for the missing id: 12;0.
        d.recipients = {{QStringLiteral("12"), QStringLiteral("Rossi"), QStringLiteral("+39021234567")},
                        {QString(), QString(), QStringLiteral("+39027654321")}};
        d.attachments = {file(QStringLiteral("offerta.pdf"), "%PDF-1"), file(QStringLiteral("note.txt"), "ciao")};
        d.deliveryTime = QStringLiteral("05/03/2024 10:15:00");
        QVERIFY(FaxSend::queue(*m_db, d).queued());
        transmit();
        const RecordedRequest r = m_fixture.service.lastRequest();
        QCOMPARE(r.method, QStringLiteral("SendFaxEx"));
        QCOMPARE(r.value(QStringLiteral("FaxNumbers")), QStringLiteral("+39021234567,+39027654321"));
        QCOMPARE(r.value(QStringLiteral("sFileNames")), QStringLiteral("offerta.pdf,note.txt"));
        // The files travel end to end in one block, so the sizes are what separates them: 6 bytes
        // for %PDF-1, then 4 for ciao. One zero byte closes the block.
        QCOMPARE(r.value(QStringLiteral("FileSizes")), QStringLiteral("6,4"));
        QCOMPARE(r.filesData, QByteArray("%PDF-1ciao") + '\0');
        // The draft writes the day first, so 05/03/2024 is 5 March and goes out as 2024-03-05.
        QCOMPARE(r.value(QStringLiteral("DeliveryTime")), QStringLiteral("2024-03-05T10:15:00"));
        QCOMPARE(stored(QStringLiteral("IDUtente")), QStringLiteral("12;0"));
    }

    void queuedLetterIsSentAsStored()
    {
        LetterDraft d;
        d.recipients = {{QString(), QString(), QStringLiteral("B&B Srl"), QStringLiteral("Via <Centro> 5"),
                         QStringLiteral("00100"), QStringLiteral("Italia"), QStringLiteral("Roma"),
                         QStringLiteral("RM"), QStringLiteral("7")},
                        {QStringLiteral("Anna"), QStringLiteral("D'Angelo"), QString(), QStringLiteral("Via Po 2"),
                         QStringLiteral("10100"), QStringLiteral("Italia"), QStringLiteral("Torino"),
                         QStringLiteral("TO"), QString()}};
        d.attachments = {file(QStringLiteral("allegato.pdf"), "12345")};
        d.sender = {QStringLiteral("Calvento Srl"), QStringLiteral("Via Roma 1"), QStringLiteral("00100"),
                    QStringLiteral("Roma"),         QStringLiteral("RM"),         QStringLiteral("Italia")};
        d.text = QStringLiteral("Gentile cliente,\r\nsaluti & auguri");
        d.kindText = QStringLiteral("Raccomandata A.R.");
        d.sidesIndex = 1;
        d.coloursIndex = 1;
        d.deliveryTime = QStringLiteral("06/03/2024 11:30:00");
        QVERIFY(LetterSend::queue(*m_db, d).queued());
        // Read before transmit(), while the letter is still queued. The query has no WHERE, so it
        // counts on the fax of the test above having left the table.
        const QString xml
            = m_db->scalar(QStringLiteral("SELECT POSTAxmlDestinatari FROM MessaggiDaInviare")).value().toString();
        transmit();
        const RecordedRequest r = m_fixture.service.lastRequest();
        QCOMPARE(r.method, QStringLiteral("SendPostaEx"));
        // The request must carry the XML as it was stored, including its escapes: B&B stands in it
        // as B&amp;B.
        QCOMPARE(r.value(QStringLiteral("xmlDestinatari")).toUtf8(), xml.toUtf8());
        QVERIFY(xml.contains(QStringLiteral("<denominazione>B&amp;B Srl</denominazione>\r\n")));
        QCOMPARE(r.value(QStringLiteral("affrancatura")), QStringLiteral("RACCOMANDATAAR"));
        QCOMPARE(r.value(QStringLiteral("TipoDestLettera")), QStringLiteral("3"));
        // Both indexes in the draft are 1 but come out as opposite answers, SI for fronteRetro and
        // NO for colori.
        QCOMPARE(r.value(QStringLiteral("fronteRetro")), QStringLiteral("SI"));
        QCOMPARE(r.value(QStringLiteral("colori")), QStringLiteral("NO"));
        QCOMPARE(r.value(QStringLiteral("MittenteLettera")), QStringLiteral("Calvento Srl"));
        QCOMPARE(r.value(QStringLiteral("IndirizzoMitLettera")), QStringLiteral("Via Roma 1"));
        QCOMPARE(r.value(QStringLiteral("CapMitLettera")), QStringLiteral("00100"));
        QCOMPARE(r.value(QStringLiteral("CittaMitLettera")), QStringLiteral("Roma"));
        QCOMPARE(r.value(QStringLiteral("ProvinciaMitLettera")), QStringLiteral("RM"));
        QCOMPARE(r.value(QStringLiteral("StatoMitLettera")), QStringLiteral("Italia"));
        QCOMPARE(r.value(QStringLiteral("TestoLettera")), d.text);
        QCOMPARE(r.value(QStringLiteral("sFileNames")), QStringLiteral("allegato.pdf"));
        QCOMPARE(r.value(QStringLiteral("FileSizes")), QStringLiteral("5"));
        QCOMPARE(r.value(QStringLiteral("DeliveryTime")), QStringLiteral("2024-03-06T11:30:00"));
        QCOMPARE(stored(QStringLiteral("IDUtente")), QStringLiteral("7;0"));
    }
};

REVO_TEST_MAIN(ComposeContractTest)
#include "tst_composecontract.moc"
