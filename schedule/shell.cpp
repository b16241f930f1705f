// SPDX-License-Identifier: MIT
// The launch request; what a host does with the file is in its own file.

#include "shell.h"

#include "launch.h"

LaunchResult IssueLaunch(const LaunchScheduleRecord &schedule, WindowHandle owner)
{
    return ShellOpen(schedule.kidFILE, schedule.kidopt, owner);
}

LaunchPlan PrepareLaunch(const LaunchScheduleRecord &schedule, const QString &starter)
{
    return LaunchPlan{schedule.kidFILE, schedule.kidopt,
                      PlanOpen(schedule.kidFILE, schedule.kidopt, starter)};
}

LaunchResult IssueLaunch(const LaunchScheduleRecord &schedule, WindowHandle owner, const LaunchPlan &plan)
{
    if (!plan.open || plan.file != schedule.kidFILE || plan.options != schedule.kidopt)
        return IssueLaunch(schedule, owner);
    return OpenPlanned(*plan.open, owner);
}

LaunchResult ShellOpen(const QString &file, const QString &options, WindowHandle owner)
{
    return OpenPlanned(*PlanOpen(file, options), owner);
}
