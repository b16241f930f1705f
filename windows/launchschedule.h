#pragma once
// The one launch schedule of the program: every window reads and writes this
// same record for the whole run and hands it to the rules that act on it.

#include "schedule/launch.h"

extern LaunchScheduleRecord LaunchSchedule;
