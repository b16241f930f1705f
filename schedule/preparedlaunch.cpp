// SPDX-License-Identifier: MIT
#include "preparedlaunch.h"

#include "clock.h"

namespace {

// How long after the schedule's launch moment `now` is, on the local clock:
// what tells the claim which moment it is for, however late its tick came.
qint64 msSinceLaunchMoment(const LaunchScheduleRecord &schedule, const QDateTime &now)
{
    const ClockReading reading = ReadingOf(now);
    const qint64 days = DayNumberOf(reading.today) - DayNumberOf(schedule.kiddate);
    const qint64 ms = now.time().msecsSinceStartOfDay() - qint64(SecondsOf(schedule.kidtime)) * 1000;
    return days * 86400 * 1000 + ms;
}

}  // namespace

PreparedLaunch::PreparedLaunch(const LaunchScheduleRecord &schedule, LaunchShell &shell)
    : schedule(schedule), shell(shell)
{
}

void PreparedLaunch::prepare(const QDateTime &mark)
{
    if (!fired)
        ahead = workOut(mark.toSecsSinceEpoch());
}

PreparedLaunch::Ahead PreparedLaunch::workOut(qint64 second) const
{
    return Ahead{schedule, second, shell.plan(schedule), PrepareClaim(schedule)};
}

bool PreparedLaunch::fits(const Ahead &made, qint64 second) const
{
    const LaunchScheduleRecord &then = made.schedule;
    return made.markSecond == second && then.kidFILE == schedule.kidFILE && then.kidopt == schedule.kidopt
        && then.kiddate == schedule.kiddate && then.kidtime == schedule.kidtime;
}

LaunchResult PreparedLaunch::fire(const QDateTime &now, WindowHandle owner)
{
    // Set before anything can wait: the request may run an event loop of its
    // own, and a tick there must not hand the file over again.
    if (fired)
        return {};
    fired = true;
    const qint64 second = now.toSecsSinceEpoch();
    const Ahead made = ahead && fits(*ahead, second) ? *ahead : workOut(second);
    ahead.reset();
    // Other copies may count down to this very launch: the one that claims
    // it launches, the others end just as if they had.
    if (ClaimLaunch(made.claim, msSinceLaunchMoment(made.schedule, now)) != ClaimOutcome::Launch)
        return {};
    return shell.start(made.launch, owner);
}
