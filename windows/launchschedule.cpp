/*
 * Holds the one definition of the schedule record that launchschedule.h declares extern.
 */
#include "launchschedule.h"

LaunchScheduleRecord LaunchSchedule;
