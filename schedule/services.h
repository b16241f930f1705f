// SPDX-License-Identifier: MIT
#pragma once
// What the program hands its windows besides the one schedule: the clock
// with its tickers, the desktop's open request at the launch, its
// notifications and the machine's wake. The program hands the system's; a
// test hands its own.

#include "schedule/host/desktopnotifier.h"
#include "schedule/host/wakealarm.h"
#include "schedule/host/wallclock.h"
#include "schedule/preparedlaunch.h"

struct Services {
    WallClock &clock;
    // The desktop's open request at the launch.
    LaunchShell &shell;
    // Where what a message box tells is also posted, for a user away from
    // the screen. Unless handed one, nothing is posted.
    DesktopNotifier &notifier = noDesktopNotifier();
    // Wakes the machine for a countdown's launch. Unless handed one, the
    // machine is never woken.
    WakeAlarm &wake = noWakeAlarm();
};
