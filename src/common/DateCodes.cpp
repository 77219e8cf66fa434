/*
 * Turns dates into the texts kept with messages and back again. FormatDateCodes does the general
 * formatting and StoredTimestamp is one fixed format of it, while delivery times are written by
 * Qt. Both parsers check the shape with a regular expression, then leave the ranges to
 * localDateTime, so a text can have the right form and still give nullopt.
 */
#include "common/DateCodes.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString ordinalSuffix(int day)
{
    // By the last digit alone, as the stored texts always had it (11st, 12nd).
    switch (day % 10) {
    case 1:
        return QStringLiteral("st");
    case 2:
        return QStringLiteral("nd");
    case 3:
        return QStringLiteral("rd");
    default:
        return QStringLiteral("th");
    }
}

std::optional<QDateTime> localDateTime(int y, int mo, int d, int h, int mi, int s)
{
    const QDate date(y, mo, d);
    const QTime time(h, mi, s);
    // Refuses numbers that fit the pattern but not the calendar or the clock, such as 2024/2/30 or
    // hour 25.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // Checked once more as a pair, since a local time skipped by a clock change may be invalid.
    const QDateTime dt(date, time);
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}

} // namespace

QString FormatDateCodes(const QDateTime &dt, const QString &format)
{
    const QLocale locale = QLocale::system();
    const QDate date = dt.date();
    const QTime time = dt.time();
    // Hours 0 and 12 both give 12, and 13 gives 1.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    // Qt counts Monday as 1; the codes count Sunday as 1.
    const int weekday = date.dayOfWeek() % 7 + 1;

    // Replacing one code after the other is the behaviour stored texts rely
    // on, even where an earlier replacement forms a later code.
    QString out = format;
    // The order of these lines is part of the result: on the 2nd at 9:05, "%%O" becomes "%nd", and
    // the later %n turns that into ":05d".
    out.replace(QLatin1String("%m"), QString::number(date.month()));
    out.replace(QLatin1String("%B"), locale.monthName(date.month(), QLocale::LongFormat));
    out.replace(QLatin1String("%b"), locale.monthName(date.month(), QLocale::ShortFormat));
    out.replace(QLatin1String("%d"), QString::number(date.day()));
    out.replace(QLatin1String("%O"), ordinalSuffix(date.day()));
    out.replace(QLatin1String("%j"), QString::number(date.dayOfYear()));
    out.replace(QLatin1String("%Y"), QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')));
    // The added 100 keeps years before 1 from giving a negative number: -1 gives 99, 2024 gives
    // 24.
    out.replace(QLatin1String("%y"), twoDigits(((date.year() % 100) + 100) % 100));
    out.replace(QLatin1String("%w"), QString::number(weekday));
    out.replace(QLatin1String("%a"), locale.dayName(date.dayOfWeek(), QLocale::ShortFormat));
    out.replace(QLatin1String("%A"), locale.dayName(date.dayOfWeek(), QLocale::LongFormat));
    out.replace(QLatin1String("%H"), twoDigits(time.hour()));
    out.replace(QLatin1String("%h"), QString::number(hour12));
    out.replace(QLatin1String("%N"), twoDigits(time.minute()));
    // Empty on the full hour, so "%h%n %P" gives "9 AM" at 9:00 and "9:05 AM" at 9:05.
    out.replace(QLatin1String("%n"), time.minute() == 0 ? QString() : QLatin1Char(':') + twoDigits(time.minute()));
    out.replace(QLatin1String("%S"), twoDigits(time.second()));
    out.replace(QLatin1String("%P"), time.hour() >= 12 ? QStringLiteral("PM") : QStringLiteral("AM"));
    return out;
}

QString StoredTimestamp(const QDateTime &dt) { return FormatDateCodes(dt, QStringLiteral("%Y/%m/%d %H:%N:%S")); }

std::optional<QDateTime> parseStoredTimestamp(const QString &text)
{
    // Month and day may have one digit because StoredTimestamp does not pad them. \z, unlike $,
    // also refuses a trailing line break.
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2}) (\\d{2}):(\\d{2}):(\\d{2})\\z"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return localDateTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(),
                         m.captured(5).toInt(), m.captured(6).toInt());
}

QString DeliveryTimeText(const QDateTime &dt)
{
    // The C locale keeps the digits plain in any system language, as parseDeliveryTimeText expects
    // them.
    return QLocale::c().toString(dt, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

std::optional<QDateTime> parseDeliveryTimeText(const QString &text)
{
    // The time is there in full or not at all: "05/03/2024 09:07" does not match.
    static const QRegularExpression form(
        QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})(?: (\\d{2}):(\\d{2}):(\\d{2}))?\\z"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const bool hasTime = !m.captured(4).isEmpty();
    return localDateTime(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt(),
                         hasTime ? m.captured(4).toInt() : 0, hasTime ? m.captured(5).toInt() : 0,
                         hasTime ? m.captured(6).toInt() : 0);
}
