// SPDX-License-Identifier: MIT
#pragma once
// Readings of the local clock. The clock itself is handed to whoever reads
// it (the system's in the program, one moved by hand in tests); a reading
// takes date and time of day from one moment.

#include "datetime.h"
#include "schedule/host/wallclock.h"

#include <QDateTime>

struct ClockReading {
    DateTime today;  // date only
    DateTime timeOfDay;  // time of day only, whole seconds
};

// The reading of one moment.
ClockReading ReadingOf(const QDateTime &moment);
// One reading of the clock: date and time of day of the same moment.
ClockReading ReadClock(const WallClock &clock);
