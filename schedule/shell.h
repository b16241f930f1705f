// SPDX-License-Identifier: MIT
#pragma once
// The launch request to the desktop shell.

#include "launch.h"
#include "schedule/host/launchresult.h"
#include "schedule/host/openplan.h"

#include <QString>
#include <memory>

// Hands the schedule's launch file and its option text to the desktop shell
// and says what came of it; the caller shows the message, if any.
LaunchResult IssueLaunch(const LaunchScheduleRecord &schedule, WindowHandle owner);

// The shell request worked out a moment ahead (what the file is, its
// arguments), so that at the launch moment only the start itself is left.
struct LaunchPlan {
    QString file;
    QString options;
    std::shared_ptr<const OpenPlan> open;
};
// With `starter` (runbell-starter's path) the start itself is made ready.
LaunchPlan PrepareLaunch(const LaunchScheduleRecord &schedule, const QString &starter = QString());
// The same request as above, through a plan made for this file and option
// text; a plan made for others is set aside and the request made afresh.
LaunchResult IssueLaunch(const LaunchScheduleRecord &schedule, WindowHandle owner, const LaunchPlan &plan);

// Carries out the shell's open request for the launch file and its option
// text, which arrive apart so that the host never has to guess where the path
// ends.
LaunchResult ShellOpen(const QString &file, const QString &options, WindowHandle owner);
