#pragma once
// The one launch schedule of the program and the rules that act on it.

#include "datetime.h"

#include <QString>

struct LaunchScheduleRecord {
    DateTime kiddate = 0;  // launch date, date only
    DateTime kidtime = 0;  // launch time of day, time only
    QString kidopt;        // option text handed over after the file
    QString kidcal;        // calendar mode: "0" today, "1" launch day
    QString kidFILE;       // path of the file to launch; empty when none
};

// Shared by every window for the whole run of the program.
extern LaunchScheduleRecord LaunchSchedule;

// Sets the schedule to the present moment with no file and no option text;
// kidcal stays as it is.
void ResetSchedule();

// True from the launch second on: a later day, or the launch day at or after
// the launch time. Both arguments come from one clock reading.
bool IsDue(DateTime today, DateTime timeOfDay);

// kidFILE, one space, kidopt: the text handed to the desktop shell.
QString LaunchCommand();
