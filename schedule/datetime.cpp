// SPDX-License-Identifier: MIT
#include "datetime.h"

#include <cmath>

namespace {

const QDate &Epoch()
{
    static const QDate epoch(1899, 12, 30);
    return epoch;
}

// Far beyond any calendar date; keeps the double-to-integer conversion defined
// for whatever a damaged value holds.
constexpr double DayLimit = 1e12;

}  // namespace

DateTime DateOf(const QDate &date)
{
    if (!date.isValid())
        return 0;
    return static_cast<DateTime>(Epoch().daysTo(date));
}

qint64 DayNumberOf(DateTime value)
{
    if (!std::isfinite(value))
        return 0;
    // Toward zero, as OLE dates do: -1.25 is day -1 at 6:00.
    const double whole = std::trunc(value);
    if (whole > DayLimit)
        return static_cast<qint64>(DayLimit);
    if (whole < -DayLimit)
        return -static_cast<qint64>(DayLimit);
    return static_cast<qint64>(whole);
}

QDate CalendarDateOf(DateTime value)
{
    return Epoch().addDays(DayNumberOf(value));
}

DateTime TimeOfDay(int hours, int minutes, int seconds)
{
    // Every time of day is built as whole seconds / 86400, so two values of the
    // same second are the same double however they were made.
    return static_cast<DateTime>(hours * 3600 + minutes * 60 + seconds) / SecondsPerDay;
}

int SecondsOf(DateTime value)
{
    if (!std::isfinite(value))
        return 0;
    // The fraction is the distance from the whole part, also below day 0.
    const double fraction = std::fabs(value - std::trunc(value));
    const long long seconds = std::llround(fraction * SecondsPerDay);
    // A fraction within half a second of the next midnight still belongs to
    // this day; the day part is kept separately and never carries over.
    return static_cast<int>(seconds >= SecondsPerDay ? SecondsPerDay - 1 : seconds);
}

int YearOf(DateTime date)
{
    return CalendarDateOf(date).year();
}

int MonthOf(DateTime date)
{
    return CalendarDateOf(date).month();
}

int DayOf(DateTime date)
{
    return CalendarDateOf(date).day();
}

int HourOf(DateTime time)
{
    return SecondsOf(time) / 3600;
}

int MinuteOf(DateTime time)
{
    return SecondsOf(time) / 60 % 60;
}
