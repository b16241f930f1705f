// SPDX-License-Identifier: MIT
// Hosts with no way for a program to wake the machine: nothing is asked, and
// a machine that sleeps through the launch moment launches when it wakes.

#include "schedule/host/wakealarm.h"

std::unique_ptr<WakeAlarm> makeWakeAlarm()
{
    return std::make_unique<NoWakeAlarm>();
}
