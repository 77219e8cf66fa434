/*
 * Checks how a stored message row, queued or archived, becomes the values that the SMS, fax and
 * letter pages show, and how such rows are read and deleted. Most tests build a QueuedMessage in
 * memory, pass it to MessageReopen and compare the returned fill with a table of expected texts.
 * The reading and deletion tests use a real SQLite file, opened once and shared by the whole run.
 * Since init() clears the message and contact tables before each run of a test, a test must insert
 * the rows it needs and may not count on what another left behind.
 */
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestRows.h"

#include "archive/MessageDeletion.h"
#include "archive/MessageReopen.h"
#include "archive/StoredRowReader.h"
#include "common/DateCodes.h"
#include "compose/ReopenedMessage.h"
#include "store/ContactRepository.h"
#include "store/Database.h"
#include "store/QueueRepository.h"

#include <QTemporaryDir>

// Lets StoredOrigin be used as a column type in the data tables below. The macro has to stand at
// global scope, ahead of the first addColumn or QFETCH that names the type.
Q_DECLARE_METATYPE(StoredOrigin)

namespace {

// "id|name|number" per recipient row, rows joined by ",".
QString rowsText(const QList<NumberRecipient> &rows)
{
    // Fields are joined even when empty, so a typed number gives "||+39111" and a single blank row
    // would give "||". An empty result therefore means no rows at all.
    QStringList out;
    for (const NumberRecipient &r : rows)
        out << r.id + QLatin1Char('|') + r.name + QLatin1Char('|') + r.number;
    return out.join(QLatin1Char(','));
}

// Gives the contact lookup for a case, keyed by the id that the IDUtente columns use. Any word
// other than "person" or "company" gives an empty map, which stands for a contact deleted since
// the message was stored.
QHash<qint64, Contact> contactsNamed(const QString &which)
{
    QHash<qint64, Contact> map;
    if (which != QLatin1String("person") && which != QLatin1String("company"))
        return map;
    Contact c;
    c.ID = 34;
    // A person keeps an empty company name, so the expected name is "Rossi Mario"; with the
    // company it becomes "Alfa Srl Rossi Mario".
    c.ragionesociale = which == QLatin1String("company") ? QStringLiteral("Alfa Srl") : QString();
    c.nome = QStringLiteral("Mario");
    c.cognome = QStringLiteral("Rossi");
    // The mobile and fax numbers differ from each other and from every stored number in the cases,
    // so a comparison shows which source was used.
    c.numerocellulare = QStringLiteral("+39333000034");
    c.numerofax = QStringLiteral("+39020000034");
    map.insert(34, c);
    return map;
}

// Smallest row that the SMS conversion accepts. Tests change one or two fields of it;
// deliveryDateAndHeading relies on the ID, which must come back as the text "7".
QueuedMessage smsRow()
{
    QueuedMessage m;
    m.ID = 7;
    m.tipomessaggio = QStringLiteral("SMS");
    m.SMSqualita = QStringLiteral("SMSFast");
    m.SMSdestinatario = QStringLiteral("+39111111111");
    return m;
}

// A fixed present time keeps the picker and box comparisons exact. It lies two days after the
// stored dates in the cases, so a result taken from the row can't be mistaken for one taken from
// the clock.
const QDateTime Now(QDate(2026, 12, 19), QTime(9, 15, 0));

} // namespace

// Qt Test runs the private slots as tests and calls X_data first to fill the table for X. Each
// QFETCH must name a column by its exact name and type, so a column and its fetch have to be
// changed together.
class ReopenTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir on purpose: members are destroyed in reverse order, so this handle on
    // the database is let go before the temporary directory that holds its file is removed.
    std::shared_ptr<Database> m_db;

    // The table name is joined into the statement because SQL can't bind an identifier, so pass
    // literals only. The result is used without a check, so the table must exist.
    qint64 count(const char *table)
    {
        return m_db->scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).value().toLongLong();
    }

private slots:
    void initTestCase() { m_db = createTestDatabase(m_dir.filePath(QStringLiteral("t.db"))); }

    // Runs before every test and again before every data row, not once per class.
    void init()
    {
        // The trigger must go before the tables are emptied. aRefusedRowKeepsEveryRow leaves both
        // the trigger and the row it protects, and that row would otherwise refuse to be deleted
        // here.
        QVERIFY(m_db->exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.refuse_delete")));
        QVERIFY(emptyTables(*m_db, {"MessaggiDaInviare", "MessaggiInviati", "Rubrica"}));
    }

    // ---- What an SMS or fax page shows ----

    void recipientRows_data()
    {
        // Ids and numbers are two lists separated by ";" and matched by position. A string literal
        // streamed into a row arrives as a QString, which is why the text columns are declared so.
        QTest::addColumn<QString>("idUtente");
        QTest::addColumn<QString>("numbers");
        QTest::addColumn<QString>("contacts");
        QTest::addColumn<QString>("rows");
        // Position 0 has id 0, so the typed number stays with no id or name. Position 1 has id 34,
        // which is found, so the contact's present number +39333000034 replaces the stored +39222.
        QTest::newRow("typed, then a contact with a new number") << "0;34"
                                                                 << "+39111;+39222"
                                                                 << "person"
                                                                 << "||+39111,34|Rossi Mario|+39333000034";
        // With 34 not found, the number stored at the same position is used, and the row loses its
        // id and name instead of being dropped.
        QTest::newRow("the contact deleted since") << "0;34"
                                                   << "+39111;+39222"
                                                   << "none"
                                                   << "||+39111,||+39222";
        QTest::newRow("a company comes first") << "34"
                                               << "+39222"
                                               << "company"
                                               << "34|Alfa Srl Rossi Mario|+39333000034";
        // An id that doesn't parse is handled like 0: the stored number is shown as if typed.
        QTest::newRow("an entry that is no number") << "x1"
                                                    << "+39111"
                                                    << "person"
                                                    << "||+39111";
        // The second id has neither a contact nor a number at its position, so two ids give one
        // row.
        QTest::newRow("an id with no stored number adds no row") << "0;0"
                                                                 << "+39111"
                                                                 << "none"
                                                                 << "||+39111";
        // Without ids the numbers alone decide the rows. "a;;b" splits into three entries and the
        // empty middle one is dropped, unlike attachment lists, which keep it.
        QTest::newRow("no ids: every stored number that is not empty") << ""
                                                                       << "a;;b"
                                                                       << "person"
                                                                       << "||a,||b";
        QTest::newRow("nothing stored") << ""
                                        << ""
                                        << "none"
                                        << "";
    }

    void recipientRows()
    {
        QFETCH(QString, idUtente);
        QFETCH(QString, numbers);
        QFETCH(QString, contacts);
        QFETCH(QString, rows);
        QueuedMessage m = smsRow();
        m.IDUtente = idUtente;
        m.SMSdestinatario = numbers;
        const auto fill = MessageReopen::sms(m, contactsNamed(contacts), StoredOrigin::Queue);
        // The conversion gives an empty result for a kind it doesn't take, so this check has to
        // come before the fill is dereferenced.
        QVERIFY(fill);
        QCOMPARE(rowsText(fill->recipients), rows);

        // A fax takes the contact's present fax number instead.
        m.tipomessaggio = QStringLiteral("FAX");
        m.FAXdestinatario = numbers;
        const auto fax = MessageReopen::fax(m, contactsNamed(contacts), StoredOrigin::Queue);
        QVERIFY(fax);
        // The same expected text serves both pages: only the contact's own number is swapped for
        // its fax number, and rows that show a stored number are unchanged by the replace.
        QCOMPARE(rowsText(fax->recipients),
                 QString(rows).replace(QStringLiteral("+39333000034"), QStringLiteral("+39020000034")));
    }

    void kindSelectorFollowsTheStoredQuality_data()
    {
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QString>("kindText");
        QTest::newRow("fast") << "SMSFast"
                              << "SMS Fast";
        QTest::newRow("normal") << "SMSNormal"
                                << "SMS Normal";
        QTest::newRow("notification") << "SMSNotification"
                                      << "SMS Notification (la notifica verrà spedita per posta elettronica)";
        // The stored quality is matched with its exact letter case. A value that matches none
        // gives an empty text, which leaves the selector as it is.
        QTest::newRow("other letter case leaves it") << "smsfast"
                                                     << "";
        QTest::newRow("empty leaves it") << ""
                                         << "";
    }

    void kindSelectorFollowsTheStoredQuality()
    {
        QFETCH(QString, quality);
        QFETCH(QString, kindText);
        QueuedMessage m = smsRow();
        m.SMSqualita = quality;
        QCOMPARE(MessageReopen::sms(m, {}, StoredOrigin::Queue)->kindText, kindText);
    }

    void storedAmpersandsComeBackOneLevel_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("escaped once") << "A&amp;B"
                                      << "A&B";
        // Shows that one level is undone and no more: "&amp;amp;" becomes "&amp;". Repeating the
        // replacement until nothing changed would give "&" and alter what the user typed.
        QTest::newRow("typed as &amp;") << "x &amp;amp; y"
                                        << "x &amp; y";
        QTest::newRow("plain") << "ciao"
                               << "ciao";
        QTest::newRow("a bare & stays") << "a & b"
                                        << "a & b";
    }

    void storedAmpersandsComeBackOneLevel()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QueuedMessage m = smsRow();
        m.SMSmittente = stored;
        m.SMSmessaggio = stored;
        const auto fill = MessageReopen::sms(m, {}, StoredOrigin::Archive);
        QCOMPARE(fill->sender, shown);
        QCOMPARE(fill->text, shown);
        // A letter's text loads as stored.
        m.tipomessaggio = QStringLiteral("NORMALE");
        // The letter fields get the same raw value as the SMS fields, so the two conversions are
        // compared on equal input: here "A&amp;B" must stay "A&amp;B".
        m.POSTATestoLettera = stored;
        m.POSTAmittenteLettera = stored;
        const auto letter = MessageReopen::letter(m, StoredOrigin::Archive);
        QCOMPARE(letter->letter.text, stored);
        QCOMPARE(letter->letter.sender.mittente, stored);
    }

    // ---- What the letter page shows ----

    void letterRecipients_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("idUtente");
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<QStringList>("rows"); // nome|cognome|ragionesociale|indirizzo|cap|stato|citta|provincia|id
        // Line breaks and indentation between the elements must not end up in the values. There is
        // no element for the state, yet each expected row has "Italia" in that place, so the
        // conversion supplies it. The denominazione element fills ragionesociale.
        const QString two = QStringLiteral(
            "<destinatari>\r\n   <destinatario>\r\n   <nome>Mario</nome>\r\n   <cognome>Rossi</cognome>\r\n"
            "   <denominazione></denominazione>\r\n   <indirizzo>Via Roma 1</indirizzo>\r\n   <cap>00100</cap>\r\n"
            "   <comune>Roma</comune>\r\n   <provincia>RM</provincia>\r\n   </destinatario>\r\n"
            "   <destinatario>\r\n   <nome>Anna</nome>\r\n   <cognome>Bianchi</cognome>\r\n"
            "   <denominazione>Beta Spa</denominazione>\r\n   <indirizzo>Corso Italia 2</indirizzo>\r\n"
            "   <cap>20100</cap>\r\n   <comune>Milano</comune>\r\n   <provincia>MI</provincia>\r\n"
            "   </destinatario>\r\n</destinatari>");
        // Ids are matched to recipients by position, and the 0 of a typed recipient is kept as
        // "0". The SMS and fax rows show an empty id in that case.
        QTest::newRow("two recipients, a contact and a typed one")
            << two << "12;0" << false
            << QStringList{"Mario|Rossi||Via Roma 1|00100|Italia|Roma|RM|12",
                           "Anna|Bianchi|Beta Spa|Corso Italia 2|20100|Italia|Milano|MI|0"};
        // The second recipient has no id at its position. It is still listed, with an empty id at
        // the end of the row.
        QTest::newRow("fewer ids than recipients")
            << two << "12" << false
            << QStringList{"Mario|Rossi||Via Roma 1|00100|Italia|Roma|RM|12",
                           "Anna|Bianchi|Beta Spa|Corso Italia 2|20100|Italia|Milano|MI|"};
        // Children are found by element name, not by order. The unknown one is ignored and the
        // missing ones stay empty, which gives the run of bars between "Ugo" and "Italia".
        QTest::newRow("children reordered, missing or extra")
            << "<destinatari><destinatario><provincia>TO</provincia><extra>x</extra><nome>Ugo</nome>"
               "<comune>Torino</comune></destinatario></destinatari>"
            << "" << false << QStringList{"Ugo|||||Italia|Torino|TO|"};
        QTest::newRow("entities") << "<destinatari><destinatario><denominazione>A &amp; B &lt;srl&gt;</denominazione>"
                                     "<nome>&#232;</nome></destinatario></destinatari>"
                                  << "5" << false << QStringList{"è||A & B <srl>|||Italia|||5"};
        // The 300 characters must come back in full, so no length limit may cut an address.
        QTest::newRow("a value over 255 characters")
            << QStringLiteral("<destinatari><destinatario><indirizzo>%1</indirizzo></destinatario></destinatari>")
                   .arg(QString(300, QLatin1Char('v')))
            << "" << false << QStringList{QStringLiteral("|||%1||Italia|||").arg(QString(300, QLatin1Char('v')))};
        // An empty text means a letter without recipients, which is a valid state and must not
        // raise the unreadable flag.
        QTest::newRow("no recipients stored") << ""
                                              << "" << false << QStringList{};
        // Text that isn't well-formed sets the flag and gives no recipients at all, even though an
        // id is stored.
        QTest::newRow("malformed") << "<destinatari><destinatario><nome>A<B</nome></destinatario></destinatari>"
                                   << "1" << true << QStringList{};
        // The entity is declared and the text is well-formed, so it is the document type itself
        // that makes the list count as unreadable.
        QTest::newRow("a document type") << "<!DOCTYPE destinatari [<!ENTITY x \"y\">]><destinatari><destinatario>"
                                            "<nome>&x;</nome></destinatario></destinatari>"
                                         << "1" << true << QStringList{};
        // Well-formed XML is not enough: the root has to be destinatari.
        QTest::newRow("another root") << "<altro><destinatario><nome>A</nome></destinatario></altro>"
                                      << "" << true << QStringList{};
    }

    void letterRecipients()
    {
        QFETCH(QString, xml);
        QFETCH(QString, idUtente);
        QFETCH(bool, unreadable);
        QFETCH(QStringList, rows);
        QueuedMessage m;
        m.ID = 9;
        m.tipomessaggio = QStringLiteral("RACCOMANDATA");
        m.POSTAxmlDestinatari = xml;
        m.IDUtente = idUtente;
        m.POSTATestoLettera = QStringLiteral("Egregio");
        const auto fill = MessageReopen::letter(m, StoredOrigin::Queue);
        QVERIFY(fill);
        QCOMPARE(fill->recipientsUnreadable, unreadable);
        QStringList got;
        // The order of the fields here must stay the same as in the comment on the "rows" column,
        // since the comparison is made on the joined text.
        for (const PostalRecipient &r : fill->letter.recipients)
            got << QStringList{r.nome,  r.cognome, r.ragionesociale, r.indirizzo, r.cap,
                               r.stato, r.citta,   r.provincia,      r.id}
                       .join(QLatin1Char('|'));
        QCOMPARE(got, rows);
        // The rest of the letter loads whatever its recipients.
        QCOMPARE(fill->letter.text, QStringLiteral("Egregio"));
        QCOMPARE(fill->letter.ref.id, QStringLiteral("9"));
    }

    void letterOptionsAndKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("colori");
        QTest::addColumn<QString>("fronteRetro");
        QTest::addColumn<QString>("kindText");
        QTest::addColumn<bool>("colour");
        QTest::addColumn<bool>("bothSides");
        // Only the exact text "NO" switches an option off. "SI", an empty value and "no" in lower
        // case all leave it on, as the rows below show.
        QTest::newRow("NO and SI") << "NORMALE"
                                   << "NO"
                                   << "SI"
                                   << "Normale" << false << true;
        QTest::newRow("SI and NO") << "PRIORITARIA"
                                   << "SI"
                                   << "NO"
                                   << "Posta Prioritaria" << true << false;
        QTest::newRow("both empty") << "RACCOMANDATA"
                                    << ""
                                    << ""
                                    << "Raccomandata" << true << true;
        QTest::newRow("lower-case no is not NO") << "RACCOMANDATAAR"
                                                 << "no"
                                                 << "NO"
                                                 << "Raccomandata A.R." << true << false;
    }

    void letterOptionsAndKinds()
    {
        QFETCH(QString, kind);
        QFETCH(QString, colori);
        QFETCH(QString, fronteRetro);
        QFETCH(QString, kindText);
        QFETCH(bool, colour);
        QFETCH(bool, bothSides);
        QueuedMessage m;
        m.tipomessaggio = kind;
        m.POSTAcolori = colori;
        m.POSTAfronteRetro = fronteRetro;
        // Three entries with an empty one in the middle; the list must come back with all three,
        // in the same order.
        m.POSTAFileNamesStr = QStringLiteral("/a.pdf;;/b.pdf");
        m.POSTAmittenteLettera = QStringLiteral("Calvento");
        m.POSTAindirizzoMitLettera = QStringLiteral("Via Po 3");
        m.POSTAcapMitLettera = QStringLiteral("10100");
        m.POSTAcittaMitLettera = QStringLiteral("Torino");
        m.POSTAprovinciaMitLettera = QStringLiteral("TO");
        m.POSTAstatoMitLettera = QStringLiteral("Italia");
        const auto fill = MessageReopen::letter(m, StoredOrigin::Archive);
        QVERIFY(fill);
        QCOMPARE(fill->letter.kindText, kindText);
        QCOMPARE(fill->letter.colour, colour);
        QCOMPARE(fill->letter.bothSides, bothSides);
        // The parentheses around the braced list are needed: QCOMPARE is a macro, and without them
        // the commas inside the braces would be read as separators of its arguments.
        QCOMPARE(fill->letter.attachments, (QStringList{"/a.pdf", "", "/b.pdf"}));
        QCOMPARE(fill->letter.sender, (LetterSender{"Calvento", "Via Po 3", "10100", "Torino", "TO", "Italia"}));
        QCOMPARE(fill->letter.ref.origin, StoredOrigin::Archive);
    }

    // Covers two behaviours. A queued row is edited, so the box repeats the stored text and the
    // picker follows it when it can be read. An archived row is sent again, so box and picker show
    // the present time and the old date moves into the heading.
    void deliveryDateAndHeading_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<StoredOrigin>("from");
        QTest::addColumn<bool>("letter");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QDateTime>("picker");
        QTest::addColumn<QString>("heading");
        const QString nowText = DeliveryTimeText(Now);
        const QDateTime stored(QDate(2026, 12, 17), QTime(10, 30, 0));
        const QDateTime midnight(QDate(2026, 12, 17), QTime(0, 0));
        const QString sms = QStringLiteral("Data Spedizione");
        const QString letter = QStringLiteral("Data spedizione/elaborazione");
        QTest::newRow("edit: date and time")
            << "17/12/2026 10:30:00" << StoredOrigin::Queue << false << "17/12/2026 10:30:00" << stored << sms;
        // A date without a time is accepted and puts the picker at midnight, while the box keeps
        // the short text.
        QTest::newRow("edit: date alone")
            << "17/12/2026" << StoredOrigin::Queue << false << "17/12/2026" << midnight << sms;
        QTest::newRow("edit: empty") << "" << StoredOrigin::Queue << false << "" << Now << sms;
        // Text that can't be read as a date stays in the box, so the user sees what was stored;
        // only the picker falls back to the present time.
        QTest::newRow("edit: garbage") << "domani" << StoredOrigin::Queue << false << "domani" << Now << sms;
        QTest::newRow("edit: letter") << "17/12/2026 10:30:00" << StoredOrigin::Queue << true << "17/12/2026 10:30:00"
                                      << stored << letter;
        // The stored text is split at its space: "17/12/2026" follows "Già inviato il" and
        // "10:30:00" follows "alle ore". With a date alone the second phrase is left out.
        QTest::newRow("resend: date and time")
            << "17/12/2026 10:30:00" << StoredOrigin::Archive << false << nowText << Now
            << "Data spedizione (Già inviato il 17/12/2026 alle ore 10:30:00)";
        QTest::newRow("resend: date alone") << "17/12/2026" << StoredOrigin::Archive << false << nowText << Now
                                            << "Data spedizione (Già inviato il 17/12/2026)";
        // With no stored date there is nothing to quote, so the plain caption is used and not the
        // one that leads into the brackets.
        QTest::newRow("resend: empty") << "" << StoredOrigin::Archive << false << nowText << Now << sms;
        // The heading quotes the stored text without checking that it is a date.
        QTest::newRow("resend: garbage") << "domani" << StoredOrigin::Archive << false << nowText << Now
                                         << "Data spedizione (Già inviato il domani)";
        QTest::newRow("resend: parts after the second are not shown")
            << "17/12/2026 10:30:00 CET" << StoredOrigin::Archive << false << nowText << Now
            << "Data spedizione (Già inviato il 17/12/2026 alle ore 10:30:00)";
        // No space stands before the bracket, because the letter's caption for a resend has none
        // at its end, whereas the SMS one does.
        QTest::newRow("resend letter: date and time")
            << "17/12/2026 10:30:00" << StoredOrigin::Archive << true << nowText << Now
            << "Data spedizione/elaborazione(Già inviato il 17/12/2026 alle ore 10:30:00)";
        QTest::newRow("resend letter: date alone") << "17/12/2026" << StoredOrigin::Archive << true << nowText << Now
                                                   << "Data spedizione/elaborazione(Già inviato il 17/12/2026)";
        QTest::newRow("resend letter: empty") << "" << StoredOrigin::Archive << true << nowText << Now << letter;
    }

    // reopenedDelivery takes two captions: the first is the plain heading and the second is the
    // text placed before "(Già inviato". They differ for an SMS in letter case and in the final
    // space, so they can't be merged.
    void deliveryDateAndHeading()
    {
        QFETCH(QString, stored);
        QFETCH(StoredOrigin, from);
        QFETCH(bool, letter);
        QFETCH(QString, box);
        QFETCH(QDateTime, picker);
        QFETCH(QString, heading);
        // The captions the pages give.
        const DeliveryFill fill = reopenedDelivery({QStringLiteral("7"), from, stored},
                                                   letter ? QStringLiteral("Data spedizione/elaborazione")
                                                          : QStringLiteral("Data Spedizione"),
                                                   letter ? QStringLiteral("Data spedizione/elaborazione")
                                                          : QStringLiteral("Data spedizione "),
                                                   Now);
        QCOMPARE(fill.boxText, box);
        QCOMPARE(fill.pickerTime, picker);
        QCOMPARE(fill.heading, heading);
        // The reference inside the fill must carry id, origin and stored date unchanged, even for
        // "domani", because these are the values that reopenedDelivery works from.
        QueuedMessage m = smsRow();
        m.DeliveryTime = stored;
        const auto sms = MessageReopen::sms(m, {}, from);
        QCOMPARE(sms->ref.deliveryTime, stored);
        QCOMPARE(sms->ref.id, QStringLiteral("7"));
        QCOMPARE(sms->ref.origin, from);
    }

    void faxAttachments_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("two paths") << "/doc/a.pdf;/doc/b.tif" << QStringList{"/doc/a.pdf", "/doc/b.tif"};
        // A plain split of an empty text would give one empty entry; the expected result is no
        // entry, so the empty case needs its own handling.
        QTest::newRow("none") << "" << QStringList{};
        QTest::newRow("an empty entry stays") << "a;;b" << QStringList{"a", "", "b"};
    }

    void faxAttachments()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, rows);
        QueuedMessage m;
        m.ID = 3;
        m.tipomessaggio = QStringLiteral("FAX");
        m.FAXelencofiles = stored;
        const auto fill = MessageReopen::fax(m, {}, StoredOrigin::Queue);
        QVERIFY(fill);
        QCOMPARE(fill->attachments, rows);
        QCOMPARE(fill->attachments.size(), rows.size());
    }

    void kindsThatNoPageTakes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("page");
        QTest::newRow("SMS") << "SMS"
                             << "SMS";
        QTest::newRow("FAX") << "FAX"
                             << "FAX";
        for (const char *letter : {"NORMALE", "PRIORITARIA", "RACCOMANDATA", "RACCOMANDATAAR"})
            QTest::newRow(letter) << letter << "POSTA";
        // A kind that belongs to no page gives an empty key. The match is on exact letter case, so
        // "sms" is refused like "VOCE".
        QTest::newRow("voice") << "VOCE"
                               << "";
        QTest::newRow("lower case") << "sms"
                                    << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void kindsThatNoPageTakes()
    {
        QFETCH(QString, kind);
        QFETCH(QString, page);
        QCOMPARE(MessageReopen::pageKey(kind), page);
        QueuedMessage m = smsRow();
        m.tipomessaggio = kind;
        // Each conversion must agree with pageKey: it gives a fill only for its own kind and an
        // empty result for the others. The bool() conversion is written out because QCOMPARE needs
        // two operands of the same type.
        QCOMPARE(bool(MessageReopen::sms(m, {}, StoredOrigin::Queue)), page == QLatin1String("SMS"));
        QCOMPARE(bool(MessageReopen::fax(m, {}, StoredOrigin::Queue)), page == QLatin1String("FAX"));
    }

    // ---- Which queued row a send rewrites ----

    void rowToRewrite_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<StoredOrigin>("from");
        QTest::addColumn<bool>("resending");
        QTest::addColumn<qint64>("row"); // 0: none, -1: refused
        // Only this combination names a row to rewrite: a numeric label, from the queue, while not
        // resending. The qint64 casts are needed because Qt Test checks a streamed value against
        // the type of its column.
        QTest::newRow("queued, edited") << "5" << StoredOrigin::Queue << false << qint64(5);
        QTest::newRow("queued, while resending") << "5" << StoredOrigin::Queue << true << qint64(0);
        QTest::newRow("archived, resend question answered") << "5" << StoredOrigin::Archive << true << qint64(0);
        // The origin decides by itself here. Although the resend flag is off again, label 5
        // belongs to the archive, and using it would overwrite an unrelated queued row with the
        // same number.
        QTest::newRow("archived, navigation item clicked since") << "5" << StoredOrigin::Archive << false << qint64(0);
        QTest::newRow("new message") << "" << StoredOrigin::Queue << false << qint64(0);
        // A queue label that can't be read is an error, not "no row"; otherwise the edit would be
        // stored as a second message beside the original.
        QTest::newRow("queue label that is no number") << "x" << StoredOrigin::Queue << false << qint64(-1);
    }

    void rowToRewrite()
    {
        QFETCH(QString, label);
        QFETCH(StoredOrigin, from);
        QFETCH(bool, resending);
        QFETCH(qint64, row);
        // The leading :: is required, since this test has the same name as the free function and
        // would hide it.
        const auto r = ::rowToRewrite(label, from, resending);
        if (row < 0) {
            QVERIFY(!r);
            QCOMPARE(r.error(), QueueRepository::missingRowText());
            return;
        }
        QVERIFY(r);
        // An empty optional is turned into 0 to match the table, where 0 stands for no row to
        // rewrite.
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
        const MessageTable which
            = table == QLatin1String("MessaggiDaInviare") ? MessageTable::Queue : MessageTable::Sent;
        // Inserted first, so it gets the lower ID of the two; the comparisons below depend on that
        // order.
        const qint64 first = insertRow(*m_db, table,
                                       {{"tipomessaggio", "SMS"},
                                        {"SMSmittente", "Primo"},
                                        {"DeliveryTime", "17/12/2026 10:30:00"},
                                        {"IDUtente", "0"}});
        const qint64 second = insertRow(*m_db, table,
                                        {{"tipomessaggio", "NORMALE"},
                                         {"POSTAcolori", "NO"},
                                         {"POSTAstatoMitLettera", "Italia"},
                                         {"SMSmittente", QVariant()}});
        // The ids are passed out of order and include 0, which matches no row. The reader must
        // pick by ID and not by place in the list.
        auto found = StoredRowReader::lowest(*m_db, which, {second, 0, first});
        QVERIFY2(found, qPrintable(found.error()));
        QVERIFY(found.value());
        QCOMPARE(found.value()->ID, first);
        QCOMPARE(found.value()->SMSmittente, QStringLiteral("Primo"));
        QCOMPARE(found.value()->DeliveryTime, QStringLiteral("17/12/2026 10:30:00"));

        found = StoredRowReader::lowest(*m_db, which, {second});
        QCOMPARE(found.value()->tipomessaggio, QStringLiteral("NORMALE"));
        QCOMPARE(found.value()->POSTAcolori, QStringLiteral("NO"));
        QCOMPARE(found.value()->POSTAstatoMitLettera, QStringLiteral("Italia"));
        // A NULL column has to be read as an empty text that is not null. The two checks are
        // separate because QString treats null and empty as equal when compared.
        QVERIFY(!found.value()->SMSmittente.isNull());
        QVERIFY(found.value()->SMSmittente.isEmpty());

        // The lowest may sit in a later batch of ids.
        QList<qint64> many;
        // These 700 ids all lie above the existing rows and match nothing, so a search that gave
        // up after a first batch without a hit would miss the id added at the end.
        for (qint64 i = 0; i < 700; ++i)
            many << second + 1000 + i;
        many << second;
        QCOMPARE(StoredRowReader::lowest(*m_db, which, many).value()->ID, second);

        // Finding nothing is a success with an empty value, which callers can tell apart from a
        // failed read.
        found = StoredRowReader::lowest(*m_db, which, {0, second + 99});
        QVERIFY(found);
        QVERIFY(!found.value());
    }

    void readFailureIsReported()
    {
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE MessaggiInviati RENAME TO Rinominata")));
        const auto found = StoredRowReader::lowest(*m_db, MessageTable::Sent, {1});
        // The name is restored before anything is checked. A failing QVERIFY returns at once, and
        // the tests that follow would then run without this table.
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE Rinominata RENAME TO MessaggiInviati")));
        QVERIFY(!found);
        QVERIFY(found.error().contains(QLatin1String("MessaggiInviati")));
    }

    void contactsOfAReopenedMessageAcrossBatches()
    {
        // One transaction around the 1200 inserts avoids a separate commit for each row.
        Transaction tx(*m_db);
        QList<qint64> ids;
        for (int i = 0; i < 1200; ++i)
            ids << insertRow(*m_db, "Rubrica",
                             {{"nome", QStringLiteral("N%1").arg(i)},
                              {"cognome", "C"},
                              {"ragionesociale", i == 1100 ? QVariant("Beta") : QVariant()},
                              {"numerocellulare", QStringLiteral("+39333%1").arg(i)},
                              {"numerofax", QStringLiteral("+3902%1").arg(i)}});
        QVERIFY(tx.commit());
        // An id with no contact must be left out of the result, not reported as an error: 1201 ids
        // go in and 1200 contacts come back.
        ids << 999999;
        const auto found = ContactRepository(*m_db).recipientsOf(ids);
        QVERIFY2(found, qPrintable(found.error()));
        QCOMPARE(found.value().size(), 1200);
        // Row 1100 is far enough along to test a later batch, and is the only one with a company
        // name. For a missing key value() returns a default Contact, so the field checks below
        // would fail as well.
        const Contact late = found.value().value(ids.at(1100));
        QCOMPARE(late.ragionesociale, QStringLiteral("Beta"));
        QCOMPARE(late.nome, QStringLiteral("N1100"));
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
        // Leaves 100 of the 2100 rows unchosen, to show that only the listed ids are deleted.
        const QList<qint64> chosen = ids.mid(0, 2000);
        int statements = 0;
        const auto deleted
            = MessageDeletion::deleteIds(*m_db, MessageTable::Sent, chosen, [&statements](qsizetype) { ++statements; });
        QVERIFY2(deleted, qPrintable(deleted.error()));
        QCOMPARE(deleted.value(), qint64(2000));
        // The callback runs once per statement, and 2000 ids in batches of 500 make 4.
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
        // Index 1200 falls in the third batch, which covers 1000 to 1499. By then two batches,
        // 1000 rows, have been deleted inside the transaction, so the full count of 2000 below
        // proves that they were rolled back.
        const auto deleted = MessageDeletion::deleteIds(*m_db, MessageTable::Sent, ids);
        QVERIFY(!deleted);
        QVERIFY2(deleted.error().contains(QLatin1String("riga protetta")), qPrintable(deleted.error()));
        QCOMPARE(count("MessaggiInviati"), qint64(2000));
        // The trigger fires for each row, so deleting the whole table meets the same protected
        // row. It must fail too and leave all rows in place.
        QVERIFY(!MessageDeletion::deleteAll(*m_db, MessageTable::Sent));
        QCOMPARE(count("MessaggiInviati"), qint64(2000));
    }

    void deleteAllEmptiesOnlyItsTable()
    {
        insertRow(*m_db, "MessaggiInviati", {{"tipomessaggio", "SMS"}});
        insertRow(*m_db, "MessaggiDaInviare", {{"tipomessaggio", "SMS"}});
        insertRow(*m_db, "MessaggiDaInviare", {{"tipomessaggio", "FAX"}});
        const auto deleted = MessageDeletion::deleteAll(*m_db, MessageTable::Queue);
        // The returned number is the count of rows removed from the queue, here 2; the row in the
        // archive is not part of it.
        QCOMPARE(deleted.value(), qint64(2));
        QCOMPARE(count("MessaggiDaInviare"), qint64(0));
        QCOMPARE(count("MessaggiInviati"), qint64(1));
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a source file
// needs its generated code in the same translation unit.
REVO_TEST_MAIN(ReopenTest)
#include "tst_reopen.moc"
