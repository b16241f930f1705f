// SPDX-License-Identifier: MIT
#pragma once
// What the program hands its windows besides the one schedule: the clock
// with its tickers, and the desktop's open request at the launch. The
// program hands the system's; a test hands its own.

#include "schedule/host/wallclock.h"
#include "schedule/preparedlaunch.h"

struct Services {
    WallClock &clock;
    // The desktop's open request at the launch.
    LaunchShell &shell;
};
