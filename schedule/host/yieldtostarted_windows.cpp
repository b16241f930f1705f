// SPDX-License-Identifier: MIT
// RUNBELL's standing once the launch file has started, on Windows.

#include "schedule/host/yieldtostarted.h"

#include <windows.h>

void YieldToStartedProgram()
{
    SetPriorityClass(GetCurrentProcess(), IDLE_PRIORITY_CLASS);
}
