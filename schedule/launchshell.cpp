// SPDX-License-Identifier: MIT
#include "launchshell.h"

#include "schedule/host/startwatch.h"
#include "schedule/host/yieldtostarted.h"

LaunchPlan HostLaunchShell::plan(const LaunchScheduleRecord &schedule)
{
    return PrepareLaunch(schedule, starter);
}

LaunchResult HostLaunchShell::start(const LaunchPlan &plan, WindowHandle owner)
{
    const LaunchResult result = IssueLaunch(plan, owner);
    if (result.watch) {
        // Connected before the caller's own: the class is given up before
        // the window hears it may close.
        StartWatch *watch = result.watch.get();
        QObject::connect(watch, &StartWatch::settled, watch, [](const LaunchResult &answer) {
            if (answer.started)
                YieldToStartedProgram();
        });
    } else if (result.started) {
        YieldToStartedProgram();
    }
    return result;
}
