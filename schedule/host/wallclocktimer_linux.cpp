// SPDX-License-Identifier: MIT
#include "schedule/host/wallclocktimer_linux.h"

#include "schedule/host/localzone.h"
#include "schedule/host/qtwallclocktimer.h"
#include "schedule/host/wallclocktimer.h"

#include <QSocketNotifier>

#include <algorithm>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>
#include <utility>

namespace {

// How long after the mark's expected moment the guard wakes the timer when
// the mark has not come (the clock was set back).
constexpr qint64 GuardMarginNs = 50 * 1000000;
// The guard is pushed on once every few ticks, not at each: a tick of the
// minimised countdown is then a read of the timerfd and nothing else of the
// timer's. Pushed a step further than the ticks between two pushes, so
// that a tick a little late never sets it off. A clock set back shows
// within about this long.
constexpr qint64 GuardHorizonMs = 4000;
int ticksPerGuardPush(int stepMs)
{
    return stepMs > 0 ? int(std::max<qint64>(1, GuardHorizonMs / stepMs)) : 1;
}
qint64 guardReachNs(int stepMs)
{
    return qint64(ticksPerGuardPush(stepMs) + 1) * stepMs * 1000000 + GuardMarginNs;
}

qint64 RealNowNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

timespec TimespecOf(qint64 ns)
{
    return timespec{time_t(ns / 1000000000), long(ns % 1000000000)};
}

// A timerfd with a notifier; -1 when the system has none.
int NewTimerFd(clockid_t clock, QObject *owner, QSocketNotifier **notifier)
{
    const int fd = timerfd_create(clock, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd >= 0) {
        *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, owner);
        (*notifier)->setEnabled(false);
    }
    return fd;
}

// Reads how many times a timerfd expired since the last read; 0 when there
// was nothing to read (the timer was re-armed since it became readable).
quint64 TakeExpiries(int fd)
{
    quint64 expirations = 0;
    return ::read(fd, &expirations, sizeof expirations) == sizeof expirations ? expirations : 0;
}

}  // namespace

WallClockTicker *NewWallClockTimer(const LocalZone &zone, QObject *parent)
{
    auto *timer = new TimerFdWallClockTimer(zone, parent);
    if (timer->usable())
        return timer;
    delete timer;
    return new QtWallClockTimer(zone, parent);
}

TimerFdWallClockTimer::TimerFdWallClockTimer(const LocalZone &zone, QObject *parent, qint64 lateByMs)
    : WallClockTicker(parent), zone(zone), lateByNs(lateByMs * 1000000)
{
    fd = NewTimerFd(CLOCK_REALTIME, this, &notifier);
    guardFd = NewTimerFd(CLOCK_BOOTTIME, this, &guardNotifier);
    if (notifier)
        connect(notifier, &QSocketNotifier::activated, this, &TimerFdWallClockTimer::onTimerFd);
    if (guardNotifier)
        connect(guardNotifier, &QSocketNotifier::activated, this, &TimerFdWallClockTimer::onGuardFd);
}

TimerFdWallClockTimer::~TimerFdWallClockTimer()
{
    for (int timerFd : {fd, guardFd}) {
        if (timerFd >= 0)
            ::close(timerFd);
    }
}

void TimerFdWallClockTimer::start(int step)
{
    stepMs = std::clamp(step, 1, 1000);
    const qint64 nowNs = RealNowNs();
    arm(NextMark(nowNs, qint64(stepMs) * 1000000), nowNs);
}

void TimerFdWallClockTimer::startOnceAt(const QDateTime &moment)
{
    stepMs = 0;
    arm(moment.toMSecsSinceEpoch() * 1000000, RealNowNs());
}

void TimerFdWallClockTimer::stop()
{
    active = false;
    disarm();
}

QDateTime TimerFdWallClockTimer::nextTick() const
{
    return active ? zone.momentAt(markMs) : QDateTime();
}

void TimerFdWallClockTimer::arm(qint64 markNs, qint64 nowNs)
{
    if (!usable())
        return;
    const qint64 dueNs = markNs + std::exchange(lateByNs, 0);
    itimerspec due{};
    due.it_value = TimespecOf(dueNs);
    // The kernel repeats the mark by itself: a tick reads its expiry and
    // re-arms nothing but the guard.
    due.it_interval = TimespecOf(qint64(stepMs) * 1000000);
    // Setting the time resets any expiry not yet read, so a re-arm never
    // leaves a stale tick behind. The guard counts from the first mark.
    const qint64 firstMarkNs = std::max<qint64>(0, markNs - nowNs);
    ticksToGuardPush = ticksPerGuardPush(stepMs);
    if (timerfd_settime(fd, TFD_TIMER_ABSTIME, &due, nullptr) != 0
        || !pushGuard(firstMarkNs
                      + (stepMs > 0 ? guardReachNs(stepMs) - qint64(stepMs) * 1000000 : GuardMarginNs))) {
        disarm();
        return;
    }
    active = true;
    markMs = markNs / 1000000;
    notifier->setEnabled(true);
    guardNotifier->setEnabled(true);
}

void TimerFdWallClockTimer::disarm()
{
    if (!usable())
        return;
    const itimerspec off{};
    timerfd_settime(fd, 0, &off, nullptr);
    timerfd_settime(guardFd, 0, &off, nullptr);
    notifier->setEnabled(false);
    guardNotifier->setEnabled(false);
}

// The guard is one-shot, on the clock of elapsed time, `afterNs` from now.
bool TimerFdWallClockTimer::pushGuard(qint64 afterNs)
{
    itimerspec guard{};
    guard.it_value = TimespecOf(afterNs);
    return timerfd_settime(guardFd, 0, &guard, nullptr) == 0;
}

// The mark has come: the kernel has already armed the next one, so the only
// work besides the tick is, every few ticks, to push the guard on. No clock
// is read here; the tick reads it once for itself.
void TimerFdWallClockTimer::onTimerFd()
{
    const quint64 expiries = TakeExpiries(fd);
    if (expiries == 0)
        return;
    if (stepMs == 0) {
        stop();
    } else {
        // A clock set forward by several steps shows as as many expiries.
        markMs += qint64(expiries) * stepMs;
        if (--ticksToGuardPush <= 0) {
            ticksToGuardPush = ticksPerGuardPush(stepMs);
            pushGuard(guardReachNs(stepMs));
        }
    }
    emit timeout();
}

// The mark did not come when it should have: the clock was set back, and
// the moment waited for may now be far off. Tick now and re-measure; armed
// before the tick runs, which may stop the timer, start it anew or delete it.
void TimerFdWallClockTimer::onGuardFd()
{
    if (TakeExpiries(guardFd) == 0)
        return;
    if (stepMs == 0)
        stop();
    else
        start(stepMs);
    emit timeout();
}
