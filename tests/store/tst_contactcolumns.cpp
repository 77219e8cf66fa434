#include "TestMain.h"

#include "addressbook/ContactSearchClause.h"
#include "store/Contact.h"
#include "store/ContactRepository.h"
#include "store/RecipientLookup.h"
#include "store/Schema.h"

namespace {

// The columns a statement lists, in its order: those selected, inserted, or
// set by an update.
QStringList listedColumns(const QString &sql)
{
    QString list;
    if (sql.startsWith(QLatin1String("SELECT ")))
        list = sql.mid(7, sql.indexOf(QLatin1String(" FROM ")) - 7);
    else if (sql.startsWith(QLatin1String("INSERT ")))
        list = sql.mid(sql.indexOf(QLatin1Char('(')) + 1,
                       sql.indexOf(QLatin1Char(')')) - sql.indexOf(QLatin1Char('(')) - 1);
    else if (sql.startsWith(QLatin1String("UPDATE ")))
        list = sql.mid(sql.indexOf(QLatin1String(" SET ")) + 5,
                       sql.indexOf(QLatin1String(" WHERE ")) - sql.indexOf(QLatin1String(" SET ")) - 5);
    QStringList columns;
    for (const QString &item : list.split(QLatin1Char(',')))
        columns << item.section(QLatin1Char('='), 0, 0).trimmed().toLower();
    return columns;
}

} // namespace

// The column table of the address book, and the statements that must list
// its columns in one of its orders.
class ContactColumnsTest : public QObject {
    Q_OBJECT

private slots:
    void statementsListTheTablesOrder()
    {
        const auto statements = ContactRepository::orderedStatements();
        QVERIFY(!statements.isEmpty());
        for (const ContactRepository::OrderedStatement &s : statements) {
            QStringList expected = Contact::columnNames(s.order);
            if (s.thenKey)
                expected << QStringLiteral("codicerubrica");
            QCOMPARE(listedColumns(s.sql), expected);
        }
        // The sent export's look-ups give the fields of the export's order.
        for (const QString &sql : RecipientLookup::statements())
            QCOMPARE(listedColumns(sql), Contact::columnNames(&ContactColumn::exportOrder));
    }

    void everyOrderIsWholeAndEveryNameFindsItsField()
    {
        const auto columns = Contact::columns();
        QStringList names;
        for (const ContactColumn &c : columns) {
            names << QString::fromLatin1(c.name);
            QCOMPARE(Contact::member(QString::fromLatin1(c.name).toUpper()), c.member);
        }
        QCOMPARE(Schema::contactColumns(), names);
        QVERIFY(!Contact::member(QStringLiteral("ID")));
        QVERIFY(!Contact::member(QStringLiteral("nessuna")));

        // Each order places its columns at 0, 1, 2, ... with no gap or repeat,
        // the same thirteen fields (all but the key).
        for (auto order : {&ContactColumn::formOrder, &ContactColumn::importOrder, &ContactColumn::exportOrder}) {
            QList<int> places;
            for (const ContactColumn &c : columns) {
                if (c.*order >= 0)
                    places << c.*order;
            }
            std::sort(places.begin(), places.end());
            for (int i = 0; i < places.size(); ++i)
                QCOMPARE(places.at(i), i);
            QCOMPARE(places.size(), columns.size() - 1);
            QVERIFY(!Contact::columnNames(order).contains(QStringLiteral("codicerubrica")));
        }
        QCOMPARE(ContactSearchClause::columns(), Contact::columnNames(&ContactColumn::formOrder));
        QCOMPARE(ContactRepository::recipientColumns(), Contact::columnNames(&ContactColumn::exportOrder));
    }
};

REVO_TEST_MAIN(ContactColumnsTest)
#include "tst_contactcolumns.moc"
