// SPDX-License-Identifier: MIT
#pragma once
// Tells the desktop's notifications what a message box tells the user: a
// message box waits on a screen nobody may be looking at, while a
// notification also waits in the desktop's list and on the lock screen.

#include <QString>
#include <memory>

class DesktopNotifier
{
public:
    virtual ~DesktopNotifier() = default;

    // Posts the text of a message box: its first line as the heading, the
    // lines after it below. It stays until the user dismisses it. Returns at
    // once and never fails: where no notification service answers, nothing
    // is shown and nothing else changes.
    virtual void post(const QString &message) = 0;
};

// The desktop's notifications where the host has them; elsewhere a notifier
// that posts nothing.
std::unique_ptr<DesktopNotifier> makeDesktopNotifier();

// Posts nothing: for hosts without notifications, and for windows opened
// without a notifier.
class NoDesktopNotifier final : public DesktopNotifier
{
public:
    void post(const QString &) override { }
};

// The one that posts nothing, for whoever is handed no other. It holds no
// state, so one serves all.
inline DesktopNotifier &noDesktopNotifier()
{
    static NoDesktopNotifier none;
    return none;
}
