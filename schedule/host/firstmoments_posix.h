// SPDX-License-Identifier: MIT
#pragma once
// The watch over a started application's first moments on a freedesktop
// host; for the schedule/host/*_posix.cpp files only.

#include <functional>
#include <memory>

#include "schedule/host/launchresult.h"
#include "schedule/host/spawn_posix.h"
#include "schedule/host/startwatch.h"

// The answer to a start still watched: settled from the event loop with
// `failure()` when the process ends with a failure within its first
// moments, as started once they have passed, or when it runs on. RUNBELL
// never waits for the application itself.
std::shared_ptr<StartWatch> watchFirstMoments(const Ending &ending, std::function<LaunchResult()> failure);
