// SPDX-License-Identifier: MIT
#pragma once
// Wakes a suspended machine for the launch, where the system lets a user
// ask: the countdown keeps an idle machine from suspending itself, but a
// machine suspended anyway (by the user, the lid, a desktop that could not be
// asked) would otherwise launch only when someone wakes it.
//
// Both calls return at once and never fail: where nobody can wake the
// machine, nothing is asked and the countdown runs as it would without it.

#include <QDateTime>
#include <memory>

class WakeAlarm
{
public:
    virtual ~WakeAlarm() = default;

    // Asks for the machine to be woken at `moment`, in place of any wake
    // asked before.
    virtual void wakeAt(const QDateTime &moment) = 0;
    // Gives the wake up (also one still being asked for). Nothing to do when
    // none is asked; the destructor clears too.
    virtual void clear() = 0;
};

// The host's way to wake the machine, found at each request (what the
// process may do and which services run can change while it runs);
// elsewhere one that asks nothing.
std::unique_ptr<WakeAlarm> makeWakeAlarm();

// Asks nothing: for hosts without a way, and for windows opened without one.
class NoWakeAlarm final : public WakeAlarm
{
public:
    void wakeAt(const QDateTime &) override { }
    void clear() override { }
};

// The one that asks nothing, for whoever is handed no other. It holds no
// state, so one serves all.
inline WakeAlarm &noWakeAlarm()
{
    static NoWakeAlarm none;
    return none;
}
