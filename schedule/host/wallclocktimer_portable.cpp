// SPDX-License-Identifier: MIT
// Hosts without a timer on the realtime clock: Qt's precise timer.
#include "schedule/host/qtwallclocktimer.h"
#include "schedule/host/wallclocktimer.h"

WallClockTicker *NewWallClockTimer(const LocalZone &zone, QObject *parent)
{
    return new QtWallClockTimer(zone, parent);
}
