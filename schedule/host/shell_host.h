// SPDX-License-Identifier: MIT
#pragma once
// Shared between the host-independent part of the shell layer and the host's
// own open request; nothing outside schedule/shell.cpp and schedule/host/ includes this.

#include "schedule/shell.h"

// Shows the shell's message through the reporter the program installed; does
// nothing when none is installed.
void ReportShellFailure(WindowHandle owner, const QString &message);

// The host's open request in two steps: what it will do with the file, then
// doing it. ShellOpen is the two in a row.
std::shared_ptr<const OpenPlan> PlanOpen(const QString &file, const QString &options);
bool OpenPlanned(const OpenPlan &plan, WindowHandle owner);
