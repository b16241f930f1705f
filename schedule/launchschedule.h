// SPDX-License-Identifier: MIT
#pragma once
// The launch schedule: the one record the program keeps for its whole run
// (the windows hold it). The rules that act on it are in launch.h.

#include "datetime.h"

#include <QString>

struct LaunchScheduleRecord {
    DateTime kiddate = 0;  // launch date, date only
    DateTime kidtime = 0;  // launch time of day, time only
    QString kidopt;  // option text handed over after the file
    QString kidcal;  // calendar mode: "0" today, "1" launch day
    QString kidFILE;  // path of the file to launch; empty when none
};
