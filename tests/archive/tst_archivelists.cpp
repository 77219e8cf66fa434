/*
 * Checks how archived and queued messages are turned into a grouped grid: headings, cell texts,
 * colours, recipients, search and paging. Small helpers write rows into a database made for the
 * running test, then the tests read them back through MessageListing, MessageWindow or
 * ArchiveRepository and compare ids, texts and order. The list that MessageListing builds in one
 * go serves as the reference for MessageWindow, which must give the same rows whatever order they
 * are asked for. MessageListModel is fed from either source and is checked by cell and role. Rows
 * have to be inserted before a listing or window is opened, and their insertion order matters to
 * the expected results.
 */
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestRows.h"

#include "archive/MessageListModel.h"
#include "archive/MessageListing.h"
#include "archive/MessageRows.h"
#include "archive/MessageWindow.h"
#include "archive/SentSearchClause.h"
#include "common/GridRoles.h"
#include "store/ArchiveRepository.h"
#include "store/Database.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QSet>
#include <QTemporaryDir>

namespace {

qint64 insert(Database &db, const QString &table, const Values &values) { return insertRow(db, table, values); }

// The parameters are QVariant so that a test can pass QVariant() for a column without a value, as
// the tests for persons without a company do.
qint64 contact(Database &db, const QVariant &ragionesociale, const QVariant &nome, const QVariant &cognome)
{
    return insert(db, QStringLiteral("Rubrica"),
                  {{QStringLiteral("ragionesociale"), ragionesociale},
                   {QStringLiteral("nome"), nome},
                   {QStringLiteral("cognome"), cognome}});
}

// Returns the value of insertRow, which the tests compare with message ids. With the default date,
// several messages share one dtinvio, so their order within a kind has to come from the order of
// insertion.
qint64 sent(Database &db, const QString &kind, Values more = {})
{
    more.insert(QStringLiteral("tipomessaggio"), kind);
    // Defaults fill in absent keys only. A caller that passes an empty risultato therefore keeps
    // the empty text and does not get "OK", which the "empty" case of the red result test depends
    // on.
    if (!more.contains(QStringLiteral("dtinvio")))
        more.insert(QStringLiteral("dtinvio"), QStringLiteral("2024/3/5 10:00:00"));
    if (!more.contains(QStringLiteral("risultato")))
        more.insert(QStringLiteral("risultato"), QStringLiteral("OK"));
    return insert(db, QStringLiteral("MessaggiInviati"), more);
}

// A heading row carries its label in tipomessaggio, the same field in which a message row has the
// text of its first visible column. The kind has to be tested first, or message texts would mix
// with the labels.
QStringList headings(const QList<MessageRow> &rows)
{
    QStringList out;
    for (const MessageRow &r : rows) {
        if (r.kind == MessageRow::GroupHeader)
            out << r.tipomessaggio;
    }
    return out;
}

// Flattens a row into one string, so a single QCOMPARE covers the eight fields and a mismatch
// prints both rows in full. A field added to MessageRow is not compared by the window tests until
// it is added here. The five texts go in through one arg() call, which fills %3 to %7 in a single
// pass.
QString shown(const MessageRow &r)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(int(r.kind))
        .arg(r.id)
        .arg(r.tipomessaggio, r.data, r.destinatari, r.testo, r.risultato)
        .arg(r.failed);
}

// Every kind of run a window must place by its counts: more rows of a kind
// than a few blocks, the letter kinds under one heading, kinds no row of the
// sent list shows (their rows blank on the queue), values that differ only
// in case and so sort together, a NULL kind, names of contacts.
void fillMixedList(Database &db, const QString &table)
{
    // The queue table gets neither dtinvio nor risultato; those two are filled for MessaggiInviati
    // alone.
    const bool sentTable = table == QLatin1String("MessaggiInviati");
    const qint64 c1 = insertRow(db, QStringLiteral("Rubrica"), {{"nome", "Mario"}, {"cognome", "Rossi"}});
    const qint64 c2 = insertRow(db, QStringLiteral("Rubrica"), {{"ragionesociale", "Alfa Srl"}, {"nome", "Luca"}});
    // Fourteen kinds that repeat in a cycle. "SMS", "sms" and "Sms", like "EMAIL" and "email", are
    // the values differing only in case, so rows of different spelling end up interleaved in one
    // sorted run.
    const QStringList kinds{"SMS",  "FAX",         "NORMALE", "SMS", "RACCOMANDATAAR", "sms",   "EMAIL",
                            "VOCE", "PRIORITARIA", "SMS",     "Sms", "email",          "EMAIL", "FAX"};
    for (int i = 0; i < 400; ++i) {
        // The first 300 rows run through the cycle and the last 100 are all "SMS", which gives one
        // kind a much longer run than the others. Rows 17 and 201 lose their kind: 17 % 14 = 3
        // would have been "SMS" and 201 % 14 = 5 "sms".
        const QString kind = i < 300 ? kinds.at(i % kinds.size()) : QStringLiteral("SMS");
        // IDUtente rotates through three recipient cases: i = 0 names both contacts, i = 1 starts
        // with a 0 so the typed number is shown before the second contact, and i = 2 has no ids at
        // all. The number or file name in each text contains i, so a row filled from the wrong
        // record shows up in the comparison.
        Values v{{"tipomessaggio", i == 17 || i == 201 ? QVariant() : QVariant(kind)},
                 {"IDUtente", i % 3 == 0   ? QVariant(QStringLiteral("%1;%2").arg(c1).arg(c2))
                              : i % 3 == 1 ? QVariant(QStringLiteral("0;%1").arg(c2))
                                           : QVariant()},
                 {"SMSqualita", "SMSNormal"},
                 {"SMSdestinatario", QStringLiteral("+39333%1").arg(i)},
                 {"SMSmessaggio", QStringLiteral("testo %1\nriga").arg(i)},
                 {"FAXdestinatario", QStringLiteral("+3902%1").arg(i)},
                 {"FAXelencofiles", QStringLiteral("/doc%1.pdf").arg(i)},
                 {"PHONEDestinatario", QStringLiteral("+3906%1").arg(i)},
                 {"PHONEElencofiles", QStringLiteral("/voce%1.wav").arg(i)},
                 {"POSTATestoLettera", QStringLiteral("lettera %1").arg(i)}};
        if (sentTable) {
            // Month and day are written without leading zeros, as in the other tests: i = 13 gives
            // "2024/2/14 10:00:00". Compared as text, such dates do not follow the calendar, since
            // "2024/10/" sorts before "2024/2/".
            v.insert("dtinvio", QStringLiteral("2024/%1/%2 10:00:00").arg(1 + i % 12).arg(1 + i % 28));
            // Every fifth row, starting with i = 0, is a failed one.
            v.insert("risultato", i % 5 ? QStringLiteral("OK") : QStringLiteral("KO - 005"));
        }
        insertRow(db, table, v);
    }
}

// Headings and Blank rows are left out, so a message of an unknown kind does not appear in this
// list even where it takes up a row.
QList<qint64> messageIds(const QList<MessageRow> &rows)
{
    QList<qint64> out;
    for (const MessageRow &r : rows) {
        if (r.kind == MessageRow::Message)
            out << r.id;
    }
    return out;
}
} // namespace

// Qt Test runs each private slot as a test and uses the slot of the same name ending in _data as
// its table, calling the test once per table row. The two names must stay paired: a renamed test
// without its _data slot would have no columns for QFETCH to read.
class ArchiveListsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Number of databases created so far. It goes into the file name, so tests and table rows that
    // share the one object and directory do not see each other's messages.
    int m_count = 0;

    // The first call makes db1.mdb, the next db2.mdb. The result is a shared_ptr because
    // MessageWindow takes the pointer itself, while MessageListing and ArchiveRepository are given
    // the dereferenced database. The files go away with m_dir when the test object is destroyed.
    std::shared_ptr<Database> freshDatabase()
    {
        return createTestDatabase(m_dir.filePath(QStringLiteral("db%1.mdb").arg(++m_count)));
    }

private slots:
    // Four letter kinds fold into "POSTA" on both grids, and only "VOCE" has a label that depends
    // on the grid. The match is exact in case: "normale" is no letter here and comes back
    // unchanged, just like the unknown "EMAIL".
    void kindLabelsDifferOnlyForVoice_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("sentLabel");
        QTest::addColumn<QString>("queueLabel");
        QTest::newRow("normale") << "NORMALE"
                                 << "POSTA"
                                 << "POSTA";
        QTest::newRow("prioritaria") << "PRIORITARIA"
                                     << "POSTA"
                                     << "POSTA";
        QTest::newRow("raccomandata") << "RACCOMANDATA"
                                      << "POSTA"
                                      << "POSTA";
        QTest::newRow("raccomandataar") << "RACCOMANDATAAR"
                                        << "POSTA"
                                        << "POSTA";
        QTest::newRow("voce") << "VOCE"
                              << "MESSAGGI VOCALI"
                              << "VOCE";
        QTest::newRow("sms") << "SMS"
                             << "SMS"
                             << "SMS";
        QTest::newRow("fax") << "FAX"
                             << "FAX"
                             << "FAX";
        QTest::newRow("lower case is another kind") << "normale"
                                                    << "normale"
                                                    << "normale";
        QTest::newRow("unknown") << "EMAIL"
                                 << "EMAIL"
                                 << "EMAIL";
    }
    void kindLabelsDifferOnlyForVoice()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, sentLabel);
        QFETCH(QString, queueLabel);
        QCOMPARE(MessageRows::kindLabel(tipo, MessageGrid::Sent), sentLabel);
        QCOMPARE(MessageRows::kindLabel(tipo, MessageGrid::Queue), queueLabel);
    }

    // The blank itself is part of the result: "2009/3/5 14:03:22" gives the nine characters
    // "2009/3/5 ". A text without any blank gives an empty string, not the whole text, so a date
    // stored without a time shows as nothing.
    void datePartKeepsTextUpToTheFirstBlank_data()
    {
        QTest::addColumn<QString>("dtinvio");
        QTest::addColumn<QString>("shown");
        QTest::newRow("time") << "2009/3/5 14:03:22"
                              << "2009/3/5 ";
        QTest::newRow("no blank") << "2009/3/5"
                                  << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void datePartKeepsTextUpToTheFirstBlank()
    {
        QFETCH(QString, dtinvio);
        QFETCH(QString, shown);
        QCOMPARE(MessageRows::datePart(dtinvio), shown);
    }

    // Groups are ordered by the stored kind, not by the label shown. "MESSAGGI VOCALI" would come
    // before "POSTA" by its label, but stands last because it is stored as "VOCE".
    void sentListGroupsKindsInTextOrder()
    {
        auto db = freshDatabase();
        sent(*db, QStringLiteral("SMS"));
        sent(*db, QStringLiteral("VOCE"));
        sent(*db, QStringLiteral("RACCOMANDATA"));
        sent(*db, QStringLiteral("FAX"));
        sent(*db, QStringLiteral("NORMALE"));
        sent(*db, QStringLiteral("EMAIL"));
        auto rows = MessageListing::sent(*db);
        QVERIFY2(rows, qPrintable(rows.error()));
        // The two letters share one heading; an unknown kind gets a heading only.
        QCOMPARE(headings(rows.value()), (QStringList{"EMAIL", "FAX", "POSTA", "SMS", "MESSAGGI VOCALI"}));
        // Six messages are stored but the list has ten rows: five headings and five messages,
        // since "EMAIL" adds a heading and no row of its own. That is why row 0 and row 1 are both
        // headings, the second one being "FAX".
        QCOMPARE(rows.value().size(), 5 + 5);
        QCOMPARE(rows.value().at(0).kind, MessageRow::GroupHeader);
        QCOMPARE(rows.value().at(1).kind, MessageRow::GroupHeader);
        QCOMPARE(rows.value().at(1).data, QStringLiteral("Data"));
        // Inside "POSTA" the letters come by their kind.
        QCOMPARE(rows.value().at(4).tipomessaggio, QStringLiteral("NORMALE"));
        QCOMPARE(rows.value().at(5).tipomessaggio, QStringLiteral("RACCOMANDATA"));
    }

    // Within a kind the queue lists the oldest message first, the reverse of the sent list. The
    // second SMS is inserted after the voice message to show that grouping by kind comes before
    // the queueing order.
    void queueListGroupsVoiceAsVoceAndKeepsQueueingOrder()
    {
        auto db = freshDatabase();
        const qint64 sms1
            = insert(*db, QStringLiteral("MessaggiDaInviare"), {{"tipomessaggio", "SMS"}, {"SMSmessaggio", "primo"}});
        const qint64 voice = insert(*db, QStringLiteral("MessaggiDaInviare"), {{"tipomessaggio", "VOCE"}});
        const qint64 sms2
            = insert(*db, QStringLiteral("MessaggiDaInviare"), {{"tipomessaggio", "SMS"}, {"SMSmessaggio", "secondo"}});
        insert(*db, QStringLiteral("MessaggiDaInviare"), {{"tipomessaggio", "ALTRO"}});
        auto rows = MessageListing::queue(*db);
        QVERIFY2(rows, qPrintable(rows.error()));
        QCOMPARE(headings(rows.value()), (QStringList{"ALTRO", "SMS", "VOCE"}));
        // The "ALTRO" message is missing from the ids because its row has the kind Blank, which
        // messageIds skips.
        QCOMPARE(messageIds(rows.value()), (QList<qint64>{sms1, sms2, voice}));
        // An unknown kind still gets its (empty) row after the heading.
        QCOMPARE(rows.value().at(1).kind, MessageRow::Blank);
        // On the queue the heading has no text in the date column, where the sent list's headings
        // say "Data".
        QCOMPARE(rows.value().at(0).data, QString());
    }

    // The months 9 and 12 are chosen because their texts sort against the calendar: "2024/9/30" is
    // greater than "2024/12/5". An order by the text of dtinvio would put September first. The
    // same order is expected with and without a search.
    void sentListShowsNewestFirstAcrossMonthLengths()
    {
        auto db = freshDatabase();
        const qint64 sept = sent(*db, QStringLiteral("SMS"), {{"dtinvio", "2024/9/30 18:00:00"}});
        const qint64 dec = sent(*db, QStringLiteral("SMS"), {{"dtinvio", "2024/12/1 09:00:00"}});
        const qint64 dec5 = sent(*db, QStringLiteral("SMS"), {{"dtinvio", "2024/12/5 09:00:00"}});
        auto all = MessageListing::sent(*db);
        QVERIFY(all);
        QCOMPARE(messageIds(all.value()), (QList<qint64>{dec5, dec, sept}));
        // The text "2024/" occurs in dtinvio of all three messages, so the search keeps them all
        // and only the order can differ from the full list.
        auto searched = MessageListing::sent(*db, SentSearchClause::fromText(QStringLiteral("2024/")));
        QVERIFY(searched);
        QCOMPARE(messageIds(searched.value()), (QList<qint64>{dec5, dec, sept}));
        QCOMPARE(all.value().at(1).data, QStringLiteral("2024/12/5 "));
    }

    // "KO" counts anywhere in the text, also in the middle as in "xxKOxx", but only in capitals.
    // This differs from the search, which ignores case.
    void failedResultIsRedOnlyForCapitalKO_data()
    {
        QTest::addColumn<QString>("risultato");
        QTest::addColumn<bool>("failed");
        QTest::newRow("KO code") << "KO - 005" << true;
        QTest::newRow("KO inside") << "xxKOxx" << true;
        QTest::newRow("small ko") << "ko - 005" << false;
        QTest::newRow("mixed Ko") << "Ko" << false;
        QTest::newRow("OK") << "OK 12345" << false;
        QTest::newRow("empty") << "" << false;
    }
    void failedResultIsRedOnlyForCapitalKO()
    {
        QFETCH(QString, risultato);
        QFETCH(bool, failed);
        auto db = freshDatabase();
        sent(*db, QStringLiteral("SMS"), {{"risultato", risultato}, {"SMSmessaggio", "testo"}});
        auto rows = MessageListing::sent(*db);
        QVERIFY(rows);
        MessageListModel model(MessageGrid::Sent);
        model.setRows(rows.take());
        const QColor black(0, 0, 0);
        // Row 0 is the "SMS" heading, so the message sits in row 1. Columns 1 to 4 are the visible
        // ones and carry the colours: white on red for a failure, otherwise black text and no
        // background value at all.
        for (int c = 1; c <= 4; ++c) {
            const QModelIndex cell = model.index(1, c);
            const QVariant bg = cell.data(Qt::BackgroundRole);
            const QColor fg = cell.data(Qt::ForegroundRole).value<QBrush>().color();
            if (failed) {
                QCOMPARE(bg.value<QBrush>().color(), QColor(255, 0, 0));
                QCOMPARE(fg, QColor(255, 255, 255));
            } else {
                QVERIFY(!bg.isValid());
                QCOMPARE(fg, black);
            }
        }
        // The id and the hidden result keep the list's own colours.
        QVERIFY(!model.index(1, 0).data(Qt::BackgroundRole).isValid());
        QVERIFY(!model.index(1, 5).data(Qt::BackgroundRole).isValid());
        QCOMPARE(model.index(1, 5).data().toString(), risultato);
    }

    // The ids are taken from left to right. A contact in first place gives company and full name,
    // while a company in a later place gives the company alone: "12;15" starts with "Alfa Srl
    // Mario Rossi", but "15;12" ends with just "Alfa Srl". A piece that names no known contact
    // puts the whole number text in place of everything collected so far, and later contacts are
    // added after it.
    void recipientsTextFollowsTheArchiveRule_data()
    {
        QTest::addColumn<QString>("idUtente");
        QTest::addColumn<QString>("numbers");
        QTest::addColumn<QString>("expected");
        const QString numbers = QStringLiteral("+39111;+39222");
        QTest::newRow("company then person") << "12;15" << numbers << "Alfa Srl Mario Rossi, Luca Bianchi";
        QTest::newRow("person then company") << "15;12" << numbers << "Luca Bianchi, Alfa Srl";
        QTest::newRow("typed number first") << "0;15" << numbers << "+39111;+39222, Luca Bianchi";
        // Here the 0 comes last: "Luca Bianchi" is collected first and then replaced by the
        // numbers. With "0;15" the name comes after the replacement and so survives.
        QTest::newRow("typed number last") << "15;0" << numbers << "+39111;+39222";
        // A letter has no numbers, so the missing 99 replaces "Alfa Srl Mario Rossi" with an empty
        // text. Contact 15 then follows without a leading comma, because there is nothing before
        // it.
        QTest::newRow("letter with a deleted contact") << "12;99;15"
                                                       << ""
                                                       << "Luca Bianchi";
        QTest::newRow("letter all deleted") << "98;99"
                                            << ""
                                            << "";
        QTest::newRow("no ids") << "" << numbers << numbers;
        // The person part is first name, blank, surname, and the blank stays when a part is empty:
        // " Verdi" here, and "Beta Spa  " with two trailing blanks for the company without a
        // person in the next case.
        QTest::newRow("missing name keeps its blank") << "20" << numbers << " Verdi";
        QTest::newRow("company only") << "21" << numbers << "Beta Spa  ";
        QTest::newRow("not a number") << "abc;15" << numbers << "+39111;+39222, Luca Bianchi";
        // A piece counts as an id only if it is a plain number. " 15", an empty piece after the
        // last semicolon and "15 OR 1=1" are not read as contact 15 but handled like an unknown
        // one, so the numbers are shown.
        QTest::newRow("blank around id") << " 15" << numbers << numbers;
        QTest::newRow("empty piece") << "15;" << numbers << numbers;
        QTest::newRow("sql in piece") << "15 OR 1=1" << numbers << numbers;
    }
    void recipientsTextFollowsTheArchiveRule()
    {
        QFETCH(QString, idUtente);
        QFETCH(QString, numbers);
        QFETCH(QString, expected);
        // The map stands in for the address book, so the rule is tested without a database. The
        // ids 98 and 99 are left out on purpose, and so is 0.
        ContactNameMap names;
        names.insert(12, ContactName{QStringLiteral("Alfa Srl"), QStringLiteral("Mario"), QStringLiteral("Rossi")});
        names.insert(15, ContactName{QString(), QStringLiteral("Luca"), QStringLiteral("Bianchi")});
        names.insert(20, ContactName{QString(), QString(), QStringLiteral("Verdi")});
        names.insert(21, ContactName{QStringLiteral("Beta Spa"), QString(), QString()});
        QCOMPARE(MessageRows::recipientsText(idUtente, numbers, names), expected);
    }

    void namesComeFromTheAddressBookOnceAndDeletedContactsFallBack()
    {
        auto db = freshDatabase();
        const qint64 alfa = contact(*db, QStringLiteral("Alfa Srl"), QStringLiteral("Mario"), QStringLiteral("Rossi"));
        const qint64 luca = contact(*db, QVariant(), QStringLiteral("Luca"), QStringLiteral("Bianchi"));
        const qint64 gone = contact(*db, QVariant(), QStringLiteral("Gino"), QStringLiteral("Neri"));
        // The contact is deleted before the messages are stored, so its id in IDUtente points at
        // no row of Rubrica when the names are looked up.
        QVERIFY(db->run(QStringLiteral("DELETE FROM Rubrica WHERE ID = ?"), {gone}));
        const QString ids = QStringLiteral("%1;%2").arg(alfa).arg(luca);
        sent(*db, QStringLiteral("SMS"), {{"IDUtente", ids}, {"SMSdestinatario", "+39333;+39444"}});
        sent(*db, QStringLiteral("SMS"),
             {{"IDUtente", QStringLiteral("%1;%2").arg(luca).arg(gone)}, {"SMSdestinatario", "+39555;+39666"}});
        sent(*db, QStringLiteral("NORMALE"), {{"IDUtente", QStringLiteral("%1").arg(gone)}});
        sent(*db, QStringLiteral("FAX"), {{"FAXdestinatario", "+39777"}, {"FAXelencofiles", "/tmp/a.pdf"}});
        auto rows = MessageListing::sent(*db);
        QVERIFY(rows);
        QStringList recipients;
        for (const MessageRow &r : rows.value()) {
            if (r.kind == MessageRow::Message)
                recipients << r.destinatari;
        }
        // Order is FAX, NORMALE, then the SMS with the later one first. The later SMS has the ids
        // of Luca and the deleted contact, so Luca's name gives way to "+39555;+39666". The letter
        // has only the deleted contact and no number, so its text is empty.
        QCOMPARE(recipients, (QStringList{"+39777", "", "+39555;+39666", "Alfa Srl Mario Rossi, Luca Bianchi"}));
    }

    // displayName puts the surname before the first name, unlike the recipients text, which has
    // "Mario Rossi". Its blanks do not depend on the parts being filled: a contact with nothing
    // set gives a single blank, and a company alone gives "Beta Spa" and two blanks.
    void composeNameRuleIsSurnameFirst_data()
    {
        QTest::addColumn<QString>("rs");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("cognome");
        QTest::addColumn<QString>("expected");
        QTest::newRow("company") << "Alfa Srl"
                                 << "Mario"
                                 << "Rossi"
                                 << "Alfa Srl Rossi Mario";
        QTest::newRow("person") << ""
                                << "Luca"
                                << "Bianchi"
                                << "Bianchi Luca";
        QTest::newRow("no first name") << ""
                                       << ""
                                       << "Verdi"
                                       << "Verdi ";
        QTest::newRow("company only") << "Beta Spa"
                                      << ""
                                      << ""
                                      << "Beta Spa  ";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << ""
                                 << " ";
    }
    void composeNameRuleIsSurnameFirst()
    {
        QFETCH(QString, rs);
        QFETCH(QString, nome);
        QFETCH(QString, cognome);
        QFETCH(QString, expected);
        QCOMPARE((ContactName{rs, nome, cognome}.displayName()), expected);
    }

    void messageCellsFollowTheirGroup()
    {
        auto db = freshDatabase();
        sent(*db, QStringLiteral("SMS"),
             {{"SMSqualita", "SMSFast"},
              {"SMSmessaggio", "riga uno\r\nriga due"},
              {"SMSdestinatario", "+39333"},
              {"dtinvio", "2024/3/5 10:00:00"}});
        sent(*db, QStringLiteral("RACCOMANDATAAR"), {{"POSTATestoLettera", "Gentile"}});
        sent(*db, QStringLiteral("VOCE"), {{"PHONEDestinatario", "+39444"}, {"PHONEElencofiles", "/a.wav"}});
        auto rows = MessageListing::sent(*db);
        QVERIFY(rows);
        MessageListModel model(MessageGrid::Sent);
        model.setRows(rows.take());
        // POSTA heading, letter, SMS heading, SMS, MESSAGGI VOCALI heading, voice.
        QCOMPARE(model.rowCount(), 6);
        // Reads the display text. An invalid value turns into an empty string, so comparing with
        // QString() does not tell a missing value from an empty one.
        auto cell = [&](int r, int c) { return model.index(r, c).data().toString(); };
        // Column 1 depends on the group: a letter shows its stored kind, an SMS its SMSqualita,
        // and a voice message nothing. Columns 3 and 4 likewise read the recipient and content
        // fields that belong to the kind.
        QCOMPARE(cell(1, 1), QStringLiteral("RACCOMANDATAAR"));
        QCOMPARE(cell(1, 4), QStringLiteral("Gentile"));
        QCOMPARE(cell(3, 1), QStringLiteral("SMSFast"));
        QCOMPARE(cell(3, 2), QStringLiteral("2024/3/5 "));
        QCOMPARE(cell(3, 3), QStringLiteral("+39333"));
        // The line break "\r\n" becomes one blank in the cell, while StoredTextRole still gives
        // the text with its break. Code that needs the message as stored has to ask for that role
        // and not the display text.
        QCOMPARE(cell(3, 4), QStringLiteral("riga uno riga due"));
        QCOMPARE(model.index(3, 4).data(GridRoles::StoredTextRole).toString(), QStringLiteral("riga uno\r\nriga due"));
        QCOMPARE(cell(5, 1), QString());
        QCOMPARE(cell(5, 3), QStringLiteral("+39444"));
        QCOMPARE(cell(5, 4), QStringLiteral("/a.wav"));
        QCOMPARE(cell(4, 1), QStringLiteral("MESSAGGI VOCALI"));

        // IdRole and GroupHeaderRole answer the same in each column, so a selection can be
        // resolved from whichever cell was clicked. A heading has the id 0, which therefore must
        // not be taken for a message.
        const qint64 smsId = model.rows().at(3).id;
        for (int c = 0; c < model.columnCount(); ++c) {
            QCOMPARE(model.index(3, c).data(GridRoles::IdRole).toLongLong(), smsId);
            QCOMPARE(model.index(2, c).data(GridRoles::IdRole).toLongLong(), 0);
            QCOMPARE(model.index(2, c).data(GridRoles::GroupHeaderRole).toBool(), true);
        }
        QCOMPARE(cell(3, 0), QString::number(smsId));
        QCOMPARE(cell(2, 0), QString());
        QCOMPARE(cell(2, 2), QStringLiteral("Data"));
        // Only column 1 of a message row is indented, by 10, which sets messages off from the
        // heading above them.
        QCOMPARE(model.index(3, 1).data(GridRoles::IndentRole).toInt(), 10);
        QCOMPARE(model.index(3, 3).data(GridRoles::IndentRole).toInt(), 0);
        QCOMPARE(model.index(2, 1).data(GridRoles::IndentRole).toInt(), 0);
        // A heading is painted from column 1 on; the hidden id column has no background of its
        // own.
        QVERIFY(model.index(2, 1).data(Qt::BackgroundRole).isValid());
        QVERIFY(!model.index(2, 0).data(Qt::BackgroundRole).isValid());
        QVERIFY(model.isColumnHidden(0) && model.isColumnHidden(5));
    }

    // The words of the text must all match, each in some searched column, and case is ignored even
    // for accented letters. They act as LIKE patterns, so "%" and "_" typed by the user keep their
    // wildcard meaning.
    void searchWordsAreBoundValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found"); // SMSmessaggio of the rows found, newest first
        QTest::newRow("quote") << "l'anno" << QStringList{"tutto l'anno"};
        QTest::newRow("accent folds case") << "città" << QStringList{"CITTÀ di Roma"};
        QTest::newRow("percent is a wildcard") << "tut%anno" << QStringList{"tutto l'anno"};
        QTest::newRow("underscore is a wildcard") << "fattur_" << QStringList{"fatture", "fattura 12"};
        QTest::newRow("two words") << "fattura 12" << QStringList{"fattura 12"};
        // The double blank gives the same result as a single one: the empty piece between the
        // blanks does not become a word that has to match.
        QTest::newRow("two blanks keep all rows") << "fattura  12" << QStringList{"fattura 12"};
        QTest::newRow("injection is a plain word") << "x') OR 1=1 --" << QStringList{};
        // The word is found in risultato, not in the message text: only "fatture" was stored with
        // "KO - 005".
        QTest::newRow("ko finds failed") << "KO" << QStringList{"fatture"};
        QTest::newRow("date") << "2009/3/1" << QStringList{"CITTÀ di Roma"};
        // The trailing blank matters. "POSTA" alone switches on the rule for letters, but with the
        // blank it is searched as an ordinary word, which no stored message contains.
        QTest::newRow("posta with blank is a word") << "POSTA " << QStringList{};
        // "Newest" means last inserted. "CITTÀ di Roma" has a date in 2009 and still comes before
        // the messages of 2024, because it was stored after them.
        QTest::newRow("empty lists all") << "" << QStringList{"CITTÀ di Roma", "tutto l'anno", "fatture", "fattura 12"};
    }
    void searchWordsAreBoundValues()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        auto db = freshDatabase();
        sent(*db, QStringLiteral("SMS"), {{"SMSmessaggio", "fattura 12"}});
        sent(*db, QStringLiteral("SMS"), {{"SMSmessaggio", "fatture"}, {"risultato", "KO - 005"}});
        sent(*db, QStringLiteral("SMS"), {{"SMSmessaggio", "tutto l'anno"}});
        sent(*db, QStringLiteral("SMS"), {{"SMSmessaggio", "CITTÀ di Roma"}, {"dtinvio", "2009/3/12 10:00:00"}});
        const SentSearchClause clause = SentSearchClause::fromText(text);
        // The typed text must not appear in the SQL; it travels in the clause's values. An empty
        // text is contained in any string and would fail the check, so that case looks for the
        // control character 1 instead.
        QVERIFY(!clause.sql.contains(text.isEmpty() ? QStringLiteral("\x01") : text));
        auto records = ArchiveRepository(*db).list(clause);
        QVERIFY2(records, qPrintable(records.error()));
        QStringList texts;
        for (const SentMessage &r : records.value())
            texts << r.SMSmessaggio;
        QCOMPARE(texts, found);
        QCOMPARE(clause.isEmpty(), text.isEmpty());
    }

    // The rule applies when the whole text is "posta" in any mix of case, and sets letterRule on
    // the clause.
    void postaFindsEveryLetterKind_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("upper") << "POSTA";
        QTest::newRow("lower") << "posta";
        QTest::newRow("mixed") << "Posta";
    }
    void postaFindsEveryLetterKind()
    {
        QFETCH(QString, text);
        auto db = freshDatabase();
        QList<qint64> letters;
        for (const char *kind : {"NORMALE", "PRIORITARIA", "RACCOMANDATA", "RACCOMANDATAAR"})
            letters << sent(*db, QString::fromLatin1(kind));
        // Under the rule the search is for the letter kinds and not for the word "posta". An SMS
        // that mentions "raccomandata" is therefore found, while the next one, with "posta
        // ordinaria" in its text, is not.
        const qint64 mention = sent(*db, QStringLiteral("SMS"), {{"SMSmessaggio", "spedita per raccomandata"}});
        sent(*db, QStringLiteral("SMS"), {{"SMSmessaggio", "posta ordinaria"}});
        sent(*db, QStringLiteral("FAX"));
        const SentSearchClause clause = SentSearchClause::fromText(text);
        QVERIFY(clause.letterRule);
        auto records = ArchiveRepository(*db).list(clause);
        QVERIFY2(records, qPrintable(records.error()));
        QList<qint64> ids;
        for (const SentMessage &r : records.value())
            ids << r.ID;
        // The letters come in the order of insertion only because their kinds were inserted in
        // text order; the SMS follows since "SMS" sorts after them.
        QCOMPARE(ids, (QList<qint64>{letters[0], letters[1], letters[2], letters[3], mention}));
    }

    // Each word is bound once per searched column, so the number of bound values is words times
    // columns. maxWords() has to keep that product at 999 or below, and adding a searched column
    // means checking it again.
    void longSearchesStayWithinTheBoundValueLimit()
    {
        auto db = freshDatabase();
        sent(*db, QStringLiteral("SMS"), {{"SMSmessaggio", "alfa beta"}});
        QStringList many;
        for (int i = 0; i < 200; ++i)
            many << QStringLiteral("a");
        // Repeated words are merged before they count towards the limit: 200 times "a" leaves one
        // word.
        const SentSearchClause repeated = SentSearchClause::fromText(many.join(' '));
        QCOMPARE(repeated.words, QStringList{"a"});
        QStringList distinct;
        for (int i = 0; i < SentSearchClause::maxWords(); ++i)
            distinct << QStringLiteral("w%1").arg(i);
        const SentSearchClause full = SentSearchClause::fromText(distinct.join(' '));
        QVERIFY(full.values.size() <= 999);
        QCOMPARE(full.words.size(), SentSearchClause::maxWords());
        QCOMPARE(full.values.size(), full.words.size() * SentSearchClause::columns().size());
        // The largest permitted search has to run, not just build. It finds nothing because the
        // only message, "alfa beta", contains none of the words "w0", "w1" and so on.
        auto records = ArchiveRepository(*db).list(full);
        QVERIFY2(records, qPrintable(records.error()));
        QCOMPARE(records.value().size(), 0);

        // One word more is refused with a text to show.
        distinct << QStringLiteral("alfa");
        // fromText itself reports nothing about too many words; the refusal arrives as the error
        // of list(), so callers must check that result before using it.
        auto refused = ArchiveRepository(*db).list(SentSearchClause::fromText(distinct.join(' ')));
        QVERIFY(!refused);
        QCOMPARE(refused.error(),
                 QStringLiteral("Troppe parole nella ricerca: al massimo %1.").arg(SentSearchClause::maxWords()));
    }

    // An empty search opens the whole list of the grid, and a text opens a search on the sent
    // list. "posta" brings in the letter rule and "nessuno" covers a window without any message.
    void windowShowsWhatTheWholeListingBuilds_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("search");
        QTest::newRow("sent list") << int(MessageGrid::Sent) << QString();
        QTest::newRow("queue list") << int(MessageGrid::Queue) << QString();
        QTest::newRow("sent search") << int(MessageGrid::Sent) << QStringLiteral("testo 1");
        QTest::newRow("sent search, letter rule") << int(MessageGrid::Sent) << QStringLiteral("posta");
        QTest::newRow("sent search, no match") << int(MessageGrid::Sent) << QStringLiteral("nessuno");
    }
    void windowShowsWhatTheWholeListingBuilds()
    {
        QFETCH(int, grid);
        QFETCH(QString, search);
        const MessageGrid kind = MessageGrid(grid);
        auto db = freshDatabase();
        fillMixedList(*db, kind == MessageGrid::Sent ? QStringLiteral("MessaggiInviati")
                                                     : QStringLiteral("MessaggiDaInviare"));
        const SentSearchClause clause = SentSearchClause::fromText(search);
        // The queue has no search, so the clause goes to the sent list alone. This list is the
        // reference for the three windows opened below.
        auto whole = kind == MessageGrid::Queue ? MessageListing::queue(*db) : MessageListing::sent(*db, clause);
        QVERIFY2(whole, qPrintable(whole.error()));
        // Collects the numbers that MessageRows::build reports while it builds the sent list. The
        // window must give the same sequence from messagesBeforeHeadings. For the queue case
        // MessaggiInviati is empty and the values are not compared.
        QList<int> progress;
        {
            auto records = ArchiveRepository(*db).list(clause);
            QVERIFY(records);
            auto names = MessageListing::namesFor(*db, records.value());
            QVERIFY(names);
            MessageRows::build(records.value(), MessageGrid::Sent, names.value(), [&](int n) { progress << n; });
        }
        const QList<MessageRow> &expected = whole.value();

        // Each call opens a new window, so blocks read during one walk cannot hide a mistake in
        // the next.
        auto open
            = [&] { return search.isEmpty() ? MessageWindow::open(db, kind) : MessageWindow::search(db, clause); };
        // The ids alone first, from the end back, before any row beyond the first block is read.
        auto byIds = open();
        QVERIFY2(byIds, qPrintable(byIds.error()));
        QCOMPARE(byIds.value()->rowCount(), int(expected.size()));
        for (int r = int(expected.size()) - 1; r >= 0; --r) {
            // Headings and Blank rows must answer 0 as their id, and the kind has to be known
            // without the full row.
            QCOMPARE(byIds.value()->idAt(r), expected.at(r).kind == MessageRow::Message ? expected.at(r).id : 0);
            QCOMPARE(byIds.value()->kindAt(r), expected.at(r).kind);
        }
        // Whole rows in a jumping order: the end, the middle, the start, each block by key.
        auto rows = open();
        QVERIFY(rows);
        QList<int> order;
        // The second half is read upwards from the end, then the first half downwards. Seven rows
        // would be read as 6, 5, 4, 3, 0, 1, 2.
        for (int r = int(expected.size()) - 1; r >= int(expected.size()) / 2; --r)
            order << r;
        for (int r = 0; r < int(expected.size()) / 2; ++r)
            order << r;
        for (int r : order)
            QCOMPARE(shown(rows.value()->row(r)), shown(expected.at(r)));
        // And straight down, as scrolling reads them.
        auto down = open();
        QVERIFY(down);
        for (int r = 0; r < int(expected.size()); ++r)
            QCOMPARE(shown(down.value()->row(r)), shown(expected.at(r)));
        // row() returns a row and no error, so a failed read would show up only here. An empty
        // text means that none of the reads above failed.
        QVERIFY(down.value()->takeError().isEmpty());
        if (kind == MessageGrid::Sent) {
            QCOMPARE(down.value()->messagesBeforeHeadings(), progress);
            // found() counts messages, not rows: all 400 are counted without a search, including
            // the unknown kinds that have no row of their own in the sent list.
            QCOMPARE(down.value()->found(),
                     qint64(search.isEmpty() ? 400 : ArchiveRepository(*db).list(clause).value().size()));
        }
    }

    // The number of rows is fixed when the window is opened, while their contents are read later
    // in blocks. The database changes in between, and the window has to keep its row count and
    // avoid showing a message twice.
    void windowKeepsTheRowsOfItsMomentAndSurvivesDeletedOnes()
    {
        auto db = freshDatabase();
        QList<qint64> ids;
        for (int i = 0; i < 200; ++i)
            ids << sent(*db, QStringLiteral("SMS"), {{"SMSmessaggio", QStringLiteral("m%1").arg(i)}});
        auto window = MessageWindow::open(db, MessageGrid::Sent);
        QVERIFY(window);
        // One "SMS" heading and 200 messages. As the newest comes first, message i is at row 200 -
        // i.
        QCOMPARE(window.value()->rowCount(), 201);
        // Archived after the fill: waits for the next one.
        sent(*db, QStringLiteral("SMS"));
        // Deleted by another installation before its block was read.
        QVERIFY(db->run(QStringLiteral("DELETE FROM MessaggiInviati WHERE ID = ?"), {ids.at(10)}));
        QCOMPARE(window.value()->rowCount(), 201);
        QCOMPARE(window.value()->idAt(1), ids.last());
        // Every row shows its own message or, where the deletion moved the
        // rows of its kind, nothing: never another message's text.
        QSet<qint64> listed;
        for (int r = 1; r < 201; ++r) {
            const MessageRow &row = window.value()->row(r);
            QCOMPARE(row.kind, MessageRow::Message);
            // A row that lost its message keeps its place and the kind Message but has the id 0,
            // so it is skipped before the check for duplicates; two such rows would otherwise
            // count as one.
            if (row.id == 0)
                continue;
            QVERIFY(!listed.contains(row.id));
            listed.insert(row.id);
            const qsizetype at = ids.indexOf(row.id);
            // ids holds only the messages present at the opening, so this also fails if the
            // message archived afterwards slips into the window.
            QVERIFY(at >= 0);
            QVERIFY(row.testo.isEmpty() || row.testo == QStringLiteral("m%1").arg(at));
        }
        // Of the 200 messages, one is deleted and at most one more may be lost through the shift
        // of rows.
        QVERIFY(listed.size() >= 198);
        QVERIFY(window.value()->takeError().isEmpty());
        auto next = MessageWindow::open(db, MessageGrid::Sent);
        QVERIFY(next);
        // Again 201, but made up differently: 200 messages less the deleted one plus the new one,
        // and the heading.
        QCOMPARE(next.value()->rowCount(), 201);
    }

    // The unknown kinds "EMAIL" and "ALTRO" are included because they give a heading without a
    // message row on one grid and a Blank row on the other.
    void modelsPassTheItemModelChecks()
    {
        auto db = freshDatabase();
        const qint64 c = contact(*db, QVariant(), QStringLiteral("Luca"), QStringLiteral("Bianchi"));
        sent(*db, QStringLiteral("SMS"), {{"IDUtente", QString::number(c)}, {"risultato", "KO - 003"}});
        sent(*db, QStringLiteral("NORMALE"));
        sent(*db, QStringLiteral("EMAIL"));
        insert(*db, QStringLiteral("MessaggiDaInviare"), {{"tipomessaggio", "FAX"}});
        insert(*db, QStringLiteral("MessaggiDaInviare"), {{"tipomessaggio", "ALTRO"}});
        for (MessageGrid grid : {MessageGrid::Sent, MessageGrid::Queue}) {
            MessageListModel model(grid);
            // The tester is attached while the model is still empty, so it follows each reset
            // through the model's signals: filling with rows, clearing, and switching to a window.
            // It is declared after the model and so is destroyed before it.
            QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
            auto rows = grid == MessageGrid::Sent ? MessageListing::sent(*db) : MessageListing::queue(*db);
            QVERIFY(rows);
            model.setRows(rows.take());
            QVERIFY(model.rowCount() > 0);
            model.setRows({});
            QCOMPARE(model.rowCount(), 0);
            auto window = MessageWindow::open(db, grid);
            QVERIFY(window);
            model.setWindow(window.take());
            QVERIFY(model.rowCount() > 0);
        }
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc file has to be included at the
// end, after the full class. Without it the meta-object that Qt Test uses to find the slots would
// be undefined.
REVO_TEST_MAIN(ArchiveListsTest)
#include "tst_archivelists.moc"
