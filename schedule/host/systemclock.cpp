// SPDX-License-Identifier: MIT
#include "schedule/host/systemclock.h"

#include "schedule/host/wallclocktimer.h"

QDateTime SystemClock::now() const
{
    return zone.momentAt(QDateTime::currentMSecsSinceEpoch());
}

WallClockTicker *SystemClock::newTicker(QObject *parent)
{
    // Hands over the same zone member that now() converts with, so readings and tickers share one
    // source of local time.
    return NewWallClockTimer(zone, parent);
}
