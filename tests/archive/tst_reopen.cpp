#include "TestMain.h"
#include "TestRows.h"

#include "addressbook/ContactRepository.h"
#include "archive/MessageDeletion.h"
#include "archive/MessageReopen.h"
#include "archive/StoredMessageReader.h"
#include "common/DateCodes.h"
#include "compose/QueueRepository.h"
#include "compose/ReopenedMessage.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QTemporaryDir>

Q_DECLARE_METATYPE(ReopenedFrom)

namespace {

// "id|name|number" per recipient row, rows joined by ",".
QString rowsText(const QList<NumberRecipient> &rows)
{
    QStringList out;
    for (const NumberRecipient &r : rows)
        out << r.id + QLatin1Char('|') + r.name + QLatin1Char('|') + r.number;
    return out.join(QLatin1Char(','));
}

ContactRecipientMap contactsNamed(const QString &which)
{
    ContactRecipientMap map;
    if (which == QLatin1String("person"))
        map.insert(34, {{QString(), QStringLiteral("Mario"), QStringLiteral("Rossi")}, QStringLiteral("+39333000034"),
                        QStringLiteral("+39020000034")});
    else if (which == QLatin1String("company"))
        map.insert(34, {{QStringLiteral("Alfa Srl"), QStringLiteral("Mario"), QStringLiteral("Rossi")},
                        QStringLiteral("+39333000034"), QStringLiteral("+39020000034")});
    return map;
}

StoredMessage smsRow()
{
    StoredMessage m;
    m.id = 7;
    m.tipomessaggio = QStringLiteral("SMS");
    m.SMSqualita = QStringLiteral("SMSFast");
    m.SMSdestinatario = QStringLiteral("+39111111111");
    return m;
}

const QDateTime Now(QDate(2026, 12, 19), QTime(9, 15, 0));

} // namespace

class ReopenTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::shared_ptr<Database> m_db;

    qint64 count(const char *table)
    {
        return m_db->scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).value().toLongLong();
    }

private slots:
    void initTestCase()
    {
        auto db = Database::open(m_dir.filePath(QStringLiteral("t.db")), QStringLiteral("k"), true);
        QVERIFY2(db, qPrintable(db.error()));
        m_db = db.value();
        QVERIFY(Schema::createAll(*m_db));
    }

    void init()
    {
        QVERIFY(m_db->exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.refuse_delete")));
        for (const char *t : {"MessaggiDaInviare", "MessaggiInviati", "Rubrica"})
            QVERIFY(m_db->exec(QStringLiteral("DELETE FROM ") + QLatin1String(t)));
    }

    // ---- What an SMS or fax page shows ----

    void recipientRows_data()
    {
        QTest::addColumn<QString>("idUtente");
        QTest::addColumn<QString>("numbers");
        QTest::addColumn<QString>("contacts");
        QTest::addColumn<QString>("rows");
        QTest::newRow("typed, then a contact with a new number")
            << "0;34" << "+39111;+39222" << "person" << "||+39111,34|Rossi Mario|+39333000034";
        QTest::newRow("the contact deleted since") << "0;34" << "+39111;+39222" << "none" << "||+39111,||+39222";
        QTest::newRow("a company comes first")
            << "34" << "+39222" << "company" << "34|Alfa Srl Rossi Mario|+39333000034";
        QTest::newRow("an entry that is no number") << "x1" << "+39111" << "person" << "||+39111";
        QTest::newRow("an id with no stored number adds no row") << "0;0" << "+39111" << "none" << "||+39111";
        QTest::newRow("no ids: every stored number that is not empty") << "" << "a;;b" << "person" << "||a,||b";
        QTest::newRow("nothing stored") << "" << "" << "none" << "";
    }

    void recipientRows()
    {
        QFETCH(QString, idUtente);
        QFETCH(QString, numbers);
        QFETCH(QString, contacts);
        QFETCH(QString, rows);
        StoredMessage m = smsRow();
        m.IDUtente = idUtente;
        m.SMSdestinatario = numbers;
        const auto fill = MessageReopen::sms(m, contactsNamed(contacts), ReopenedFrom::Queue, Now);
        QVERIFY(fill);
        QCOMPARE(rowsText(fill->recipients), rows);

        // A fax takes the contact's present fax number instead.
        m.tipomessaggio = QStringLiteral("FAX");
        m.FAXdestinatario = numbers;
        const auto fax = MessageReopen::fax(m, contactsNamed(contacts), ReopenedFrom::Queue, Now);
        QVERIFY(fax);
        QCOMPARE(rowsText(fax->recipients), QString(rows).replace(QStringLiteral("+39333000034"),
                                                                  QStringLiteral("+39020000034")));
    }

    void kindSelectorFollowsTheStoredQuality_data()
    {
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QString>("kindText");
        QTest::newRow("fast") << "SMSFast" << "SMS Fast";
        QTest::newRow("normal") << "SMSNormal" << "SMS Normal";
        QTest::newRow("notification") << "SMSNotification"
                                      << "SMS Notification (la notifica verrà spedita per posta elettronica)";
        QTest::newRow("other letter case leaves it") << "smsfast" << "";
        QTest::newRow("empty leaves it") << "" << "";
    }

    void kindSelectorFollowsTheStoredQuality()
    {
        QFETCH(QString, quality);
        QFETCH(QString, kindText);
        StoredMessage m = smsRow();
        m.SMSqualita = quality;
        QCOMPARE(MessageReopen::sms(m, {}, ReopenedFrom::Queue, Now)->kindText, kindText);
    }

    void storedAmpersandsComeBackOneLevel_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("escaped once") << "A&amp;B" << "A&B";
        QTest::newRow("typed as &amp;") << "x &amp;amp; y" << "x &amp; y";
        QTest::newRow("plain") << "ciao" << "ciao";
        QTest::newRow("a bare & stays") << "a & b" << "a & b";
    }

    void storedAmpersandsComeBackOneLevel()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        StoredMessage m = smsRow();
        m.SMSmittente = stored;
        m.SMSmessaggio = stored;
        const auto fill = MessageReopen::sms(m, {}, ReopenedFrom::Archive, Now);
        QCOMPARE(fill->sender, shown);
        QCOMPARE(fill->text, shown);
        // Letters and faxes load as stored.
        QCOMPARE(MessageReopen::pageKey(QStringLiteral("FAX")), QStringLiteral("FAX"));
    }

    void deliveryDateAndHeading_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<ReopenedFrom>("from");
        QTest::addColumn<bool>("letter");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QDateTime>("picker");
        QTest::addColumn<QString>("heading");
        const QString nowText = DeliveryTimeText(Now);
        const QDateTime stored(QDate(2026, 12, 17), QTime(10, 30, 0));
        const QDateTime midnight(QDate(2026, 12, 17), QTime(0, 0));
        const QString sms = QStringLiteral("Data Spedizione");
        const QString letter = QStringLiteral("Data spedizione/elaborazione");
        QTest::newRow("edit: date and time") << "17/12/2026 10:30:00" << ReopenedFrom::Queue << false
                                             << "17/12/2026 10:30:00" << stored << sms;
        QTest::newRow("edit: date alone") << "17/12/2026" << ReopenedFrom::Queue << false << "17/12/2026" << midnight
                                          << sms;
        QTest::newRow("edit: empty") << "" << ReopenedFrom::Queue << false << "" << Now << sms;
        QTest::newRow("edit: garbage") << "domani" << ReopenedFrom::Queue << false << "domani" << Now << sms;
        QTest::newRow("edit: letter") << "17/12/2026 10:30:00" << ReopenedFrom::Queue << true
                                      << "17/12/2026 10:30:00" << stored << letter;
        QTest::newRow("resend: date and time")
            << "17/12/2026 10:30:00" << ReopenedFrom::Archive << false << nowText << Now
            << "Data spedizione (Già inviato il 17/12/2026 alle ore 10:30:00)";
        QTest::newRow("resend: date alone") << "17/12/2026" << ReopenedFrom::Archive << false << nowText << Now
                                            << "Data spedizione (Già inviato il 17/12/2026)";
        QTest::newRow("resend: empty") << "" << ReopenedFrom::Archive << false << nowText << Now << sms;
        QTest::newRow("resend: garbage") << "domani" << ReopenedFrom::Archive << false << nowText << Now
                                         << "Data spedizione (Già inviato il domani)";
        QTest::newRow("resend: parts after the second are not shown")
            << "17/12/2026 10:30:00 CET" << ReopenedFrom::Archive << false << nowText << Now
            << "Data spedizione (Già inviato il 17/12/2026 alle ore 10:30:00)";
        QTest::newRow("resend letter: date and time")
            << "17/12/2026 10:30:00" << ReopenedFrom::Archive << true << nowText << Now
            << "Data spedizione/elaborazione(Già inviato il 17/12/2026 alle ore 10:30:00)";
        QTest::newRow("resend letter: date alone") << "17/12/2026" << ReopenedFrom::Archive << true << nowText << Now
                                                   << "Data spedizione/elaborazione(Già inviato il 17/12/2026)";
        QTest::newRow("resend letter: empty") << "" << ReopenedFrom::Archive << true << nowText << Now << letter;
    }

    void deliveryDateAndHeading()
    {
        QFETCH(QString, stored);
        QFETCH(ReopenedFrom, from);
        QFETCH(bool, letter);
        QFETCH(QString, box);
        QFETCH(QDateTime, picker);
        QFETCH(QString, heading);
        const DeliveryFill fill = MessageReopen::delivery(stored, from, letter, Now);
        QCOMPARE(fill.boxText, box);
        QCOMPARE(fill.pickerTime, picker);
        QCOMPARE(fill.heading, heading);
        if (!letter) {
            StoredMessage m = smsRow();
            m.DeliveryTime = stored;
            const auto sms = MessageReopen::sms(m, {}, from, Now);
            QCOMPARE(sms->delivery.heading, heading);
            QCOMPARE(sms->delivery.boxText, box);
            QCOMPARE(sms->idLabel, QStringLiteral("7"));
            QCOMPARE(sms->from, from);
        }
    }

    void faxAttachments_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("two paths") << "/doc/a.pdf;/doc/b.tif" << QStringList{"/doc/a.pdf", "/doc/b.tif"};
        QTest::newRow("none") << "" << QStringList{};
        QTest::newRow("an empty entry stays") << "a;;b" << QStringList{"a", "", "b"};
    }

    void faxAttachments()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, rows);
        StoredMessage m;
        m.id = 3;
        m.tipomessaggio = QStringLiteral("FAX");
        m.FAXelencofiles = stored;
        const auto fill = MessageReopen::fax(m, {}, ReopenedFrom::Queue, Now);
        QVERIFY(fill);
        QCOMPARE(fill->attachments, rows);
        QCOMPARE(fill->attachments.size(), rows.size());
    }

    void kindsThatNoPageTakes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("page");
        QTest::newRow("SMS") << "SMS" << "SMS";
        QTest::newRow("FAX") << "FAX" << "FAX";
        for (const char *letter : {"NORMALE", "PRIORITARIA", "RACCOMANDATA", "RACCOMANDATAAR"})
            QTest::newRow(letter) << letter << "POSTA";
        QTest::newRow("voice") << "VOCE" << "";
        QTest::newRow("lower case") << "sms" << "";
        QTest::newRow("empty") << "" << "";
    }

    void kindsThatNoPageTakes()
    {
        QFETCH(QString, kind);
        QFETCH(QString, page);
        QCOMPARE(MessageReopen::pageKey(kind), page);
        StoredMessage m = smsRow();
        m.tipomessaggio = kind;
        QCOMPARE(bool(MessageReopen::sms(m, {}, ReopenedFrom::Queue, Now)), page == QLatin1String("SMS"));
        QCOMPARE(bool(MessageReopen::fax(m, {}, ReopenedFrom::Queue, Now)), page == QLatin1String("FAX"));
    }

    // ---- Which queued row a send rewrites ----

    void rowToRewrite_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<ReopenedFrom>("from");
        QTest::addColumn<bool>("resending");
        QTest::addColumn<qint64>("row"); // 0: none, -1: refused
        QTest::newRow("queued, edited") << "5" << ReopenedFrom::Queue << false << qint64(5);
        QTest::newRow("queued, while resending") << "5" << ReopenedFrom::Queue << true << qint64(0);
        QTest::newRow("archived, resend question answered") << "5" << ReopenedFrom::Archive << true << qint64(0);
        QTest::newRow("archived, navigation item clicked since") << "5" << ReopenedFrom::Archive << false << qint64(0);
        QTest::newRow("new message") << "" << ReopenedFrom::Nothing << false << qint64(0);
        QTest::newRow("queue label that is no number") << "x" << ReopenedFrom::Queue << false << qint64(-1);
    }

    void rowToRewrite()
    {
        QFETCH(QString, label);
        QFETCH(ReopenedFrom, from);
        QFETCH(bool, resending);
        QFETCH(qint64, row);
        const auto r = ::rowToRewrite(label, from, resending);
        if (row < 0) {
            QVERIFY(!r);
            QCOMPARE(r.error(), QueueRepository::missingRowText());
            return;
        }
        QVERIFY(r);
        QCOMPARE(r.value().value_or(0), row);
    }

    // ---- Reading the stored row and its contacts ----

    void readerTakesTheLowestIdFoundFromEitherTable_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("queue") << "MessaggiDaInviare";
        QTest::newRow("archive") << "MessaggiInviati";
    }

    void readerTakesTheLowestIdFoundFromEitherTable()
    {
        QFETCH(QString, table);
        const MessageTable which = table == QLatin1String("MessaggiDaInviare") ? MessageTable::Queue : MessageTable::Sent;
        const qint64 first = insertRow(*m_db, table, {{"tipomessaggio", "SMS"}, {"SMSmittente", "Primo"},
                                                      {"DeliveryTime", "17/12/2026 10:30:00"}, {"IDUtente", "0"}});
        const qint64 second = insertRow(*m_db, table, {{"tipomessaggio", "NORMALE"}, {"POSTAcolori", "NO"},
                                                       {"POSTAstatoMitLettera", "Italia"}, {"SMSmittente", QVariant()}});
        auto found = StoredMessageReader::lowest(*m_db, which, {second, 0, first});
        QVERIFY2(found, qPrintable(found.error()));
        QVERIFY(found.value());
        QCOMPARE(found.value()->id, first);
        QCOMPARE(found.value()->SMSmittente, QStringLiteral("Primo"));
        QCOMPARE(found.value()->DeliveryTime, QStringLiteral("17/12/2026 10:30:00"));

        found = StoredMessageReader::lowest(*m_db, which, {second});
        QCOMPARE(found.value()->tipomessaggio, QStringLiteral("NORMALE"));
        QCOMPARE(found.value()->POSTAcolori, QStringLiteral("NO"));
        QCOMPARE(found.value()->POSTAstatoMitLettera, QStringLiteral("Italia"));
        QVERIFY(!found.value()->SMSmittente.isNull());
        QVERIFY(found.value()->SMSmittente.isEmpty());

        // The lowest may sit in a later batch of ids.
        QList<qint64> many;
        for (qint64 i = 0; i < 700; ++i)
            many << second + 1000 + i;
        many << second;
        QCOMPARE(StoredMessageReader::lowest(*m_db, which, many).value()->id, second);

        found = StoredMessageReader::lowest(*m_db, which, {0, second + 99});
        QVERIFY(found);
        QVERIFY(!found.value());
    }

    void readFailureIsReported()
    {
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE MessaggiInviati RENAME TO Rinominata")));
        const auto found = StoredMessageReader::lowest(*m_db, MessageTable::Sent, {1});
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE Rinominata RENAME TO MessaggiInviati")));
        QVERIFY(!found);
        QVERIFY(found.error().contains(QLatin1String("MessaggiInviati")));
    }

    void contactsOfAReopenedMessageAcrossBatches()
    {
        Transaction tx(*m_db);
        QList<qint64> ids;
        for (int i = 0; i < 1200; ++i)
            ids << insertRow(*m_db, "Rubrica", {{"nome", QStringLiteral("N%1").arg(i)}, {"cognome", "C"},
                                                {"ragionesociale", i == 1100 ? QVariant("Beta") : QVariant()},
                                                {"numerocellulare", QStringLiteral("+39333%1").arg(i)},
                                                {"numerofax", QStringLiteral("+3902%1").arg(i)}});
        QVERIFY(tx.commit());
        ids << 999999;
        const auto found = ContactRepository(*m_db).recipientsOf(ids);
        QVERIFY2(found, qPrintable(found.error()));
        QCOMPARE(found.value().size(), 1200);
        const ContactRecipient &late = found.value().value(ids.at(1100));
        QCOMPARE(late.name.ragionesociale, QStringLiteral("Beta"));
        QCOMPARE(late.name.nome, QStringLiteral("N1100"));
        QCOMPARE(late.numerocellulare, QStringLiteral("+393331100"));
        QCOMPARE(late.numerofax, QStringLiteral("+39021100"));
        QVERIFY(!found.value().contains(999999));
    }

    // ---- Deletions ----

    void sentIdsAreDeletedInBatchesInOneTransaction()
    {
        Transaction tx(*m_db);
        QList<qint64> ids;
        for (int i = 0; i < 2100; ++i)
            ids << insertRow(*m_db, "MessaggiInviati", {{"tipomessaggio", "SMS"}});
        QVERIFY(tx.commit());
        const QList<qint64> chosen = ids.mid(0, 2000);
        int statements = 0;
        const auto deleted = MessageDeletion::deleteIds(*m_db, MessageTable::Sent, chosen,
                                                        [&statements](qsizetype) { ++statements; });
        QVERIFY2(deleted, qPrintable(deleted.error()));
        QCOMPARE(deleted.value(), qint64(2000));
        QCOMPARE(statements, 4);
        QCOMPARE(count("MessaggiInviati"), qint64(100));
    }

    void aRefusedRowKeepsEveryRow()
    {
        Transaction tx(*m_db);
        QList<qint64> ids;
        for (int i = 0; i < 2000; ++i)
            ids << insertRow(*m_db, "MessaggiInviati", {{"tipomessaggio", "SMS"}});
        QVERIFY(tx.commit());
        // One row of the third batch of 500.
        QVERIFY(m_db->exec(QStringLiteral("CREATE TEMP TRIGGER refuse_delete BEFORE DELETE ON MessaggiInviati "
                                          "WHEN OLD.ID = %1 BEGIN SELECT RAISE(ABORT, 'riga protetta'); END")
                               .arg(ids.at(1200))));
        const auto deleted = MessageDeletion::deleteIds(*m_db, MessageTable::Sent, ids);
        QVERIFY(!deleted);
        QVERIFY2(deleted.error().contains(QLatin1String("riga protetta")), qPrintable(deleted.error()));
        QCOMPARE(count("MessaggiInviati"), qint64(2000));
        QVERIFY(!MessageDeletion::deleteAll(*m_db, MessageTable::Sent));
        QCOMPARE(count("MessaggiInviati"), qint64(2000));
    }

    void deleteAllEmptiesOnlyItsTable()
    {
        insertRow(*m_db, "MessaggiInviati", {{"tipomessaggio", "SMS"}});
        insertRow(*m_db, "MessaggiDaInviare", {{"tipomessaggio", "SMS"}});
        insertRow(*m_db, "MessaggiDaInviare", {{"tipomessaggio", "FAX"}});
        const auto deleted = MessageDeletion::deleteAll(*m_db, MessageTable::Queue);
        QCOMPARE(deleted.value(), qint64(2));
        QCOMPARE(count("MessaggiDaInviare"), qint64(0));
        QCOMPARE(count("MessaggiInviati"), qint64(1));
    }
};

REVO_TEST_MAIN(ReopenTest)
#include "tst_reopen.moc"
