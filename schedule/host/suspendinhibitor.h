// SPDX-License-Identifier: MIT
#pragma once
// Keeps the desktop from suspending an idle machine by itself while a
// countdown waits: a launch an hour ahead on an idle laptop would otherwise
// come only when someone wakes the machine. Only automatic suspend is held
// off: the screen still blanks and locks, and the user's own suspend, a
// closed lid, a log-out or a shut-down go ahead as always.
//
// Both calls return at once and never fail: whatever the desktop answers,
// or if it never does, the countdown runs as it would without it.

#include <QString>
#include <memory>

class SuspendInhibitor
{
public:
    virtual ~SuspendInhibitor() = default;

    // Asks the desktop to hold off automatic suspend; `reason` is what the
    // desktop shows the user about it. A second call while held does nothing.
    virtual void hold(const QString &reason) = 0;
    // Gives the hold back (also one still being asked for). Nothing to do
    // when none is held; the destructor releases too.
    virtual void release() = 0;
};

// The desktop's own inhibitor where the host has one; elsewhere one that
// holds nothing.
std::unique_ptr<SuspendInhibitor> MakeSuspendInhibitor();

// One that holds nothing: for a program or test that keeps no hold.
class NoSuspendInhibitor final : public SuspendInhibitor
{
public:
    void hold(const QString &) override { }
    void release() override { }
};

inline SuspendInhibitor &NoKeepAwake()
{
    static NoSuspendInhibitor none;
    return none;
}
