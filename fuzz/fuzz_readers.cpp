// Fuzz target: the numeric and date readers, and the texts that must read
// back. Any input is a text a user could type into a box or a hand edit could
// leave in the store; no input may crash a reader or make two readers
// disagree.
//
// Input layout: the first byte chooses how the rest becomes a text (UTF-8, or
// raw UTF-16 code units, which reach lone surrogates and every full-width
// form); the same bytes also give a day number and a second of the day whose
// default texts must read back.

#include "fuzz_check.h"

#include "schedule/datetime.h"
#include "schedule/readers.h"
#include "schedule/texts.h"

#include <QDate>
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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

// The reference for a numeric text: the ASCII form read by the C library.
// Written apart from the reader on purpose, so the two can disagree.
double ReferenceNumber(const QString &text)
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
        else if (u == 0x3000 || u == '\t')
            ascii.append(' ');
        else if (u < 0x80)
            ascii.append(char(u));
        else
            return std::nan("");  // never numeric: the caller checks first
    }
    return std::strtod(ascii.trimmed().constData(), nullptr);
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
    FUZZ_CHECK(timeText.size() >= 2 && timeText.right(2) == FormatValue(qint64(SecondsOf(time) % 60), QStringLiteral("00")));
}

void CheckDate(const QString &text)
{
    const std::optional<DateTime> value = DateTimeFromText(text);
    FUZZ_CHECK(IsDateText(text) == value.has_value());
    const std::optional<DateTime> date = DateFromText(text);
    const std::optional<DateTime> time = TimeFromText(text);
    FUZZ_CHECK(date.has_value() == value.has_value());
    FUZZ_CHECK(time.has_value() == value.has_value());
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
    (void)ExpandYear(box, 97);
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
