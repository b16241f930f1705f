// SPDX-License-Identifier: MIT
#include "clock.h"

ClockReading ReadingOf(const QDateTime &moment)
{
    const QTime time = moment.time();
    // The milliseconds are dropped, never rounded: 12:29:59.999 is still 12:29:59.
    return {DateOf(moment.date()), TimeOfDay(time.hour(), time.minute(), time.second())};
}

ClockReading ReadClock(const WallClock &clock)
{
    return ReadingOf(clock.now());
}
