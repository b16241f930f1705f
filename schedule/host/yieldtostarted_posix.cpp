// SPDX-License-Identifier: MIT
// RUNBELL's standing once the launch file has started, on a freedesktop host.

#include "schedule/host/yieldtostarted.h"

#include <sched.h>
#include <sys/resource.h>

void YieldToStartedProgram()
{
    // The idle class: what is left for RUNBELL to do (closing its window,
    // ending) runs only when nothing else wants a processor, so on a busy
    // machine the started program, spawned before this in the normal class,
    // gets one first. The lowest priority where the class is refused.
    // make bench, both cores busy: about +3 ms over the floor against +9 ms
    // at the lowest priority.
    sched_param none{};
    if (sched_setscheduler(0, SCHED_IDLE, &none) != 0)
        setpriority(PRIO_PROCESS, 0, 19);
}
