// SPDX-License-Identifier: MIT
// The launch request; what a host does with the file is in its own file.

#include "shell.h"

#include "launch.h"

LaunchPlan PrepareLaunch(const LaunchScheduleRecord &schedule, const QString &starter)
{
    return LaunchPlan{schedule.kidFILE, schedule.kidopt,
                      PlanOpen(schedule.kidFILE, schedule.kidopt, starter)};
}

LaunchResult IssueLaunch(const LaunchPlan &plan, WindowHandle owner)
{
    return OpenPlanned(*plan.open, owner);
}
