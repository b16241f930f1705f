// SPDX-License-Identifier: MIT
#pragma once
// A launch schedule as a test sets one up: a day, a time of day, a file and
// an option text, the calendar opening on today.

#include "schedule/datetime.h"
#include "schedule/launchschedule.h"

#include <QDate>
#include <QTime>

inline LaunchScheduleRecord ScheduleAt(QDate day, QTime time, const QString &file,
                                       const QString &options = QString())
{
    LaunchScheduleRecord schedule;
    schedule.kiddate = DateOf(day);
    schedule.kidtime = TimeOfDay(time.hour(), time.minute(), time.second());
    schedule.kidFILE = file;
    schedule.kidopt = options;
    schedule.kidcal = QStringLiteral("0");
    return schedule;
}
