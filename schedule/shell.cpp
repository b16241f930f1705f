// SPDX-License-Identifier: MIT
// The launch request and the seams around it; what a host does with the file
// is in its own file.

#include "shell.h"

#include "launch.h"
#include "schedule/host/shell_host.h"

namespace {

ShellReporter &installedReporter()
{
    static ShellReporter reporter;
    return reporter;
}

ShellOpener &installedOpener()
{
    static ShellOpener opener;
    return opener;
}

}  // namespace

void SetShellReporter(ShellReporter reporter)
{
    installedReporter() = std::move(reporter);
}

void SetShellOpener(ShellOpener opener)
{
    installedOpener() = std::move(opener);
}

void ReportShellFailure(WindowHandle owner, const QString &message)
{
    if (installedReporter())
        installedReporter()(owner, message);
}

namespace {

// The shell's failure message waits for the user in its own event loop; a
// tick or a click delivered there must not hand the file over again.
void IssueOnce(const std::function<void()> &request)
{
    static bool issuing = false;
    if (issuing)
        return;
    struct Issuing {
        Issuing() { issuing = true; }
        ~Issuing() { issuing = false; }
    } guard;
    request();
}

}  // namespace

void IssueLaunch(const LaunchScheduleRecord &schedule, WindowHandle owner)
{
    IssueOnce([&] {
        if (installedOpener())
            installedOpener()(schedule.kidFILE, schedule.kidopt, owner);
        else
            ShellOpen(schedule.kidFILE, schedule.kidopt, owner);
    });
}

LaunchPlan PrepareLaunch(const LaunchScheduleRecord &schedule)
{
    LaunchPlan plan{schedule.kidFILE, schedule.kidopt, nullptr};
    if (!installedOpener())
        plan.open = PlanOpen(schedule.kidFILE, schedule.kidopt);
    return plan;
}

void IssueLaunch(const LaunchScheduleRecord &schedule, WindowHandle owner, const LaunchPlan &plan)
{
    if (installedOpener() || !plan.open || plan.file != schedule.kidFILE || plan.options != schedule.kidopt) {
        IssueLaunch(schedule, owner);
        return;
    }
    IssueOnce([&] { OpenPlanned(*plan.open, owner); });
}

bool ShellOpen(const QString &file, const QString &options, WindowHandle owner)
{
    return OpenPlanned(*PlanOpen(file, options), owner);
}
