// SPDX-License-Identifier: MIT
#include "launch.h"

void ResetSchedule(LaunchScheduleRecord &schedule, const ClockReading &now)
{
    schedule.kiddate = now.today;
    schedule.kidtime = now.timeOfDay;
    schedule.kidopt.clear();
    schedule.kidFILE.clear();
}

bool IsDue(const LaunchScheduleRecord &schedule, const ClockReading &now)
{
    // Day numbers and whole seconds: integers decide, so 12:30 made from the
    // boxes and 12:30:00 read from the clock are equal, whatever the doubles.
    const qint64 day = DayNumberOf(now.today);
    const qint64 launchDay = DayNumberOf(schedule.kiddate);
    if (day != launchDay)
        return day > launchDay;
    return SecondsOf(now.timeOfDay) >= SecondsOf(schedule.kidtime);
}

QString LaunchCommand(const LaunchScheduleRecord &schedule)
{
    return schedule.kidFILE + QLatin1Char(' ') + schedule.kidopt;
}
