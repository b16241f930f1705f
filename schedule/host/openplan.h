// SPDX-License-Identifier: MIT
#pragma once
// The host's open request: what the desktop is asked to do with the launch
// file, in two steps. What it will do is worked out ahead (what the file is,
// its arguments, its application); doing it is all that is left at the
// launch moment. Each host has its own: openplan_posix.cpp for a freedesktop
// host, openplan_windows.cpp for Windows.

#include "schedule/host/launchresult.h"

#include <QString>
#include <memory>

// `starter`, where the host has one, is the path of runbell-starter (see
// launchstarter.h): the plan then has the start itself made ready, and
// dropping the plan unused gives it up. Without one the start is made at the
// launch.
struct OpenPlan;  // each host's own
std::shared_ptr<const OpenPlan> PlanOpen(const QString &file, const QString &options,
                                         const QString &starter = QString());
LaunchResult OpenPlanned(const OpenPlan &plan, WindowHandle owner);
