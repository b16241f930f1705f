#include "launch.h"

#include "clock.h"

LaunchScheduleRecord LaunchSchedule;

void ResetSchedule()
{
    // One reading, so the date and the time belong to the same moment even
    // when this runs across midnight.
    const ClockReading now = ReadClock();
    LaunchSchedule.kiddate = now.today;
    LaunchSchedule.kidtime = now.timeOfDay;
    LaunchSchedule.kidopt.clear();
    LaunchSchedule.kidFILE.clear();
}

bool IsDue(DateTime today, DateTime timeOfDay)
{
    // Day numbers and whole seconds: integers decide, so 12:30 made from the
    // boxes and 12:30:00 read from the clock are equal, whatever the doubles.
    const qint64 day = DayNumberOf(today);
    const qint64 launchDay = DayNumberOf(LaunchSchedule.kiddate);
    if (day != launchDay)
        return day > launchDay;
    return SecondsOf(timeOfDay) >= SecondsOf(LaunchSchedule.kidtime);
}

QString LaunchCommand()
{
    return LaunchSchedule.kidFILE + QLatin1Char(' ') + LaunchSchedule.kidopt;
}
