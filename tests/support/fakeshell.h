// SPDX-License-Identifier: MIT
#pragma once
// A desktop open request that starts nothing: it tells the test what it was
// asked, may wait in an event loop of the test's own, and answers as told.

#include "schedule/preparedlaunch.h"

#include <functional>

class FakeLaunchShell : public LaunchShell
{
public:
    // Runs at each request, with what the request was for.
    std::function<void(const QString &file, const QString &options, WindowHandle owner)> onStart;
    // What each request comes to.
    LaunchResult answer{true, QString()};
    int plans = 0;

    LaunchPlan plan(const LaunchScheduleRecord &schedule) override
    {
        ++plans;
        return LaunchPlan{schedule.kidFILE, schedule.kidopt, nullptr};
    }
    LaunchResult start(const LaunchPlan &plan, WindowHandle owner) override
    {
        if (onStart)
            onStart(plan.file, plan.options, owner);
        return answer;
    }
};
