/*
 * Checks the conversion of date-times to text and back: free format strings with percent codes,
 * the stored form such as 2024/3/5 09:07:02, and the delivery form such as 05/03/2024 09:07:02.
 * The table-driven slots take their rows from the function of the same name ending in _data, which
 * Qt Test calls first. Both parsers answer with an optional, so a refused text shows up as no
 * value. The two forms are kept apart: each parser has a row with the other's form and must refuse
 * it.
 */
#include "TestMain.h"

#include "common/DateCodes.h"

namespace {
// Gives local time; time parts left out are zero, so at(2024, 3, 5) is midnight of that day.
QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}
} // namespace

class TestDateCodes : public QObject {
    Q_OBJECT
private slots:
    void codesAreReplaced_data();
    void codesAreReplaced();
    void ordinalSuffixFollowsLastDigitOnly_data();
    void ordinalSuffixFollowsLastDigitOnly();
    void namesComeInSystemLanguage();
    void storedTimestampRoundTrips();
    void storedTimestampRejectsOtherTexts_data();
    void storedTimestampRejectsOtherTexts();
    void deliveryTimeTextIsItalianForm();
    void deliveryTimeParsing_data();
    void deliveryTimeParsing();
};

// Qt Test stores a plain literal in a row as QString, so the text columns must have that type.
void TestDateCodes::codesAreReplaced_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    // %m and %d write no leading zero, while %H, %N and %S pad to two digits: 5 March at 9:07:02
    // gives 2024/3/5 09:07:02.
    const QString stored = QStringLiteral("%Y/%m/%d %H:%N:%S");
    QTest::newRow("stored form, no leading zeros on date") << at(2024, 3, 5, 9, 7, 2) << stored << "2024/3/5 09:07:02";
    QTest::newRow("stored form, two-digit date parts")
        << at(2024, 12, 31, 23, 59, 59) << stored << "2024/12/31 23:59:59";
    QTest::newRow("stored form at midnight") << at(2024, 1, 1) << stored << "2024/1/1 00:00:00";
    // Hour 0 and hour 12 both give 12 with %h, and hour 15 gives 3. %n brings its own colon and
    // vanishes when the minutes are zero, so 0:05 becomes 12:05 AM but 15:00 becomes 3 PM.
    QTest::newRow("12-hour just after midnight") << at(2024, 1, 1, 0, 5) << "%h%n %P"
                                                 << "12:05 AM";
    QTest::newRow("12-hour on the hour") << at(2024, 1, 1, 15, 0) << "%h%n %P"
                                         << "3 PM";
    QTest::newRow("12-hour at half past noon") << at(2024, 1, 1, 12, 30) << "%h%n %P"
                                               << "12:30 PM";
    QTest::newRow("11 AM") << at(2024, 1, 1, 11, 59) << "%h %P"
                           << "11 AM";
    QTest::newRow("no codes unchanged") << at(2024, 3, 5) << "data: 01-02 ore"
                                        << "data: 01-02 ore";
    // The first percent starts no code, so it is copied, and reading goes on at the second one,
    // where %Y is replaced.
    QTest::newRow("double percent before code") << at(2024, 3, 5) << "%%Y"
                                                << "%2024";
    QTest::newRow("upper-case %M is no code") << at(2024, 3, 5, 9, 7) << "%M %m"
                                              << "%M 3";
    QTest::newRow("unknown letter copied") << at(2024, 3, 5) << "%q %Z %"
                                           << "%q %Z %";
    QTest::newRow("two-digit year with leading zero") << at(2005, 6, 1) << "%y"
                                                      << "05";
    QTest::newRow("day of year, leap year end") << at(2024, 12, 31) << "%j"
                                                << "366";
    QTest::newRow("day of year, first day") << at(2023, 1, 1) << "%j"
                                            << "1";
    // %w runs from Sunday as 1 to Saturday as 7, unlike QDate::dayOfWeek(), where Monday is 1 and
    // Sunday is 7.
    QTest::newRow("Sunday is weekday 1") << at(2024, 3, 3) << "%w"
                                         << "1";
    QTest::newRow("Saturday is weekday 7") << at(2024, 3, 9) << "%w"
                                           << "7";
    QTest::newRow("every occurrence replaced") << at(2024, 3, 5) << "%d-%d"
                                               << "5-5";
    // On the 5th this gives a copied percent, then 5, then 5.
    QTest::newRow("digits of earlier codes not re-read") << at(2024, 3, 5) << "%%d%d"
                                                         << "%55";
}

void TestDateCodes::codesAreReplaced()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    // QFETCH yields a non-const string, so a formatter that edited its argument in place could
    // change it; this copy would reveal that.
    const QString callersFormat = format;
    QCOMPARE(FormatDateCodes(when, format), expected);
    QCOMPARE(format, callersFormat);
}

void TestDateCodes::ordinalSuffixFollowsLastDigitOnly_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1") << 1 << "1st";
    QTest::newRow("2") << 2 << "2nd";
    QTest::newRow("3") << 3 << "3rd";
    QTest::newRow("4") << 4 << "4th";
    // The last digit alone decides, with no exception for the teens: 11, 12 and 13 take st, nd and
    // rd.
    QTest::newRow("11") << 11 << "11st";
    QTest::newRow("12") << 12 << "12nd";
    QTest::newRow("13") << 13 << "13rd";
    QTest::newRow("20") << 20 << "20th";
    QTest::newRow("21") << 21 << "21st";
    QTest::newRow("22") << 22 << "22nd";
    QTest::newRow("31") << 31 << "31st";
}

void TestDateCodes::ordinalSuffixFollowsLastDigitOnly()
{
    QFETCH(int, day);
    QFETCH(QString, expected);
    // January has 31 days, so every day in the table makes a valid date.
    QCOMPARE(FormatDateCodes(at(2024, 1, day), QStringLiteral("%d%O")), expected);
}

void TestDateCodes::namesComeInSystemLanguage()
{
    // The expected names are asked of the system locale at run time, so the test does not depend
    // on the language of the machine.
    const QLocale system = QLocale::system();
    const QDateTime when = at(2024, 3, 5, 10, 0); // a Tuesday
    QCOMPARE(FormatDateCodes(when, QStringLiteral("%B")), system.monthName(3, QLocale::LongFormat));
    QCOMPARE(FormatDateCodes(when, QStringLiteral("%b")), system.monthName(3, QLocale::ShortFormat));
    // QLocale counts days from Monday as 1, so Tuesday is 2 here, whereas %w would give 3.
    QCOMPARE(FormatDateCodes(when, QStringLiteral("%A")), system.dayName(2, QLocale::LongFormat));
    QCOMPARE(FormatDateCodes(when, QStringLiteral("%a")), system.dayName(2, QLocale::ShortFormat));
}

void TestDateCodes::storedTimestampRoundTrips()
{
    // The round trip can be exact because the text stops at seconds and at() leaves the
    // milliseconds at zero.
    const QDateTime when = at(2024, 3, 5, 9, 7, 2);
    QCOMPARE(StoredTimestamp(when), QStringLiteral("2024/3/5 09:07:02"));
    const std::optional<QDateTime> back = parseStoredTimestamp(StoredTimestamp(when));
    QVERIFY(back.has_value());
    QCOMPARE(*back, when);
    QCOMPARE(parseStoredTimestamp(QStringLiteral("2024/12/31 23:59:59")),
             std::optional<QDateTime>(at(2024, 12, 31, 23, 59, 59)));
}

void TestDateCodes::storedTimestampRejectsOtherTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("month 13") << "2024/13/5 09:07:02";
    QTest::newRow("30 February") << "2024/2/30 10:00:00";
    // Month and day may have one digit, but the hour needs two.
    QTest::newRow("one-digit hour") << "2024/3/5 9:07:02";
    // Nothing may follow the seconds, not even a line end.
    QTest::newRow("trailing newline") << "2024/3/5 09:07:02\n";
    QTest::newRow("hour 24") << "2024/3/5 24:00:00";
    QTest::newRow("delivery form") << "05/03/2024 09:07:02";
}

void TestDateCodes::storedTimestampRejectsOtherTexts()
{
    QFETCH(QString, text);
    QVERIFY(!parseStoredTimestamp(text).has_value());
}

void TestDateCodes::deliveryTimeTextIsItalianForm()
{
    QCOMPARE(DeliveryTimeText(at(2024, 3, 5, 9, 7, 2)), QStringLiteral("05/03/2024 09:07:02"));
    QCOMPARE(DeliveryTimeText(at(2024, 12, 31)), QStringLiteral("31/12/2024 00:00:00"));
}

void TestDateCodes::deliveryTimeParsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("full form") << "05/03/2024 09:07:02" << true << at(2024, 3, 5, 9, 7, 2);
    QTest::newRow("date alone is midnight") << "05/03/2024" << true << at(2024, 3, 5);
    // Unlike the stored form, this parser tolerates blanks around the text.
    QTest::newRow("surrounding blanks") << " 31/12/2024 23:59:59 " << true << at(2024, 12, 31, 23, 59, 59);
    QTest::newRow("day and month not swapped") << "12/01/2024" << true << at(2024, 1, 12);
    // Refused rows carry an invalid QDateTime just to fill the column; the test does not compare
    // it.
    QTest::newRow("31 February") << "31/02/2024" << false << QDateTime();
    QTest::newRow("hour 25") << "05/03/2024 25:00:00" << false << QDateTime();
    QTest::newRow("stored form") << "2024/3/5 09:07:02" << false << QDateTime();
    QTest::newRow("empty") << "" << false << QDateTime();
    QTest::newRow("time without seconds") << "05/03/2024 09:07" << false << QDateTime();
}

void TestDateCodes::deliveryTimeParsing()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QDateTime, expected);
    const std::optional<QDateTime> parsed = parseDeliveryTimeText(text);
    QCOMPARE(parsed.has_value(), valid);
    // The optional may be dereferenced only when it holds a value.
    if (valid) {
        QCOMPARE(*parsed, expected);
        // Writing the result and reading it again must give the same moment: 05/03/2024 is written
        // as 05/03/2024 00:00:00, which parses to the same midnight.
        QCOMPARE(parseDeliveryTimeText(DeliveryTimeText(*parsed)), parsed);
    }
}

REVO_TEST_MAIN(TestDateCodes)
#include "tst_datecodes.moc"
