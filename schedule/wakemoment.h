// SPDX-License-Identifier: MIT
#pragma once
// When the machine is to be woken for the launch: a minute ahead of it, so
// that the machine, the desktop and the countdown are up again before the
// mark.

#include "launchschedule.h"

#include <QDateTime>

// How long before the launch moment the machine is woken.
constexpr int WakeLeadSeconds = 60;

// The wake for the schedule's launch as seen at `now`: WakeLeadSeconds
// before the launch moment; the launch moment itself when that has passed
// (a suspend within the last minute still ends for the launch); invalid
// when the launch moment has come, and nothing is left to wake for.
QDateTime WakeMoment(const LaunchScheduleRecord &schedule, const QDateTime &now);
