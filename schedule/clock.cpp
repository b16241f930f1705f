// SPDX-License-Identifier: MIT
#include "clock.h"

namespace {

ClockSource &Source()
{
    static ClockSource source;
    return source;
}

}  // namespace

QDateTime CurrentMoment()
{
    const ClockSource &source = Source();
    if (source) {
        const QDateTime moment = source();
        if (moment.isValid())
            return moment;
    }
    return QDateTime::currentDateTime();
}

ClockReading ReadClock()
{
    return ReadingOf(CurrentMoment());
}

ClockReading ReadingOf(const QDateTime &moment)
{
    const QTime time = moment.time();
    // The milliseconds are dropped, never rounded: 12:29:59.999 is still 12:29:59.
    return {DateOf(moment.date()), TimeOfDay(time.hour(), time.minute(), time.second())};
}

DateTime Today()
{
    return ReadClock().today;
}

DateTime TimeNow()
{
    return ReadClock().timeOfDay;
}

void SetClockSource(ClockSource source)
{
    Source() = std::move(source);
}

bool ClockIsReplaced()
{
    return bool(Source());
}
