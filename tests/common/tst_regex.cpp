/*
 * Checks RegexTest() with patterns for phone numbers, e-mail addresses and postcodes, and with
 * small patterns for single rules. The rows fix that case is ignored, that a pattern without
 * anchors may match anywhere, and that a dollar anchor means the true end of the text. Further
 * tests repeat calls with one pattern and pass patterns that do not compile.
 */
#include "TestMain.h"

#include "common/RegexTest.h"

namespace {
// One digit, then seven, then at least one more: a plus sign and nine digits or more.
const QString kNumber = QStringLiteral("^[+][0-9]\\d{7}\\d+$");
const QString kEmail
    = QStringLiteral("^[a-zA-Z][\\w\\.-]*[a-zA-Z0-9]@[a-zA-Z0-9][\\w\\.-]*[a-zA-Z0-9]\\.[a-zA-Z][a-zA-Z\\.]*[a-zA-Z]$");
// Has no end anchor, so anything may follow the five digits.
const QString kPostcode = QStringLiteral("^[0-9]{5}");
} // namespace

class TestRegex : public QObject {
    Q_OBJECT
private slots:
    void patternsOfTheForms_data();
    void patternsOfTheForms();
    void cachedPatternGivesSameAnswers();
    void invalidPatternNeverMatches();
};

void TestRegex::patternsOfTheForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");

    QTest::newRow("mobile number") << "+393291234567" << kNumber << true;
    QTest::newRow("shortest number: + and 9 digits") << "+391234567" << kNumber << true;
    QTest::newRow("number one digit short") << "+39123456" << kNumber << false;
    QTest::newRow("number without plus") << "393291234567" << kNumber << false;
    QTest::newRow("number with blank") << "+39 3291234567" << kNumber << false;
    // By default a PCRE dollar also matches before a final newline; here it must not, or a line
    // end would slip through with the number.
    QTest::newRow("number with trailing newline") << "+393291234567\n" << kNumber << false;
    QTest::newRow("number with trailing CR LF") << "+393291234567\r\n" << kNumber << false;
    QTest::newRow("number with leading newline") << "\n+393291234567" << kNumber << false;
    // These are digits in Unicode, but \d may accept only 0 to 9.
    QTest::newRow("number with Arabic-Indic digits")
        << QString::fromUtf8("+39\u0663\u0662\u06691234567") << kNumber << false;

    QTest::newRow("e-mail") << "mario.rossi@example.it" << kEmail << true;
    QTest::newRow("e-mail with dash and digits") << "m-r2@mail-1.example.com" << kEmail << true;
    QTest::newRow("e-mail upper case") << "MARIO@EXAMPLE.IT" << kEmail << true;
    QTest::newRow("e-mail without at") << "mario.example.it" << kEmail << false;
    QTest::newRow("e-mail starting with digit") << "1mario@example.it" << kEmail << false;
    // The part after the last required dot needs a first and a last letter, so two at least.
    QTest::newRow("e-mail one-letter tld") << "mario@example.i" << kEmail << false;
    QTest::newRow("e-mail with trailing newline") << "mario@example.it\n" << kEmail << false;
    QTest::newRow("e-mail with accented letter") << QString::fromUtf8("mar\u00e9o@example.it") << kEmail << false;

    QTest::newRow("postcode") << "00184" << kPostcode << true;
    QTest::newRow("postcode prefix is enough") << "00184 Roma" << kPostcode << true;
    QTest::newRow("postcode too short") << "0018" << kPostcode << false;

    QTest::newRow("case ignored: lower text, capital-only pattern") << "abc"
                                                                    << "^[A-Z]+$" << true;
    QTest::newRow("case ignored: literal") << "RSSMRA"
                                           << "rssmra" << true;
    QTest::newRow("matches anywhere without anchors") << "xx123yy"
                                                      << "\\d{3}" << true;
    // In the pattern 5\$$ the escaped dollar is text and only the last one is the anchor.
    QTest::newRow("escaped dollar is a literal") << "costo 5$"
                                                 << "5\\$$" << true;
    // Inside brackets the dollar is an ordinary character, so handling of the end anchor must
    // leave it alone.
    QTest::newRow("dollar in class is a literal") << "a$"
                                                  << "^a[$]$" << true;
    QTest::newRow("alternation with anchors") << "fax"
                                              << "^(sms|fax)$" << true;
    QTest::newRow("alternation rejects newline") << "fax\n"
                                                 << "^(sms|fax)$" << false;
}

void TestRegex::patternsOfTheForms()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(RegexTest(text, pattern), matches);
}

void TestRegex::cachedPatternGivesSameAnswers()
{
    // Later rounds meet a pattern already used, and a match alternates with a miss, so neither
    // result may carry over to the next call.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(RegexTest(QStringLiteral("+393291234567"), kNumber));
        QVERIFY(!RegexTest(QStringLiteral("+39329"), kNumber));
    }
}

void TestRegex::invalidPatternNeverMatches()
{
    // The text equals the broken pattern, so falling back to a literal comparison would wrongly
    // give true.
    QVERIFY(!RegexTest(QStringLiteral("(abc"), QStringLiteral("(abc")));
    QVERIFY(!RegexTest(QString(), QStringLiteral("[")));
}

REVO_TEST_MAIN(TestRegex)
#include "tst_regex.moc"
