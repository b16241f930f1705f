// SPDX-License-Identifier: MIT
#pragma once
// The launch schedule and the rules that act on it. The program keeps one
// schedule for its whole run (the windows hold it); every rule here takes the
// schedule it acts on.

#include "clock.h"
#include "datetime.h"

#include <QString>

struct LaunchScheduleRecord {
    DateTime kiddate = 0;  // launch date, date only
    DateTime kidtime = 0;  // launch time of day, time only
    QString kidopt;  // option text handed over after the file
    QString kidcal;  // calendar mode: "0" today, "1" launch day
    QString kidFILE;  // path of the file to launch; empty when none
};

// Sets the schedule to the moment read, `now`, with no file and no option
// text; kidcal stays as it is.
void ResetSchedule(LaunchScheduleRecord &schedule, const ClockReading &now);

// True from the launch second on: a later day, or the launch day at or after
// the launch time. `now` is one clock reading.
bool IsDue(const LaunchScheduleRecord &schedule, const ClockReading &now);

// kidFILE, one space, kidopt: the text handed to the desktop shell.
QString LaunchCommand(const LaunchScheduleRecord &schedule);
