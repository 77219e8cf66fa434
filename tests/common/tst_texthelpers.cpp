/*
 * Checks the small text helpers that prepare values for SQL, telephone numbers, version strings
 * and lists of IDs. Quote doubling changes the caller's variable as well as returning the result,
 * so those tests look at both. The ID helpers form a chain: parseIdList turns text into numbers,
 * and creaSQLID turns numbers into clauses with placeholders and the values to bind to them. Most
 * cases are rows in a _data function, read by the test of the same name.
 */
#include "TestMain.h"

#include "common/TextHelpers.h"

using IdList = QList<qint64>;

class TestTextHelpers : public QObject {
    Q_OBJECT
private slots:
    void quoteDoublingRewritesCallersVariable_data();
    void quoteDoublingRewritesCallersVariable();
    void secondCallOnSameVariableDoublesAgain();
    void trimCompleteKeepsDigitsAndPlus_data();
    void trimCompleteKeepsDigitsAndPlus();
    void filterVersionStopsAtThirdDot_data();
    void filterVersionStopsAtThirdDot();
    void idClauseBindsEveryIdInOrder();
    void idClauseSplitsLongListsIntoBatches();
    void emptyIdListMatchesNoRow();
    void idListParsing_data();
    void idListParsing();
};

void TestTextHelpers::quoteDoublingRewritesCallersVariable_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no quotes") << "Mario Rossi"
                               << "Mario Rossi";
    QTest::newRow("one quote alone") << "'"
                                     << "''";
    QTest::newRow("apostrophe in name") << "D'Angelo"
                                        << "D''Angelo";
    // Only the quote is doubled; the semicolon and the dashes stay as they are.
    QTest::newRow("injection attempt") << "x'; DROP TABLE Rubrica; --"
                                       << "x''; DROP TABLE Rubrica; --";
    // A null string goes in here; QCOMPARE treats null and empty strings as equal, so either may
    // come back.
    QTest::newRow("empty") << QString() << QString();
}

void TestTextHelpers::quoteDoublingRewritesCallersVariable()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);

    // Each function gets its own copy of the input, because the first call would already have
    // doubled the quotes for the second.
    QString viaForm = input;
    QCOMPARE(FixSQL(viaForm), expected);
    QCOMPARE(viaForm, expected);

    QString viaModule = input;
    QCOMPARE(QuoteSql(viaModule), expected);
    QCOMPARE(viaModule, expected);
}

// Doubling is not idempotent: l'a becomes l''a and then l''''a. A caller must therefore call
// either function once for each value.
void TestTextHelpers::secondCallOnSameVariableDoublesAgain()
{
    QString text = QStringLiteral("l'a");
    FixSQL(text);
    QCOMPARE(FixSQL(text), QStringLiteral("l''''a"));
    QString other = QStringLiteral("'");
    QuoteSql(other);
    QCOMPARE(QuoteSql(other), QStringLiteral("''''"));
}

void TestTextHelpers::trimCompleteKeepsDigitsAndPlus_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("formatted number") << "+39 (333) 12-34"
                                      << "+393331234";
    QTest::newRow("letters only") << "abc"
                                  << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("slashes and dots") << "02/123.456"
                                      << "02123456";
    // U+0663 and U+0664 are Arabic-Indic digits, which QChar::isDigit accepts, so the filter has
    // to test for 0 to 9 itself.
    QTest::newRow("non-ASCII digits dropped") << QString::fromUtf8("+39 \u0663\u0664 12") << "+3912";
}

void TestTextHelpers::trimCompleteKeepsDigitsAndPlus()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(TrimComplete(input), expected);
}

void TestTextHelpers::filterVersionStopsAtThirdDot_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("two parts") << "10.4"
                               << "10.4";
    QTest::newRow("four parts") << "1.2.3.4"
                                << "1.2.3";
    // This text has a single dot, so reading goes on to the end and the 15 is joined to the 0
    // before it.
    QTest::newRow("letters skipped, digits after them kept") << "rel 2.0 (build 15)"
                                                             << "2.015";
    QTest::newRow("trailing dots beyond the third dropped") << "1.2.3..."
                                                            << "1.2.3";
    // The first two dots are kept and the third ends the reading, even with no digits between
    // them.
    QTest::newRow("only dots") << "...."
                               << "..";
}

void TestTextHelpers::filterVersionStopsAtThirdDot()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(FilterVersionString(input), expected);
}

void TestTextHelpers::idClauseBindsEveryIdInOrder()
{
    const QList<IdMatchClause> single = creaSQLID(IdList{5});
    QCOMPARE(single.size(), 1);
    QCOMPARE(single.first().sql, QStringLiteral("ID IN (?)"));
    QCOMPARE(single.first().ids, IdList{5});

    const QList<IdMatchClause> three = creaSQLID(IdList{3, 17, 4});
    QCOMPARE(three.size(), 1);
    QCOMPARE(three.first().sql, QStringLiteral("ID IN (?,?,?)"));
    // The extra parentheses keep the commas inside the braces from being taken as separators
    // between the macro's arguments.
    QCOMPARE(three.first().ids, (IdList{3, 17, 4}));
}

// A clause holds at most 500 IDs, so 1001 of them make batches of 500, 500 and 1. Joined again,
// the batches must give the list in its first order, with one placeholder for each ID.
void TestTextHelpers::idClauseSplitsLongListsIntoBatches()
{
    IdList ids;
    for (qint64 i = 1; i <= 1001; ++i)
        ids.append(i);
    const QList<IdMatchClause> clauses = creaSQLID(ids);
    QCOMPARE(clauses.size(), 3);
    QCOMPARE(clauses.at(0).ids.size(), 500);
    QCOMPARE(clauses.at(1).ids.size(), 500);
    QCOMPARE(clauses.at(2).ids, IdList{1001});
    QCOMPARE(clauses.at(2).sql, QStringLiteral("ID IN (?)"));
    QCOMPARE(clauses.at(0).sql.count(QLatin1Char('?')), 500);

    IdList joined;
    for (const IdMatchClause &clause : clauses) {
        QCOMPARE(clause.sql.count(QLatin1Char('?')), clause.ids.size());
        joined += clause.ids;
    }
    QCOMPARE(joined, ids);

    // A list of exactly 500 must not bring a second, empty batch.
    IdList exactlyOneBatch = ids.mid(0, 500);
    QCOMPARE(creaSQLID(exactlyOneBatch).size(), 1);
}

// An empty list still yields one clause, with a condition that is false for every row and nothing
// to bind. A caller that loops over the clauses thus needs no special case.
void TestTextHelpers::emptyIdListMatchesNoRow()
{
    const QList<IdMatchClause> clauses = creaSQLID(IdList{});
    QCOMPARE(clauses.size(), 1);
    QCOMPARE(clauses.first().sql, QStringLiteral("0 = 1"));
    QVERIFY(clauses.first().ids.isEmpty());
}

void TestTextHelpers::idListParsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<IdList>("ids");
    QTest::newRow("single") << "5" << true << IdList{5};
    QTest::newRow("three") << "3,17,4" << true << IdList{3, 17, 4};
    QTest::newRow("blank after comma") << "1, 2" << true << IdList{1, 2};
    QTest::newRow("blanks around") << " 7 ,8 " << true << IdList{7, 8};
    // Blank text is a valid list without IDs, unlike the empty piece between two commas in the
    // next row.
    QTest::newRow("blank text") << "  " << true << IdList{};
    QTest::newRow("empty piece") << "1,,2" << false << IdList{};
    QTest::newRow("trailing comma") << "1,2," << false << IdList{};
    QTest::newRow("sql in piece") << "1 OR 1=1" << false << IdList{};
    QTest::newRow("negative") << "-1" << false << IdList{};
    QTest::newRow("hex") << "0x10" << false << IdList{};
    // Twenty digits exceed the largest qint64, which has nineteen; the text must be refused and
    // not wrapped round.
    QTest::newRow("overflow") << "99999999999999999999" << false << IdList{};
    QTest::newRow("semicolon separated") << "1;2" << false << IdList{};
}

void TestTextHelpers::idListParsing()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(IdList, ids);
    const std::optional<IdList> parsed = parseIdList(text);
    QCOMPARE(parsed.has_value(), valid);
    // The ids of the invalid rows are mere fillers. The optional is empty there, so it must not be
    // dereferenced.
    if (valid)
        QCOMPARE(*parsed, ids);
}

REVO_TEST_MAIN(TestTextHelpers)
#include "tst_texthelpers.moc"
