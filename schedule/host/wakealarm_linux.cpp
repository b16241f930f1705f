// SPDX-License-Identifier: MIT
// Waking the machine on Linux, asked in this order at each request; the
// first way that takes the request holds it:
// - the kernel's alarm clock: a timer on CLOCK_REALTIME_ALARM wakes the
//   machine from suspend when it expires, for a process that holds
//   CAP_WAKE_ALARM (systemd 254 and later hands it to local sessions; root
//   holds it). Without it the timer cannot be made (EPERM): the next way;
// - Plasma's power daemon, which holds the capability itself.
// Neither (an unprivileged process on another desktop): nothing is asked.

#include "schedule/host/plasmawake_linux.h"
#include "schedule/host/wakealarm.h"

#include <sys/timerfd.h>
#include <unistd.h>

namespace {

// The kernel's alarm timer. It only has to exist until the moment: the
// countdown's own timer sees the clock at the wake and launches, so nobody
// reads this one. Closing it gives the wake up.
class KernelWakeAlarm
{
public:
    ~KernelWakeAlarm() { clear(); }

    // False where the process may not wake the machine (EPERM) or the
    // kernel has no alarm clock (EINVAL): the next way is asked then.
    bool wakeAt(const QDateTime &moment)
    {
        clear();
        fd = timerfd_create(CLOCK_REALTIME_ALARM, TFD_CLOEXEC | TFD_NONBLOCK);
        if (fd < 0)
            return false;
        itimerspec at{};
        at.it_value.tv_sec = time_t(moment.toSecsSinceEpoch());
        if (timerfd_settime(fd, TFD_TIMER_ABSTIME, &at, nullptr) != 0) {
            clear();
            return false;
        }
        return true;
    }

    void clear()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

private:
    int fd = -1;
};

class LinuxWakeAlarm final : public WakeAlarm
{
public:
    void wakeAt(const QDateTime &moment) override
    {
        clear();
        if (kernel.wakeAt(moment))
            return;
        if (!plasma)
            plasma = makePlasmaWakeAlarm();
        plasma->wakeAt(moment);
    }

    void clear() override
    {
        kernel.clear();
        if (plasma)
            plasma->clear();
    }

private:
    KernelWakeAlarm kernel;
    // Made at the first request the kernel does not take: only then is the
    // session bus needed.
    std::unique_ptr<WakeAlarm> plasma;
};

}  // namespace

std::unique_ptr<WakeAlarm> makeWakeAlarm()
{
    return std::make_unique<LinuxWakeAlarm>();
}
