// SPDX-License-Identifier: MIT
#pragma once
// The launch request to the desktop shell.

#include "launch.h"
#include "schedule/host/launchresult.h"
#include "schedule/host/openplan.h"

#include <QString>
#include <memory>

// The shell request worked out a moment ahead (what the file is, its
// arguments), so that at the launch moment only the start itself is left.
struct LaunchPlan {
    QString file;
    QString options;
    std::shared_ptr<const OpenPlan> open;
};
// With `starter` (runbell-starter's path) the start itself is made ready.
LaunchPlan PrepareLaunch(const LaunchScheduleRecord &schedule, const QString &starter = QString());
// Hands the planned launch file and its option text to the desktop shell
// and says what came of it; the caller shows the message, if any. The file
// and the option text reach the host apart, so that it never has to guess
// where the path ends.
LaunchResult IssueLaunch(const LaunchPlan &plan, WindowHandle owner);
