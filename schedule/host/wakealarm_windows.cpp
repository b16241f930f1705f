// SPDX-License-Identifier: MIT
// Waking the machine on Windows: a waitable timer set to resume the system
// (fResume TRUE), which any user may set. Whether it wakes the machine is the
// power plan's choice ("Allow wake timers"); where the system cannot resume
// for a timer it says so with ERROR_NOT_SUPPORTED, and the timer then only
// keeps time, which does no harm.

#include "schedule/host/wakealarm.h"

#include <windows.h>

namespace {

// FILETIME counts 100-nanosecond steps from 1 January 1601 (UTC).
constexpr qint64 FileTimeStepsPerSecond = 10000000;
constexpr qint64 SecondsFrom1601To1970 = 11644473600;

class WaitableWakeAlarm final : public WakeAlarm
{
public:
    ~WaitableWakeAlarm() override { WaitableWakeAlarm::clear(); }

    void wakeAt(const QDateTime &moment) override
    {
        clear();
        // Manual reset, unnamed: the timer is this program's alone. Nobody
        // waits on it; the countdown's own timer sees the clock at the wake.
        timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
        if (!timer)
            return;
        // A positive due time is absolute, in UTC.
        LARGE_INTEGER due;
        due.QuadPart = (moment.toSecsSinceEpoch() + SecondsFrom1601To1970) * FileTimeStepsPerSecond;
        if (!SetWaitableTimer(timer, &due, 0, nullptr, nullptr, TRUE))
            clear();
    }

    // Closing the last handle cancels the timer; cancelling first says so.
    void clear() override
    {
        if (!timer)
            return;
        CancelWaitableTimer(timer);
        CloseHandle(timer);
        timer = nullptr;
    }

private:
    HANDLE timer = nullptr;
};

}  // namespace

std::unique_ptr<WakeAlarm> makeWakeAlarm()
{
    return std::make_unique<WaitableWakeAlarm>();
}
