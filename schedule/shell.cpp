// SPDX-License-Identifier: MIT
// The launch request and the seam around it; what a host does with the file
// is in its own file.

#include "shell.h"

#include "launch.h"

namespace {

ShellOpener &installedOpener()
{
    static ShellOpener opener;
    return opener;
}

// A request that waits in an event loop of its own (a test's opener that
// shows a modal message, say) must not hand the file over a second time
// from a tick delivered there; the launch that stood back has nothing to say.
LaunchResult IssueOnce(const std::function<LaunchResult()> &request)
{
    static bool issuing = false;
    if (issuing)
        return LaunchResult();
    struct Issuing {
        Issuing() { issuing = true; }
        ~Issuing() { issuing = false; }
    } guard;
    return request();
}

}  // namespace

void SetShellOpener(ShellOpener opener)
{
    installedOpener() = std::move(opener);
}

LaunchResult IssueLaunch(const LaunchScheduleRecord &schedule, WindowHandle owner)
{
    return IssueOnce([&] {
        if (!installedOpener())
            return ShellOpen(schedule.kidFILE, schedule.kidopt, owner);
        installedOpener()(schedule.kidFILE, schedule.kidopt, owner);
        return LaunchResult{true, QString()};
    });
}

LaunchPlan PrepareLaunch(const LaunchScheduleRecord &schedule)
{
    LaunchPlan plan{schedule.kidFILE, schedule.kidopt, nullptr};
    if (!installedOpener())
        plan.open = PlanOpen(schedule.kidFILE, schedule.kidopt);
    return plan;
}

LaunchResult IssueLaunch(const LaunchScheduleRecord &schedule, WindowHandle owner, const LaunchPlan &plan)
{
    if (installedOpener() || !plan.open || plan.file != schedule.kidFILE || plan.options != schedule.kidopt)
        return IssueLaunch(schedule, owner);
    return IssueOnce([&] { return OpenPlanned(*plan.open, owner); });
}

LaunchResult ShellOpen(const QString &file, const QString &options, WindowHandle owner)
{
    return OpenPlanned(*PlanOpen(file, options), owner);
}
