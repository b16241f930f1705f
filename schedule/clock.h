// SPDX-License-Identifier: MIT
#pragma once
// The local clock. The program reads the real clock; tests replace the source
// so that they never wait for a real minute.

#include "datetime.h"

#include <QDateTime>
#include <functional>

struct ClockReading {
    DateTime today;  // date only
    DateTime timeOfDay;  // time of day only, whole seconds
};

// One reading of the clock: date and time of day of the same moment.
ClockReading ReadClock();
// The reading of a moment already taken from CurrentMoment().
ClockReading ReadingOf(const QDateTime &moment);
DateTime Today();
DateTime TimeNow();

// The local moment with milliseconds, for timers that align to whole seconds.
QDateTime CurrentMoment();

using ClockSource = std::function<QDateTime()>;
// Replaces the clock; an empty source restores the real local clock.
void SetClockSource(ClockSource source);
// Whether a source replaces the real clock.
bool ClockIsReplaced();
