// SPDX-License-Identifier: MIT
#pragma once
// The machine's own clock and its wall-clock timers: what the program hands
// its windows.

#include "schedule/host/localzone.h"
#include "schedule/host/wallclock.h"

class SystemClock : public WallClock
{
public:
    QDateTime now() const override;
    WallClockTicker *newTicker(QObject *parent) override;

private:
    LocalZone zone;
};
