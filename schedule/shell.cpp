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

void IssueLaunch(const LaunchScheduleRecord &schedule, WindowHandle owner)
{
    // The shell's failure message waits for the user in its own event loop; a
    // tick or a click delivered there must not hand the file over again.
    static bool issuing = false;
    if (issuing)
        return;
    struct Issuing {
        Issuing() { issuing = true; }
        ~Issuing() { issuing = false; }
    } guard;

    if (installedOpener())
        installedOpener()(schedule.kidFILE, schedule.kidopt, owner);
    else
        ShellOpen(schedule.kidFILE, schedule.kidopt, owner);
}
