/*
 * Tests the way an SMS takes from draft to queue: the checks on its fields, the cutting of
 * recipients into rows, the escaping and the write to MessaggiDaInviare. Send cases start from
 * validDraft(), change what the case is about, hand the draft to SmsSend::queue() and read the
 * table back through queued(). Further cases test the text rules alone and the loading of Rubrica
 * contacts by id. One database connection serves the whole class, so init() has to bring it back
 * to an empty state before every test function and data row.
 */
#include "FixedClock.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "common/Settings.h"

#include "common/DateCodes.h"
#include "common/ErrorList.h"
#include "compose/HandedOverRecipients.h"
#include "compose/RecipientBatches.h"
#include "compose/SmsChecks.h"
#include "compose/SmsRules.h"
#include "compose/SmsSend.h"
#include "store/Database.h"
#include "store/QueueRepository.h"

#include <QTemporaryDir>

// Lets a recipient list travel as a test data column, through addColumn and QFETCH. The macro
// specialises a Qt template, so it has to stay at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<NumberRecipient>)

namespace {

const QString CrLf = QStringLiteral("\r\n");

// A recipient with neither id nor name, as opposed to contact(). The missing id is what the queue
// stores as "0" in IDUtente.
NumberRecipient typed(const QString &number) { return {QString(), QString(), number}; }
NumberRecipient contact(const QString &id, const QString &number)
{
    return {id, QStringLiteral("Rossi Mario"), number};
}

// Passes every check as it stands when recipients is at least 1; with 0 it gives just the message
// fields. Adding i to 1000000 keeps the numbers distinct and equally long, from +393391000000 for
// the first and +393391000001 for the second, so a lost, doubled or swapped recipient shows up in
// a comparison.
SmsDraft validDraft(int recipients = 1)
{
    SmsDraft d;
    for (int i = 0; i < recipients; ++i)
        d.recipients << typed(QStringLiteral("+39339%1").arg(1000000 + i));
    d.sender = QStringLiteral("Calvento");
    d.text = QStringLiteral("Ciao");
    d.kindText = QStringLiteral("SMS Fast");
    d.deliveryTime = QStringLiteral("16/12/2026 19:36:17");
    return d;
}

// The expected text comes from the code under test, so the cases below pin which numbers are
// reported and in what order, not the wording of the message.
QString numberLines(const QString &n) { return SmsChecks::invalidNumberText(n); }

// One row of the queue table as read back. The map is keyed by the column names the query returns,
// and QMap lookups are case-sensitive, so tests must spell the columns exactly that way.
struct StoredRow {
    qint64 id;
    QMap<QString, QVariant> cols;
};

} // namespace

class SmsQueueTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir on purpose: members are destroyed in reverse order, so the class lets
    // go of the database before the temporary directory is deleted.
    std::shared_ptr<Database> m_db;

    // Reads the whole queue table in ID order, which lets tests treat index 0 as the first row
    // written. It is not a slot, so Qt Test does not run it as a test.
    QList<StoredRow> queued()
    {
        QList<StoredRow> rows;
        auto stmt = m_db->prepare(QStringLiteral("SELECT * FROM MessaggiDaInviare ORDER BY ID"));
        // A reference into stmt, so stmt has to live as long as the loop uses it.
        Statement &s = stmt.value();
        while (s.next()) {
            StoredRow r;
            r.id = s.integer(QStringLiteral("ID"));
            // NULL becomes an invalid QVariant and everything else text, so a test can tell a
            // column that was never filled from one holding an empty string. Numbers come back as
            // text too.
            for (int c = 0; c < s.columnCount(); ++c)
                r.cols.insert(s.columnName(c), s.isNull(c) ? QVariant() : QVariant(s.text(c)));
            rows << r;
        }
        return rows;
    }

private slots:
    void initTestCase() { m_db = createTestDatabase(m_dir.filePath(QStringLiteral("q.mdb"))); }

    // Qt Test calls this before each test function and again before each data row, so a case like
    // "42" starts without the rows that "41" queued.
    void init()
    {
        // The trigger from failureInSecondRowLeavesNothingQueued() lives as long as the
        // connection, which all tests share. Left in place, it would make every later send of more
        // than one row fail.
        QVERIFY(m_db->exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.fail_second")));
        QVERIFY(emptyTables(*m_db, {"MessaggiDaInviare", "Rubrica"}));
    }

    void checksReportEveryFailureInOrder_data()
    {
        // Values in the rows below must follow this column order and match these types. Plain
        // string literals are turned into QString by QTestData. The last column holds indexes into
        // the recipient list.
        QTest::addColumn<QList<NumberRecipient>>("recipients");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("delivery");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QList<int>>("rejected");

        const QList<NumberRecipient> one{typed(QStringLiteral("+393391234567"))};
        const QString fast = QStringLiteral("SMS Fast");
        const QString when = QStringLiteral("16/12/2026 19:36:17");
        const QString noRecipient = QStringLiteral("- E' necessario specificare almeno un destinatario.");
        const QString noSender = QStringLiteral("- E' necessario specificare il mittente del messaggio.");
        const QString numericLong
            = QStringLiteral("- Il mittente in formato numerico non può superare il limite di 16 caratteri.");
        const QString alphaLong
            = QStringLiteral("- Il mittente in formato alfanumerico non può superare il limite di 11 caratteri.");
        const QString noText = QStringLiteral("- Il messaggio da inviare è vuoto.");
        const QString noKind = QStringLiteral("- Specificare il tipo di messaggio da inviare.");
        const QString noDate = QStringLiteral("- Specificare la data e l'ora in cui si desidera inviare il messaggio.");
        // A single error that spans two lines. The second line begins with a blank instead of "-
        // ", and the pair must arrive as one list entry, not two.
        const QString badDate
            = QStringLiteral("- La data e l'ora in cui si desidera inviare il messaggio non è in formato corretto.")
              + CrLf + QStringLiteral(" Scrivere la data nel formato gg/mm/aaaa hh.mm.ss.");

        QTest::newRow("all valid") << one << "Calvento"
                                   << "Ciao" << fast << when << QStringList() << QList<int>();
        const QString forbidden = QStringLiteral("- Il testo contiene caratteri non ammessi.");
        // The NUL goes in through arg() because a plain literal would be cut off at it when
        // converted to QString, leaving just "Ci" and nothing forbidden to find.
        QTest::newRow("text with a NUL") << one << "Calvento" << QStringLiteral("Ci%1ao").arg(QChar(0)) << fast << when
                                         << QStringList{forbidden} << QList<int>();
        QTest::newRow("text with a bell and an escape")
            << one << "Calvento"
            << "Ciao\a\x1b" << fast << when << QStringList{forbidden} << QList<int>();
        // Two errors from one field: without its control characters the text is empty, and the
        // characters themselves are still reported. The emptiness error comes first.
        QTest::newRow("text only of control characters counts as empty")
            << one << "Calvento" << QStringLiteral("%1\x01\x1f").arg(QChar(0)) << fast << when
            << QStringList{noText, forbidden} << QList<int>();
        // The literal is split after \x1b because a hex escape takes in every hex digit that
        // follows, and the "e" of "ento" is one.
        QTest::newRow("sender with an escape") << one
                                               << "Calv\x1b"
                                                  "ento"
                                               << "Ciao" << fast << when << QStringList{forbidden} << QList<int>();
        QTest::newRow("sender only of control characters counts as missing")
            << one << "\x01\x02"
            << "Ciao" << fast << when << QStringList{noSender, forbidden} << QList<int>();
        QTest::newRow("tab, CR and LF are text")
            << one << "Calvento"
            << "Ciao\t\r\nA presto" << fast << when << QStringList() << QList<int>();
        QTest::newRow("no recipient, sender, text")
            << QList<NumberRecipient>() << ""
            << "" << fast << when << QStringList{noRecipient, noSender, noText} << QList<int>();
        // A number that is present but bad gives the invalid-number error in place of the
        // missing-recipient one, so five errors are expected, in the order recipients, sender,
        // text, kind, date.
        QTest::newRow("every check fails")
            << QList<NumberRecipient>{typed(QStringLiteral("+39"))} << ""
            << ""
            << ""
            << "" << QStringList{numberLines(QStringLiteral("+39")), noSender, noText, noKind, noDate} << QList<int>{0};
        // Rejected rows are positions in the full list, with empty rows counted: the bad numbers
        // sit at 0 and 3, although the empty cell at 1 is itself neither reported nor rejected.
        QTest::newRow("each bad number named, empty rows skipped")
            << QList<NumberRecipient>{typed(QStringLiteral("3391234567")), typed(QString()),
                                      contact(QStringLiteral("4"), QStringLiteral("+393391234567")),
                                      typed(QStringLiteral("+39 339 1234567"))}
            << "Calvento"
            << "Ciao" << fast << when
            << QStringList{numberLines(QStringLiteral("3391234567")), numberLines(QStringLiteral("+39 339 1234567"))}
            << QList<int>{0, 3};
        // Rows exist but none has a number, which is an error of its own: the invalid-number text
        // for an empty string, not the missing-recipient text, and no row is marked as rejected.
        QTest::newRow("only empty number cells")
            << QList<NumberRecipient>{typed(QString()), typed(QString())} << "Calvento"
            << "Ciao" << fast << when << QStringList{numberLines(QString())} << QList<int>();
        QTest::newRow("two numbers in one cell")
            << QList<NumberRecipient>{typed(QStringLiteral("+391234567;+397654321"))} << "Calvento"
            << "Ciao" << fast << when << QStringList{numberLines(QStringLiteral("+391234567;+397654321"))}
            << QList<int>{0};
        // Guards against a pattern whose end anchor also matches just before a final newline,
        // which would let this number through.
        QTest::newRow("number with trailing newline")
            << QList<NumberRecipient>{typed(QStringLiteral("+393391234567\n"))} << "Calvento"
            << "Ciao" << fast << when << QStringList{numberLines(QStringLiteral("+393391234567\n"))} << QList<int>{0};
        QTest::newRow("+ and eight digits refused")
            << QList<NumberRecipient>{typed(QStringLiteral("+39123456"))} << "Calvento"
            << "Ciao" << fast << when << QStringList{numberLines(QStringLiteral("+39123456"))} << QList<int>{0};
        QTest::newRow("+ and nine digits accepted")
            << QList<NumberRecipient>{typed(QStringLiteral("+391234567"))} << "Calvento"
            << "Ciao" << fast << when << QStringList() << QList<int>();
        // The plus sign counts towards the limit: one plus and 15 digits make exactly 16
        // characters.
        QTest::newRow("numeric sender of 16") << one << "+391234567890123"
                                              << "Ciao" << fast << when << QStringList() << QList<int>();
        QTest::newRow("numeric sender of 16 digits") << one << "1234567890123456"
                                                     << "Ciao" << fast << when << QStringList() << QList<int>();
        QTest::newRow("numeric sender of 17") << one << "12345678901234567"
                                              << "Ciao" << fast << when << QStringList{numericLong} << QList<int>();
        QTest::newRow("alphanumeric sender of 11") << one << "Abcdefghijk"
                                                   << "Ciao" << fast << when << QStringList() << QList<int>();
        QTest::newRow("alphanumeric sender of 12") << one << "Abcdefghijkl"
                                                   << "Ciao" << fast << when << QStringList{alphaLong} << QList<int>();
        // Twelve characters would pass the numeric limit of 16, but the leading blank moves the
        // sender to the alphanumeric limit of 11.
        QTest::newRow("blank makes a number alphanumeric")
            << one << " 12345678901"
            << "Ciao" << fast << when << QStringList{alphaLong} << QList<int>();
        // Seven characters as typed, but each "&" is stored as "&amp;", so the length checked is 4
        // + 3 * 5 = 19, above 11. "A&B" in the next case comes to 7 and passes.
        QTest::newRow("ampersand counted escaped") << one << "A&B&C&D"
                                                   << "Ciao" << fast << when << QStringList{alphaLong} << QList<int>();
        QTest::newRow("ampersand sender within limit") << one << "A&B"
                                                       << "Ciao" << fast << when << QStringList() << QList<int>();
        QTest::newRow("date unreadable") << one << "Calvento"
                                         << "Ciao" << fast << "32/13/2026 25:00:00" << QStringList{badDate}
                                         << QList<int>();
        QTest::newRow("no kind") << one << "Calvento"
                                 << "Ciao"
                                 << "" << when << QStringList{noKind} << QList<int>();
    }

    void checksReportEveryFailureInOrder()
    {
        QFETCH(QList<NumberRecipient>, recipients);
        QFETCH(QString, sender);
        QFETCH(QString, text);
        QFETCH(QString, kind);
        QFETCH(QString, delivery);
        QFETCH(QStringList, errors);
        QFETCH(QList<int>, rejected);

        SmsDraft d;
        d.recipients = recipients;
        d.sender = sender;
        d.text = text;
        d.kindText = kind;
        d.deliveryTime = delivery;
        const SmsCheckResult r = SmsChecks::run(d);
        // List comparison covers content, count and order, so an additional error or a changed
        // order fails as well as a missing one.
        QCOMPARE(r.errors, errors);
        QCOMPARE(r.rejectedRows, rejected);
    }

    void errorBoxTextJoinsFailuresWithBlankLines()
    {
        QCOMPARE(errorListText({QStringLiteral("- a"), QStringLiteral("- b")}),
                 QStringLiteral("Errore:\r\n\r\n- a\r\n\r\n- b"));
    }

    // A refused draft is told apart from a storage error: failure stays empty here, since what the
    // checks found is carried in out.checks.
    void failedChecksWriteNothing()
    {
        SmsDraft d = validDraft(3);
        d.sender.clear();
        const SmsSendOutcome out = SmsSend::queue(*m_db, d);
        QVERIFY(!out.queued());
        QVERIFY(out.failure.isEmpty());
        QCOMPARE(queued().size(), 0);
    }

    // The first row takes up to 21 recipients and later ones up to 20. The cases sit on the edges:
    // 41 fills two rows exactly, and 42 needs a third for a single recipient.
    void recipientsAreCutIntoRowsOf21Then20_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<qsizetype>>("sizes");
        QTest::newRow("1") << 1 << QList<qsizetype>{1};
        QTest::newRow("21") << 21 << QList<qsizetype>{21};
        QTest::newRow("22") << 22 << QList<qsizetype>{21, 1};
        QTest::newRow("41") << 41 << QList<qsizetype>{21, 20};
        QTest::newRow("42") << 42 << QList<qsizetype>{21, 20, 1};
        QTest::newRow("61") << 61 << QList<qsizetype>{21, 20, 20};
    }

    void recipientsAreCutIntoRowsOf21Then20()
    {
        QFETCH(int, n);
        QFETCH(QList<qsizetype>, sizes);
        // The split is tested twice, first as plain arithmetic and then below through the rows
        // really stored, so a failure shows which of the two is off.
        QCOMPARE(RecipientBatches::sizes(n), sizes);

        const SmsDraft d = validDraft(n);
        const SmsSendOutcome out = SmsSend::queue(*m_db, d);
        QVERIFY2(out.queued(), qPrintable(out.failure + out.checks.errors.join(QLatin1Char('|'))));
        const QList<StoredRow> rows = queued();
        QCOMPARE(rows.size(), sizes.size());
        QStringList all;
        for (int i = 0; i < rows.size(); ++i) {
            const QStringList numbers
                = rows[i].cols.value(QStringLiteral("SMSdestinatario")).toString().split(QLatin1Char(';'));
            const QStringList ids = rows[i].cols.value(QStringLiteral("IDUtente")).toString().split(QLatin1Char(';'));
            QCOMPARE(numbers.size(), sizes[i]);
            // Typed recipients have no id but still fill a place in IDUtente. If they were left
            // out, ids and numbers would no longer line up by position.
            QCOMPARE(ids.size(), sizes[i]);
            all << numbers;
            // Every row of one send carries the same message.
            for (const char *column : {"tipomessaggio", "SMSqualita", "SMSmittente", "SMSmessaggio", "DeliveryTime"})
                QCOMPARE(rows[i].cols.value(QLatin1String(column)), rows[0].cols.value(QLatin1String(column)));
        }
        QStringList expected;
        for (const NumberRecipient &r : d.recipients)
            expected << r.number;
        // Joining the rows in ID order must give back the draft's list, so nothing is lost,
        // repeated or reordered where one row ends and the next begins.
        QCOMPARE(all, expected);
    }

    // IDUtente and SMSdestinatario are parallel lists joined by semicolons, so the entry at one
    // position in each must belong to the same recipient. Typed numbers and an empty cell are
    // mixed in to try to shift one list against the other.
    void idsAndNumbersStayPairedInGridOrder()
    {
        SmsDraft d = validDraft(0);
        d.recipients
            = {typed(QStringLiteral("+393330000001")), contact(QStringLiteral("12"), QStringLiteral("+393330000012")),
               typed(QString()), contact(QStringLiteral("15"), QStringLiteral("+393330000015"))};
        // 19 further contacts push the 22nd recipient into a second row.
        for (int i = 0; i < 19; ++i)
            d.recipients << contact(QString::number(100 + i), QStringLiteral("+39333%1").arg(1000100 + i));
        const SmsSendOutcome out = SmsSend::queue(*m_db, d);
        QVERIFY(out.queued());
        const QList<StoredRow> rows = queued();
        QCOMPARE(rows.size(), 2);
        const QStringList firstIds = rows[0].cols.value(QStringLiteral("IDUtente")).toString().split(QLatin1Char(';'));
        QCOMPARE(firstIds.mid(0, 3), (QStringList{"0", "12", "15"}));
        QCOMPARE(rows[0].cols.value(QStringLiteral("SMSdestinatario")).toString().section(QLatin1Char(';'), 0, 2),
                 QStringLiteral("+393330000001;+393330000012;+393330000015"));
        // The empty cell takes no place, so the first row holds the three filled ones plus
        // contacts 100 to 117, which makes 21. The last contact, i = 18, has id 118 and number
        // +393331000118.
        QCOMPARE(rows[1].cols.value(QStringLiteral("IDUtente")).toString(), QStringLiteral("118"));
        QCOMPARE(rows[1].cols.value(QStringLiteral("SMSdestinatario")).toString(), QStringLiteral("+393331000118"));
    }

    void queuedRowCarriesTheSmsColumns_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("quality");
        QTest::newRow("normal") << "SMS Normal"
                                << "SMSNormal";
        QTest::newRow("fast") << "SMS Fast"
                              << "SMSFast";
        // The kind text is taken from SmsRules, so this case depends on the notification kind
        // staying third in kindTexts().
        QTest::newRow("notification") << SmsRules::kindTexts().at(2) << "SMSNotification";
    }

    void queuedRowCarriesTheSmsColumns()
    {
        QFETCH(QString, kind);
        QFETCH(QString, quality);
        SmsDraft d = validDraft(1);
        d.kindText = kind;
        d.sender = QStringLiteral("A&B");
        d.text = QStringLiteral("L'ora & il luogo");
        // Must come before the send and stay in scope to the end, because the exact dtcoda
        // expected below can match just when the clock stands at a known moment.
        FixedClock clock;
        // dtcoda keeps whole seconds, so once parsed it can lie a fraction of a second before the
        // moment of queueing. The second of slack allows for that.
        const QDateTime before = Clock::now().addSecs(-1);
        QVERIFY(SmsSend::queue(*m_db, d).queued());
        const QList<StoredRow> rows = queued();
        QCOMPARE(rows.size(), 1);
        const auto &c = rows[0].cols;
        QCOMPARE(c.value(QStringLiteral("tipomessaggio")).toString(), QStringLiteral("SMS"));
        QCOMPARE(c.value(QStringLiteral("SMSqualita")).toString(), quality);
        QCOMPARE(c.value(QStringLiteral("SMSmittente")).toString(), QStringLiteral("A&amp;B"));
        // The ampersand is escaped on the way into the table, while the apostrophe is stored as
        // typed.
        QCOMPARE(c.value(QStringLiteral("SMSmessaggio")).toString(), QStringLiteral("L'ora &amp; il luogo"));
        QCOMPARE(c.value(QStringLiteral("DeliveryTime")).toString(), QStringLiteral("16/12/2026 19:36:17"));
        QCOMPARE(c.value(QStringLiteral("IDUtente")).toString(), QStringLiteral("0"));
        // The installation that queued it, for the one that sends it.
        QCOMPARE(c.value(QStringLiteral("QueuedBy")).toString(), Settings::installationId());
        const QString dtcoda = c.value(QStringLiteral("dtcoda")).toString();
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}/\\d{1,2}/\\d{1,2} \\d{2}:\\d{2}:\\d{2}$"))
                     .match(dtcoda)
                     .hasMatch(),
                 qPrintable(dtcoda));
        auto when = parseStoredTimestamp(dtcoda);
        QVERIFY(when && *when >= before && *when <= Clock::now().addSecs(1));
        QCOMPARE(dtcoda, QStringLiteral("2026/12/16 19:36:17"));
        // Columns of other kinds stay empty.
        QVERIFY(c.value(QStringLiteral("FAXdestinatario")).isNull());
        QVERIFY(c.value(QStringLiteral("POSTAxmlDestinatari")).isNull());
    }

    // The counter works on the text as typed and the table holds the escaped form: 159 + 1 = 160
    // characters use up the limit, yet 159 + 5 = 164 are stored, and the send must neither refuse
    // nor shorten them.
    void fullTextWithAmpersandIsStoredEscaped()
    {
        SmsDraft d = validDraft(1);
        d.text = QString(159, QLatin1Char('x')) + QLatin1Char('&');
        QCOMPARE(SmsRules::counterText(d.text), QStringLiteral("Caratteri disponibili: 0"));
        QVERIFY(SmsSend::queue(*m_db, d).queued());
        QCOMPARE(queued().first().cols.value(QStringLiteral("SMSmessaggio")).toString().size(), 164);
    }

    void failureInSecondRowLeavesNothingQueued()
    {
        // The table starts empty, so the first insert passes and the second one aborts.
        // RAISE(ABORT) undoes just the failing statement; the first row disappears only if the
        // send itself rolls back. The 30 recipients make the two rows this needs, 21 and 9.
        QVERIFY(m_db->exec(QStringLiteral(
            "CREATE TEMP TRIGGER fail_second BEFORE INSERT ON main.MessaggiDaInviare "
            "WHEN (SELECT count(*) FROM main.MessaggiDaInviare) >= 1 BEGIN SELECT RAISE(ABORT, 'disco pieno'); END")));
        const SmsSendOutcome out = SmsSend::queue(*m_db, validDraft(30));
        QVERIFY(!out.queued());
        QVERIFY2(out.failure.contains(QLatin1String("disco pieno")), qPrintable(out.failure));
        // Ids of rows that were rolled back must not be handed out, since they point to nothing.
        QVERIFY(out.rowIds.isEmpty());
        QCOMPARE(queued().size(), 0);
    }

    // Saving a reopened queue message updates the row it came from and adds rows for recipients
    // that no longer fit. With 30 recipients, 21 go into the old row under its old id and 9 into a
    // new one.
    void editedQueuedMessageRewritesItsRowAndInsertsTheRest()
    {
        QVERIFY(SmsSend::queue(*m_db, validDraft(1)).queued());
        // An old queueing time makes the rewrite visible: without it, two sends within the same
        // second would leave equal values and the check on dtcoda could not tell them apart.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE MessaggiDaInviare SET dtcoda = '2001/1/1 00:00:00'")));
        const qint64 id = queued().first().id;

        SmsDraft d = validDraft(30);
        d.queueIdLabel = QString::number(id);
        d.reopenedFrom = StoredOrigin::Queue;
        d.text = QStringLiteral("Nuovo testo");
        const SmsSendOutcome out = SmsSend::queue(*m_db, d);
        QVERIFY(out.queued());
        const QList<StoredRow> rows = queued();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].id, id);
        QCOMPARE(out.rowIds.first(), id);
        QCOMPARE(rows[0].cols.value(QStringLiteral("SMSdestinatario")).toString().split(QLatin1Char(';')).size(), 21);
        QCOMPARE(rows[0].cols.value(QStringLiteral("SMSmessaggio")).toString(), QStringLiteral("Nuovo testo"));
        QVERIFY(rows[0].cols.value(QStringLiteral("dtcoda")).toString() != QLatin1String("2001/1/1 00:00:00"));
        QCOMPARE(rows[1].cols.value(QStringLiteral("SMSdestinatario")).toString().split(QLatin1Char(';')).size(), 9);
    }

    // init() has emptied the table, so id 9999 cannot exist. The 30 recipients would also need a
    // second, new row, and that one must not be saved on its own either.
    void editOfAQueuedRowThatIsGoneSavesNothing()
    {
        SmsDraft d = validDraft(30);
        d.queueIdLabel = QStringLiteral("9999");
        d.reopenedFrom = StoredOrigin::Queue;
        const SmsSendOutcome out = SmsSend::queue(*m_db, d);
        QVERIFY(!out.queued());
        QCOMPARE(out.failure, QueueRepository::missingRowText());
        QCOMPARE(queued().size(), 0);
    }

    void resentArchiveMessageOnlyInserts()
    {
        QVERIFY(SmsSend::queue(*m_db, validDraft(1)).queued());
        const qint64 id = queued().first().id;
        SmsDraft d = validDraft(2);
        // The label repeats the id of a row that is still queued. Because the draft comes from the
        // archive, the id must not be taken as a queue row: "Ciao" has to survive and the new text
        // go into a second row.
        d.queueIdLabel = QString::number(id);
        d.reopenedFrom = StoredOrigin::Archive;
        d.isResending = true;
        d.text = QStringLiteral("Di nuovo");
        QVERIFY(SmsSend::queue(*m_db, d).queued());
        const QList<StoredRow> rows = queued();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].cols.value(QStringLiteral("SMSmessaggio")).toString(), QStringLiteral("Ciao"));
        QCOMPARE(rows[1].cols.value(QStringLiteral("SMSmessaggio")).toString(), QStringLiteral("Di nuovo"));
    }

    void textRulesOfThePage()
    {
        // CR LF counts as one break and gives one space, not two.
        QCOMPARE(SmsRules::flattenLineBreaks(QStringLiteral("a\r\nb\nc")), QStringLiteral("a b c"));
        QCOMPARE(SmsRules::counterText(QString()), QStringLiteral("Caratteri disponibili: 160"));
        // Text that already looks escaped is escaped again, so the function must be applied
        // exactly once on the way to the table.
        QCOMPARE(SmsRules::escapeAmpersand(QStringLiteral("&amp;")), QStringLiteral("&amp;amp;"));
    }

    void handedOverContactsLoadWithTheirMobileNumber()
    {
        QVERIFY(
            m_db->run(QStringLiteral("INSERT INTO Rubrica (ID, ragionesociale, nome, cognome, numerocellulare) VALUES "
                                     "(1, 'Rossi Srl', 'Mario', 'Bianchi', '+393330000001'), "
                                     "(2, '', 'Anna', 'Verdi', '+393330000002'), "
                                     "(3, NULL, 'Luca', 'Neri', ''), (4, NULL, 'Ugo', 'Blu', NULL)")));
        // Contacts 3 and 4 have an empty and a NULL mobile number and 99 has no row; all three are
        // dropped without an error, which leaves two.
        auto r = HandedOverRecipients::load(*m_db, {1, 2, 3, 4, 99}, HandedOverRecipients::Channel::Mobile);
        QVERIFY2(r, qPrintable(r.error()));
        QCOMPARE(r.value().size(), 2);
        // Looked up by id so that the test does not depend on the order in which load() returns
        // the contacts.
        QMap<QString, NumberRecipient> byId;
        for (const NumberRecipient &n : r.value())
            byId.insert(n.id, n);
        // The name is built as company, surname, first name. Contact 2 has an empty company, and
        // no leading blank may remain in its place.
        QCOMPARE(byId.value("1").name, QStringLiteral("Rossi Srl Bianchi Mario"));
        QCOMPARE(byId.value("2").name, QStringLiteral("Verdi Anna"));
        QCOMPARE(byId.value("2").number, QStringLiteral("+393330000002"));
    }

    void handedOverIdsGoInGroupsOf51Then50_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<qsizetype>>("sizes");
        QTest::newRow("51") << 51 << QList<qsizetype>{51};
        QTest::newRow("52") << 52 << QList<qsizetype>{51, 1};
        QTest::newRow("101") << 101 << QList<qsizetype>{51, 50};
        QTest::newRow("102") << 102 << QList<qsizetype>{51, 50, 1};
    }

    // Checks the grouping by itself and then the progress calls of load(). Rubrica is empty here,
    // so load() must also succeed when none of the ids is found.
    void handedOverIdsGoInGroupsOf51Then50()
    {
        QFETCH(int, n);
        QFETCH(QList<qsizetype>, sizes);
        QList<qint64> ids;
        for (int i = 0; i < n; ++i)
            ids << i + 1;
        QList<qsizetype> got;
        QList<qint64> flat;
        for (const auto &b : HandedOverRecipients::batches(ids)) {
            got << b.size();
            flat << b;
        }
        QCOMPARE(got, sizes);
        QCOMPARE(flat, ids);

        // The loading reports, before each group's query, how many ids it
        // has taken so far.
        QList<qsizetype> taken;
        auto loaded = HandedOverRecipients::load(*m_db, ids, HandedOverRecipients::Channel::Mobile,
                                                 [&taken](qsizetype t) { taken << t; });
        QVERIFY(loaded);
        // Progress is a running total, not the group size: for 102 ids the calls must report 51,
        // 101 and 102.
        QList<qsizetype> expected;
        qsizetype sum = 0;
        for (qsizetype size : sizes)
            expected << (sum += size);
        QCOMPARE(taken, expected);
    }
};

// Because the Q_OBJECT class is defined in a .cpp, its meta-object code has to be included here,
// after the class definition.
REVO_TEST_MAIN(SmsQueueTest)
#include "tst_smsqueue.moc"
