// SPDX-License-Identifier: MIT
#pragma once
// What the program hands its windows besides the one schedule: the clock
// with its tickers. The program hands the system's; a test hands its own.

#include "schedule/host/wallclock.h"

struct Services {
    WallClock &clock;
};
