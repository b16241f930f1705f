// SPDX-License-Identifier: MIT
#pragma once
// KDE Plasma's power daemon wakes the machine on a session program's word
// (it holds the capability the program lacks): the second way to wake it.

#include "schedule/host/wakealarm.h"

std::unique_ptr<WakeAlarm> makePlasmaWakeAlarm();
