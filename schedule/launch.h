// SPDX-License-Identifier: MIT
#pragma once
// The rules that act on the launch schedule; each takes the schedule it acts
// on.

#include "clock.h"
#include "launchschedule.h"

#include <QString>

// Sets the schedule to the moment read, `now`, with no file and no option
// text; kidcal stays as it is.
void ResetSchedule(LaunchScheduleRecord &schedule, const ClockReading &now);

// True from the launch second on: a later day, or the launch day at or after
// the launch time. `now` is one clock reading.
bool IsDue(const LaunchScheduleRecord &schedule, const ClockReading &now);

// kidFILE, one space, kidopt: the text handed to the desktop shell.
QString LaunchCommand(const LaunchScheduleRecord &schedule);
