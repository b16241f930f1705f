// SPDX-License-Identifier: MIT
#pragma once
// RUNBELL's standing once the launch file has been started.

// Gives up most of RUNBELL's claim on the processor once the file has been
// started: on a busy machine the started program then runs ahead of what
// RUNBELL still does (closing its window, ending), instead of waiting behind it.
void YieldToStartedProgram();
