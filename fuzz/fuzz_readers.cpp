// SPDX-License-Identifier: MIT
// Fuzz target: the numeric and date readers, and the texts that must read
// back. Any input is a text a user could type into a box or a hand edit could
// leave in the store; no input may crash a reader, make two readers
// disagree, or read as another day or time than its digits name.
//
// Input layout: the first byte chooses how the rest becomes a text (UTF-8, or
// raw UTF-16 code units, which reach lone surrogates and every full-width
// form); the same bytes also give a day number and a second of the day whose
// default texts must read back.

#include "fuzz_check.h"

#include "schedule/datetime.h"
#include "schedule/readers.h"
#include "schedule/texts.h"
#include "schedule/yearwindow.h"

#include <QDate>
#include <QRegularExpression>
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// The first and last day the readers accept: years 100 to 9999.
const qint64 FirstDay = static_cast<qint64>(DateOf(QDate(100, 1, 1)));
const qint64 LastDay = static_cast<qint64>(DateOf(QDate(9999, 12, 31)));

QString TextFrom(const uint8_t *data, size_t size, bool utf16)
{
    if (!utf16)
        return QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QString text(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, (size / 2) * sizeof(char16_t));
    return text;
}

// The ASCII form of a text as a user means it: full-width digits, signs,
// point, "／" and "：" as their ASCII characters, the tab and the ideographic
// blank as a blank. No value when any other character is not ASCII. Written
// apart from the readers on purpose, so the two can disagree.
std::optional<QByteArray> AsciiForm(const QString &text)
{
    QByteArray ascii;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0xFF10 && u <= 0xFF19)
            ascii.append(char('0' + (u - 0xFF10)));
        else if (u == 0xFF0B)
            ascii.append('+');
        else if (u == 0xFF0D)
            ascii.append('-');
        else if (u == 0xFF0E)
            ascii.append('.');
        else if (u == 0xFF0F)
            ascii.append('/');
        else if (u == 0xFF1A)
            ascii.append(':');
        else if (u == 0x3000 || u == '\t')
            ascii.append(' ');
        else if (u < 0x80)
            ascii.append(char(u));
        else
            return std::nullopt;
    }
    // Only blanks surround a value; a line break is part of the text.
    while (ascii.startsWith(' '))
        ascii.remove(0, 1);
    while (ascii.endsWith(' '))
        ascii.chop(1);
    return ascii;
}

// The reference for a numeric text: the ASCII form read by the C library.
double ReferenceNumber(const QString &text)
{
    const std::optional<QByteArray> ascii = AsciiForm(text);
    if (!ascii)
        return std::nan("");  // never numeric: the caller checks first
    return std::strtod(ascii->constData(), nullptr);
}

// The value of a run of digits, leading zeros dropped; -1 when it has more
// than nine digits that count.
int DigitsValue(QString digits)
{
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.size() > 9)
        return -1;
    return digits.isEmpty() ? 0 : digits.toInt();
}

// The calendar day a text names when it is written year/month/day (blanks
// may stand around the slashes; a time of day may follow after a blank),
// from its digits: one or two year digits take 2000 below 80 and 1900 from
// 80 on, more are the year as written. An invalid QDate when the digits name
// no day the readers accept. No value when the text has another form.
struct NamedDate {
    QDate date;
    bool timeFollows = false;
};
std::optional<NamedDate> ReferenceDate(const QString &text)
{
    const std::optional<QByteArray> ascii = AsciiForm(text);
    if (!ascii)
        return std::nullopt;
    static const QRegularExpression form(
        QStringLiteral("^([0-9]+) *\\/ *([0-9]+) *\\/ *([0-9]+)( +[^ ].*)?\\z"));
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(*ascii));
    if (!m.hasMatch())
        return std::nullopt;
    const QString yearDigits = m.captured(1);
    int year = -1;
    if (yearDigits.size() <= 2)
        year = yearDigits.toInt() < 80 ? 2000 + yearDigits.toInt() : 1900 + yearDigits.toInt();
    else if (yearDigits.size() <= 4 && yearDigits.toInt() >= 100)
        year = yearDigits.toInt();
    const int month = DigitsValue(m.captured(2));
    const int day = DigitsValue(m.captured(3));
    NamedDate named;
    named.timeFollows = m.hasCaptured(4);
    if (year > 0 && month > 0 && day > 0)
        named.date = QDate(year, month, day);
    return named;
}

// The second of the day a text names when it is written h:m or h:m:s (one or
// two digits each), from its digits; -1 when they name no time of day.
std::optional<int> ReferenceTime(const QString &text)
{
    const std::optional<QByteArray> ascii = AsciiForm(text);
    if (!ascii)
        return std::nullopt;
    static const QRegularExpression form(
        QStringLiteral("^([0-9]{1,2}) *: *([0-9]{1,2})(?: *: *([0-9]{1,2}))?\\z"));
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(*ascii));
    if (!m.hasMatch())
        return std::nullopt;
    const int h = m.captured(1).toInt();
    const int mi = m.captured(2).toInt();
    const int s = m.hasCaptured(3) ? m.captured(3).toInt() : 0;
    if (h > 23 || mi > 59 || s > 59)
        return -1;
    return (h * 60 + mi) * 60 + s;
}

void CheckNumber(const QString &text)
{
    const bool numeric = IsNumberText(text);
    const double value = NumberValue(text);
    if (!numeric) {
        FUZZ_CHECK(value == 0);
        return;
    }
    FUZZ_CHECK(!std::isnan(value));
    const double reference = ReferenceNumber(text);
    FUZZ_CHECK(value == reference || (std::isinf(value) && std::isinf(reference)));
    // Blanks around a number change nothing.
    FUZZ_CHECK(IsNumberText(QStringLiteral(" ") + text + QStringLiteral("\t")));
    // What the year box and the year window do with a number never crashes.
    const QString century = CenturyText(value);
    FUZZ_CHECK(century == QStringLiteral("20") || century == QStringLiteral("19"));
    (void)FormatValue(text, QStringLiteral("00"));
}

void CheckReadBack(DateTime date, DateTime time)
{
    const std::optional<DateTime> d = DateTimeFromText(DateText(date));
    FUZZ_CHECK(d && *d == date);
    const std::optional<DateTime> t = DateTimeFromText(TimeText(time));
    FUZZ_CHECK(t && *t == time);
    const QString timeText = TimeText(time);
    FUZZ_CHECK(timeText.size() >= 2
               && timeText.right(2) == FormatValue(qint64(SecondsOf(time) % 60), QStringLiteral("00")));
}

// The readers give the day and the second the text's own digits name, and
// accept every such text that names a real one.
void CheckNamedValue(const QString &text, const std::optional<DateTime> &date,
                     const std::optional<DateTime> &time)
{
    if (const std::optional<NamedDate> named = ReferenceDate(text)) {
        if (date)
            FUZZ_CHECK(named->date.isValid() && CalendarDateOf(*date) == named->date);
        else if (!named->timeFollows)
            FUZZ_CHECK(!named->date.isValid());
    }
    if (const std::optional<int> second = ReferenceTime(text)) {
        FUZZ_CHECK(time.has_value() == (*second >= 0));
        if (time) {
            FUZZ_CHECK(SecondsOf(*time) == *second);
            FUZZ_CHECK(*date == 0);
        }
    }
}

void CheckDate(const QString &text)
{
    const std::optional<DateTime> value = DateTimeFromText(text);
    FUZZ_CHECK(IsDateText(text) == value.has_value());
    const std::optional<DateTime> date = DateFromText(text);
    const std::optional<DateTime> time = TimeFromText(text);
    FUZZ_CHECK(date.has_value() == value.has_value());
    FUZZ_CHECK(time.has_value() == value.has_value());
    CheckNamedValue(text, date, time);
    if (!value)
        return;
    FUZZ_CHECK(std::isfinite(*value));
    // The date part is a real calendar day within the readers' years; the
    // time part a second of the day.
    FUZZ_CHECK(*date == std::trunc(*date));
    FUZZ_CHECK(*date == 0 || (*date >= FirstDay && *date <= LastDay));
    FUZZ_CHECK(CalendarDateOf(*date).isValid());
    FUZZ_CHECK(*time >= 0 && *time < 1);
    FUZZ_CHECK(*time == TimeOfDay(0, 0, SecondsOf(*time)));
    FUZZ_CHECK(DayNumberOf(*value) == DayNumberOf(*date));
    FUZZ_CHECK(SecondsOf(*value) == SecondsOf(*time));
    CheckReadBack(*date, *time);
    // The formats of what was read never fail.
    for (const char *pattern : {"YYYY/MM/DD", "HH:MM:SS", "HH:MM"})
        FUZZ_CHECK(!FormatValue(text, QString::fromLatin1(pattern)).isEmpty());
    (void)WeekdayLabel(*date);
    (void)YearTail(*date);
}

// Two characters, as the year box holds: the year window's domain.
void CheckYearWindow(const QString &text)
{
    const QString box = text.left(2);
    if (!IsNumberText(box))
        return;
    (void)ExpandYear(box, 97, DateOf(QDate(2024, 3, 15)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool utf16 = data[0] & 1;
    const QString text = TextFrom(data + 1, size - 1, utf16);
    CheckNumber(text);
    CheckDate(text);
    CheckYearWindow(text);

    // Any day the readers accept and any second of the day read back.
    uint32_t bits = 0;
    std::memcpy(&bits, data, size < sizeof bits ? size : sizeof bits);
    const DateTime day = static_cast<DateTime>(FirstDay + bits % (LastDay - FirstDay + 1));
    const DateTime second = TimeOfDay(0, 0, static_cast<int>((bits >> 7) % SecondsPerDay));
    CheckReadBack(day, second);
    return 0;
}
