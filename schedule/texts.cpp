// SPDX-License-Identifier: MIT
#include "texts.h"

#include "readers.h"

#include <cmath>

namespace {

// At least `width` digits, a minus sign in front of the padding.
QString Padded(qint64 number, int width)
{
    // The sign comes off before the padding, so -5 at width 2 gives "-05". rightJustified does not
    // cut a longer number: 123 at width 2 stays "123".
    const QString digits =
        QString::number(number < 0 ? -number : number).rightJustified(width, QLatin1Char('0'));
    return number < 0 ? QLatin1Char('-') + digits : digits;
}

QString HoursMinutes(DateTime time)
{
    return Padded(HourOf(time), 2) + QLatin1Char(':') + Padded(MinuteOf(time), 2);
}

}  // namespace

QString WeekdayLabel(DateTime date)
{
    static const QString labels[] = {
        QStringLiteral("(日)"), QStringLiteral("(月)"), QStringLiteral("(火)"), QStringLiteral("(水)"),
        QStringLiteral("(木)"), QStringLiteral("(金)"), QStringLiteral("(土)"),
    };
    // Day 0 (1899-12-30) was a Saturday; counted the same whatever the
    // system takes as the first day of the week.
    const qint64 d = DayNumberOf(date);
    // C++ % keeps the sign of its left side, so 7 is added to keep days before day 1 inside the
    // table. Day 0 gives -1, then 6, then n = 7, which is "(土)"; day 1 gives n = 1, "(日)".
    const qint64 n = (((d - 1) % 7) + 7) % 7 + 1;
    return labels[n - 1];
}

QString DayWord(DateTime date, DateTime today)
{
    // The comparison is exact, so both values must be whole days: a date that still carries a time
    // of day matches neither word and is written out.
    if (date == today)
        return QStringLiteral("今日");
    if (date == today + 1)
        return QStringLiteral("明日");
    return DateText(date);
}

QString FileTitleOf(const QString &path)
{
    // Characters, not bytes: a kanji such as ソ never splits a name, and only
    // the backslash separates.
    return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

QString ShownFileName(const QString &path)
{
    const QString title = FileTitleOf(path);
    // Cutting twice handles mixed separators: "C:\a/b.txt" becomes "a/b.txt", then "b.txt". With
    // no separator, lastIndexOf gives -1 and the whole text stays.
    return title.mid(title.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ClockCaption(DateTime today, DateTime timeOfDay)
{
    return QStringLiteral("現在 ") + DateText(today) + QLatin1Char(' ') + TimeText(timeOfDay);
}

QString LaunchCaption(DateTime date, DateTime time, DateTime today)
{
    return QStringLiteral("起動 ") + DayWord(date, today) + QLatin1Char(' ')
        + FormatValue(time, QStringLiteral("HH:MM"));
}

QString WaitingReason(DateTime date, DateTime time, DateTime today, const QString &shownFile)
{
    // An empty file name drops its leading space too, so the closing bracket follows the minutes
    // directly.
    return QStringLiteral("起動を待っています（") + DayWord(date, today) + QLatin1Char(' ')
        + FormatValue(time, QStringLiteral("HH:MM"))
        + (shownFile.isEmpty() ? QString() : QLatin1Char(' ') + shownFile) + QStringLiteral("）");
}

QString FormatValue(DateTime value, const QString &pattern)
{
    if (pattern == QLatin1String("YYYY/MM/DD"))
        return DateText(value);
    if (pattern == QLatin1String("HH:MM:SS"))
        return HoursMinutes(value) + QLatin1Char(':') + Padded(SecondsOf(value) % 60, 2);
    if (pattern == QLatin1String("HH:MM"))
        return HoursMinutes(value);
    // The DateTime and number overloads pass to each other. This ends because "00" is settled in
    // the number one and every other pattern here, an unknown one as an empty text.
    if (pattern == QLatin1String("00"))
        return FormatValue(DayNumberOf(value), pattern);
    return QString();
}

QString FormatValue(qint64 number, const QString &pattern)
{
    if (pattern == QLatin1String("00"))
        return Padded(number, 2);
    return FormatValue(static_cast<DateTime>(number), pattern);
}

QString FormatValue(int number, const QString &pattern)
{
    return FormatValue(static_cast<qint64>(number), pattern);
}

QString FormatValue(const QString &text, const QString &pattern)
{
    if (pattern == QLatin1String("00")) {
        const double value = NumberValue(text);
        // NumberValue gives 0 for a non-numeric text, so only IsNumberText tells that from a real
        // "0". The size limit keeps llround within 64 bits.
        if (!IsNumberText(text) || !std::isfinite(value) || std::fabs(value) > 1e15)
            return QString();
        return FormatValue(static_cast<qint64>(std::llround(value)), pattern);
    }
    const std::optional<DateTime> value = DateTimeFromText(text);
    return value ? FormatValue(*value, pattern) : QString();
}

QString DateText(DateTime date)
{
    // Built by hand, not from the locale: the stored schedule must read back
    // on any machine, and the year keeps four digits (0205/01/01).
    const QDate d = CalendarDateOf(date);
    return Padded(d.year(), 4) + QLatin1Char('/') + Padded(d.month(), 2) + QLatin1Char('/')
        + Padded(d.day(), 2);
}

QString TimeText(DateTime time)
{
    // Hours stay unpadded: 29109 seconds give 8, 485 % 60 = 5 and 9, so "8:05:09".
    const int seconds = SecondsOf(time);
    return QString::number(seconds / 3600) + QLatin1Char(':') + Padded(seconds / 60 % 60, 2)
        + QLatin1Char(':') + Padded(seconds % 60, 2);
}
