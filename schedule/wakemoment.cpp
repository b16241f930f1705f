// SPDX-License-Identifier: MIT
#include "wakemoment.h"

#include "datetime.h"

QDateTime WakeMoment(const LaunchScheduleRecord &schedule, const QDateTime &now)
{
    // The launch moment on the local clock, as the due rule reads it.
    const int seconds = SecondsOf(schedule.kidtime);
    const QDateTime launch(CalendarDateOf(schedule.kiddate),
                           QTime(seconds / 3600, seconds / 60 % 60, seconds % 60));
    if (!launch.isValid() || launch <= now)
        return QDateTime();
    const QDateTime ahead = launch.addSecs(-WakeLeadSeconds);
    return ahead > now ? ahead : launch;
}
