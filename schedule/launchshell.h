// SPDX-License-Identifier: MIT
#pragma once
// The desktop's open request as the launch makes it: the host's in the
// program, one that records or blocks in tests.

#include "launchschedule.h"
#include "shell.h"

#include <QString>

class LaunchShell
{
public:
    virtual ~LaunchShell() = default;
    // Works out ahead what the request for the schedule's file will do.
    virtual LaunchPlan plan(const LaunchScheduleRecord &schedule) = 0;
    // Makes the planned request on behalf of the window `owner`. Whether the
    // plan still fits the schedule is the caller's to say (PreparedLaunch
    // works it out afresh when it does not).
    virtual LaunchResult start(const LaunchPlan &plan, WindowHandle owner) = 0;
};

// The host's own request, with the start made ready ahead by `starter`
// (runbell-starter's path) where there is one.
class HostLaunchShell : public LaunchShell
{
public:
    explicit HostLaunchShell(const QString &starter = QString()) : starter(starter) { }
    LaunchPlan plan(const LaunchScheduleRecord &schedule) override;
    LaunchResult start(const LaunchPlan &plan, WindowHandle owner) override;

private:
    const QString starter;
};
