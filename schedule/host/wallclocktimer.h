// SPDX-License-Identifier: MIT
#pragma once
// The system's timer on the marks of the wall clock. On Linux it is a timerfd
// on the realtime clock (wallclocktimer_linux.cpp), so that a clock set
// forward, or the jump after a resume from suspend, brings the mark at once;
// elsewhere, and where no timerfd can be made, Qt's precise timer
// (qtwallclocktimer.cpp), which measures intervals and re-measures the clock
// at each tick.

#include "schedule/host/wallclock.h"

class LocalZone;

// Its marks are read on the local clock in `zone`, which outlives it.
WallClockTicker *NewWallClockTimer(const LocalZone &zone, QObject *parent);
