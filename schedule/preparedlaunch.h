// SPDX-License-Identifier: MIT
#pragma once
// The launch of the schedule as one piece: worked out a moment ahead of the
// mark (what the file is, its arguments, its application, the claim folder
// swept), so that at the mark only the claim and the start are left; fired
// once. What was worked out ahead serves only the schedule and the second it
// was made for: a file or option text changed since, or a clock set
// meanwhile, and it is worked out afresh at the mark.

#include "launchclaim.h"
#include "launchschedule.h"
#include "launchshell.h"

#include <QDateTime>
#include <optional>

class PreparedLaunch
{
public:
    // Launches the one schedule of the program, which outlives it.
    PreparedLaunch(const LaunchScheduleRecord &schedule, LaunchShell &shell);

    // Works the launch out for the mark `mark`, in place of anything before.
    void prepare(const QDateTime &mark);
    bool isPrepared() const { return ahead.has_value(); }

    // Claims the launch due at `now` and starts it, once: a later call, also
    // one from an event loop the first call waits in, does nothing and says
    // nothing. Not started and no message: another copy claimed the launch.
    // Started with a watch: the last word comes later, from the event loop.
    LaunchResult fire(const QDateTime &now, WindowHandle owner);
    bool hasFired() const { return fired; }

private:
    struct Ahead {
        LaunchScheduleRecord schedule;
        qint64 markSecond = 0;  // whole seconds since the epoch
        LaunchPlan launch;
        ClaimPlan claim;
    };
    Ahead workOut(qint64 second) const;
    bool fits(const Ahead &made, qint64 second) const;

    const LaunchScheduleRecord &schedule;
    LaunchShell &shell;
    std::optional<Ahead> ahead;
    bool fired = false;
};
