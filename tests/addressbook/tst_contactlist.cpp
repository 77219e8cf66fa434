/*
 * Follows contacts from a typed search to the rows of the list: the text becomes a
 * ContactSearchClause, ContactRepository runs it and returns entries, and ContactListModel shows,
 * sorts and groups them. Looking up names by id is checked as well. Six contacts are inserted once
 * and shared by all the tests, and the expected lists rely on their insertion order and on which
 * of their fields are filled. A new or changed contact therefore alters results in several tests
 * at once.
 */
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestRows.h"

#include "addressbook/ContactDeletion.h"
#include "addressbook/ContactListModel.h"
#include "addressbook/ContactSearchClause.h"
#include "common/GridRoles.h"
#include "store/ContactRepository.h"
#include "store/Database.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>

namespace {
// Only the columns named in values are given; the tests count on the others being NULL, which is a
// different case from an empty text.
qint64 contact(Database &db, const Values &values) { return insertRow(db, QStringLiteral("Rubrica"), values); }

// Keeps the order of the entries and gives "" for a contact without a surname, so such contacts
// still count in the comparisons.
QStringList surnames(const QList<ContactListEntry> &entries)
{
    QStringList out;
    for (const ContactListEntry &e : entries)
        out << e.cognome;
    return out;
}

// Reads one column from top to bottom, group headings included. From IcoCell on, the cells hold
// pictures, so their image number is read in place of a text and compared as a string such as "0".
QStringList column(const ContactListModel &model, int c)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.index(r, c)
                   .data(c >= ContactListModel::IcoCell ? int(GridRoles::ImageIndexRole) : int(Qt::DisplayRole))
                   .toString();
    return out;
}
} // namespace

class ContactListTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::shared_ptr<Database> m_db;

private slots:
    void initTestCase()
    {
        m_db = createTestDatabase(m_dir.filePath(QStringLiteral("rubrica.mdb")));
        // The order of these inserts is the order of an unsorted list: Rossi, Bianchi, Neri, the
        // company without a surname, Verdi and the contact with only a key.
        contact(*m_db,
                {{"nome", "Mario"}, {"cognome", "Rossi"}, {"citta", "Roma"}, {"numerocellulare", "+393291234567"}});
        // The mobile is an empty text here and NULL for Neri below; both must count as missing.
        contact(*m_db, {{"nome", "Anna"},
                        {"cognome", "Bianchi"},
                        {"altreinformazioni", "promemoria\r\nvarie"},
                        {"numerocellulare", ""},
                        {"numerofax", "+39021234567"}});
        contact(*m_db, {{"nome", "Gino"},
                        {"cognome", "Neri"},
                        {"citta", "L'Aquila"},
                        {"indirizzo", "Via Roma 1"},
                        {"cap", "67100"},
                        {"provincia", "AQ"},
                        {"indirizzoemail", "gino@example.it"}});
        contact(*m_db, {{"ragionesociale", "Alfa Srl"},
                        {"indirizzo", "Via Po 2"},
                        {"provincia", "BG"},
                        {"cap", "24100"},
                        {"citta", "Bergamo"},
                        {"numerotelefonofisso", "+39035123456"}});
        // Three of the four address parts: with no provincia, this is no complete postal address.
        // The stato and citta values serve the wildcard and accent searches.
        contact(*m_db, {{"nome", "Zeno"},
                        {"cognome", "Verdi"},
                        {"stato", "100%_sconto"},
                        {"indirizzo", "Via X"},
                        {"cap", "00100"},
                        {"citta", "CITTÀ"}});
        // Appears when nothing is searched, yet no word can find it, since its searched columns
        // are NULL and its key isn't searched.
        contact(*m_db, {{"codicerubrica", "only a key"}});
    }

    void searchFindsEveryWordInAnyColumn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("all") << "" << QStringList{"Rossi", "Bianchi", "Neri", "", "Verdi", ""};
        // Three different columns match: the city Roma, the note "promemoria" and the street "Via
        // Roma 1".
        QTest::newRow("substring, any case") << "rom" << QStringList{"Rossi", "Bianchi", "Neri"};
        // The words may match in different columns: Neri has "rom" in the street and "gino" in the
        // first name. Rossi and Bianchi have only the first word.
        QTest::newRow("two words need both") << "rom gino" << QStringList{"Neri"};
        QTest::newRow("quote") << "l'aquila" << QStringList{"Neri"};
        QTest::newRow("accents fold") << "città" << QStringList{"Verdi"};
        // A typed % stands for any run of characters; here it covers the "%_" in "100%_sconto". In
        // the next row _ stands for exactly one character, the i of Neri.
        QTest::newRow("percent wildcard") << "100%sconto" << QStringList{"Verdi"};
        QTest::newRow("underscore wildcard") << "Ner_" << QStringList{"Neri"};
        // Blanks split into empty words, and an empty word matches any text but not NULL. The
        // contact with only a key drops out, while an empty search box lists it.
        QTest::newRow("two blanks: empty word passes non-null rows")
            << "  " << QStringList{"Rossi", "Bianchi", "Neri", "", "Verdi"};
        // Split at the blanks into three ordinary words, of which x' is in no contact. If the
        // quote ended the SQL text, the OR would let rows through.
        QTest::newRow("injection stays a word") << "x' OR '1'='1" << QStringList{};
        // Read as a set of characters, this would find every contact with an a.
        QTest::newRow("brackets are plain") << "[a]" << QStringList{};
    }
    void searchFindsEveryWordInAnyColumn()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        auto entries = ContactRepository(*m_db).listEntries(ContactSearchClause::fromText(text));
        QVERIFY2(entries, qPrintable(entries.error()));
        QCOMPARE(surnames(entries.value()), found);
    }

    void searchWordsAreSplitAsTypedAndCapped()
    {
        // Every single blank separates, so leading, trailing and doubled blanks each leave an
        // empty word.
        QCOMPARE(ContactSearchClause::splitWords(QStringLiteral(" a  b ")), (QStringList{"", "a", "", "b", ""}));
        QVERIFY(ContactSearchClause::fromText(QString()).isEmpty());
        // All words differ, so the count reaches the limit whether or not repeated words are
        // merged.
        QStringList distinct;
        for (int i = 0; i < ContactSearchClause::maxWords(); ++i)
            distinct << QStringLiteral("w%1").arg(i);
        const ContactSearchClause full = ContactSearchClause::fromText(distinct.join(' '));
        QVERIFY(!full.failed());
        // The limit on words also bounds the values that go with the SQL.
        QVERIFY(full.values.size() <= 999);
        QCOMPARE(full.words.size(), ContactSearchClause::maxWords());
        auto entries = ContactRepository(*m_db).listEntries(full);
        QVERIFY2(entries, qPrintable(entries.error()));
        // The kept words rebuild the same search.
        QCOMPARE(ContactSearchClause::fromWords(full.words).sql, full.sql);

        // One word more is refused, not cut short to a wider search.
        distinct << QStringLiteral("oltre");
        const ContactSearchClause tooMany = ContactSearchClause::fromText(distinct.join(' '));
        const QString text
            = QStringLiteral("Troppe parole nella ricerca: al massimo %1.").arg(ContactSearchClause::maxWords());
        QCOMPARE(tooMany.error, text);
        // An empty clause lists every contact, so a failed one must not be run as if it were
        // empty. Both the list and the search for contacts to delete have to refuse it, the list
        // with the same text.
        auto refused = ContactRepository(*m_db).listEntries(tooMany);
        QVERIFY(!refused);
        QCOMPARE(refused.error(), text);
        QVERIFY(!ContactDeletion::idsMatching(*m_db, tooMany));
    }

    void channelsNeedAValueAndTheAddressAllFourParts()
    {
        auto entries = ContactRepository(*m_db).listEntries({});
        QVERIFY(entries);
        // Refers into entries, which must stay alive while e is used. The indexes follow the
        // insertion order, so e[2] is Neri.
        const QList<ContactListEntry> &e = entries.value();
        QVERIFY(e[0].hasMobile);
        QVERIFY(!e[1].hasMobile); // '' counts as missing
        QVERIFY(!e[2].hasMobile); // NULL too
        QVERIFY(e[1].hasFax);
        QVERIFY(e[2].hasPostalAddress && e[2].hasEmail);
        QVERIFY(e[3].hasPostalAddress && e[3].hasLandline);
        QVERIFY(!e[4].hasPostalAddress); // no province
        ContactListModel model;
        model.setEntries(entries.value());
        // Each channel has a pair of pictures, the even number for present and the odd one above
        // it for missing: 0 and 1 mobile, 2 and 3 e-mail, 4 and 5 fax, 6 and 7 post, 8 and 9
        // landline.
        QCOMPARE(column(model, ContactListModel::IcoCell), (QStringList{"0", "1", "1", "1", "1", "1"}));
        QCOMPARE(column(model, ContactListModel::IcoFax), (QStringList{"5", "4", "5", "5", "5", "5"}));
        QCOMPARE(column(model, ContactListModel::IcoPosta), (QStringList{"7", "7", "6", "6", "7", "7"}));
        QCOMPARE(column(model, ContactListModel::IcoEmail), (QStringList{"3", "3", "2", "3", "3", "3"}));
        QCOMPARE(column(model, ContactListModel::IcoTelFisso), (QStringList{"9", "9", "9", "8", "9", "9"}));
        const qint64 first = e[0].id;
        QCOMPARE(model.index(0, ContactListModel::Nome).data(GridRoles::IdRole).toLongLong(), first);
        QCOMPARE(model.index(0, ContactListModel::IcoCell).data(GridRoles::IdRole).toLongLong(), first);
        // A picture cell gives the contact's id only if the contact has that channel. Rossi has a
        // mobile but no fax, so the same row answers with the id in one cell and 0 in the other.
        QCOMPARE(model.index(0, ContactListModel::IcoFax).data(GridRoles::IdRole).toLongLong(), 0);
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("SMS"));
    }

    void headingClicksSortAscendingThenDescending()
    {
        auto entries = ContactRepository(*m_db).listEntries({});
        QVERIFY(entries);
        ContactListModel model;
        // Watches the model's signals and indexes through every change below and reports a broken
        // rule as a test failure. It is attached before the first entries arrive so that this
        // reset is checked too.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setEntries(entries.value());
        // A persistent index must move along with its contact: Neri goes from row 2 to row 3,
        // after the two empty surnames and Bianchi. Sorting without updating such indexes would
        // leave it on another contact.
        const QPersistentModelIndex neri = model.index(2, ContactListModel::Cognome);
        QCOMPARE(model.sortByColumnClick(ContactListModel::Cognome), Qt::AscendingOrder);
        QCOMPARE(column(model, ContactListModel::Cognome), (QStringList{"", "", "Bianchi", "Neri", "Rossi", "Verdi"}));
        QCOMPARE(neri.row(), 3);
        QCOMPARE(neri.data().toString(), QStringLiteral("Neri"));
        QCOMPARE(model.sortByColumnClick(ContactListModel::Cognome), Qt::DescendingOrder);
        QCOMPARE(column(model, ContactListModel::Cognome), (QStringList{"Verdi", "Rossi", "Neri", "Bianchi", "", ""}));
        // Each column has its own turn.
        QCOMPARE(model.sortByColumnClick(ContactListModel::IcoCell), Qt::AscendingOrder);
        // Picture columns sort by their number: Rossi is the only one with 0, so he comes first
        // ascending and last descending.
        QCOMPARE(model.index(0, ContactListModel::Cognome).data().toString(), QStringLiteral("Rossi"));
        QCOMPARE(model.sortByColumnClick(ContactListModel::IcoCell), Qt::DescendingOrder);
        QCOMPARE(model.index(5, ContactListModel::Cognome).data().toString(), QStringLiteral("Rossi"));
        // Third click on the surname, so ascending again; the two clicks on the other column
        // didn't count.
        QCOMPARE(model.sortByColumnClick(ContactListModel::Cognome), Qt::AscendingOrder);
        // A reload forgets the turns.
        model.setEntries(entries.value());
        // Without the reload this would be descending, as the last click on the surname was
        // ascending.
        QCOMPARE(model.sortByColumnClick(ContactListModel::Cognome), Qt::AscendingOrder);
    }

    void groupingPutsAHeadingBeforeEachValueAndSortsInsideGroups()
    {
        auto entries = ContactRepository(*m_db).listEntries({});
        QVERIFY(entries);
        ContactListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setEntries(entries.value());

        // By the mobile picture: present (0) first, then missing (1).
        model.setGroupColumn(ContactListModel::IcoCell);
        // Headings take up rows of the model: row 0 heads the group of Rossi in row 1, and row 2
        // heads the five others in rows 3 to 7. Code that wants the number of contacts must ask
        // contactCount().
        QCOMPARE(model.rowCount(), 6 + 2);
        QCOMPARE(model.contactCount(), 6);
        QVERIFY(model.isGroupHeading(0));
        QCOMPARE(model.entry(1).cognome, QStringLiteral("Rossi"));
        QVERIFY(model.isGroupHeading(2));
        QCOMPARE(model.index(2, 0).data(GridRoles::GroupHeaderRole).toBool(), true);
        // A heading answers with id 0, so it can't be taken for a contact.
        QCOMPARE(model.index(2, 0).data(GridRoles::IdRole).toLongLong(), 0);
        QVERIFY(model.index(2, 3).data(Qt::BackgroundRole).isValid());
        QVERIFY(!model.index(1, 3).data(GridRoles::GroupHeaderRole).toBool());

        // A sort orders the contacts inside their groups; the groups stay.
        model.sortByColumnClick(ContactListModel::Cognome);
        // The first and third texts are the headings, empty in this column; the fourth and fifth
        // are the two contacts without a surname.
        QCOMPARE(column(model, ContactListModel::Cognome),
                 (QStringList{"", "Rossi", "", "", "", "Bianchi", "Neri", "Verdi"}));

        // By surname: one heading per value, showing it; the group column's
        // own sort turns the groups round.
        model.setGroupColumn(ContactListModel::Cognome);
        QStringList headings;
        for (int r = 0; r < model.rowCount(); ++r) {
            if (model.isGroupHeading(r))
                headings << model.index(r, 0).data().toString();
        }
        // The two contacts without a surname share one empty heading, which makes five headings
        // for six contacts and eleven rows.
        QCOMPARE(headings, (QStringList{"", "Bianchi", "Neri", "Rossi", "Verdi"}));
        QCOMPARE(model.rowCount(), 6 + 5);
        // Second click on this column since the entries were set, hence descending, although the
        // grouping changed in between.
        QCOMPARE(model.sortByColumnClick(ContactListModel::Cognome), Qt::DescendingOrder);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Verdi"));
        // The last row is a contact, not a heading: the group of empty surnames has moved to the
        // end.
        QCOMPARE(model.entry(model.rowCount() - 1).cognome, QString());

        // A reload lists the contacts plain again.
        model.setEntries(entries.value());
        // -1 means that no column groups the list.
        QCOMPARE(model.groupColumn(), -1);
        QCOMPARE(model.rowCount(), 6);
        QVERIFY(!model.isGroupHeading(0));
    }

    void namesOfIgnoreMissingContacts()
    {
        auto all = ContactRepository(*m_db).allNames();
        QVERIFY(all);
        QCOMPARE(all.value().size(), 6);
        const qint64 some = all.value().keys().first();
        // An id without a contact is left out of the result; it neither fails the call nor gets an
        // empty name.
        auto few = ContactRepository(*m_db).namesOf({some, 999999});
        QVERIFY(few);
        QCOMPARE(few.value().keys(), QList<qint64>{some});
        QList<qint64> many;
        // A long list of ids must work in one call and give one joined result. The ids of all six
        // contacts are expected between 1 and 1200; the rest are ignored.
        for (qint64 i = 1; i <= 1200; ++i)
            many << i;
        auto batched = ContactRepository(*m_db).namesOf(many);
        QVERIFY(batched);
        QCOMPARE(batched.value().size(), 6);
    }
};

REVO_TEST_MAIN(ContactListTest)
#include "tst_contactlist.moc"
