// SPDX-License-Identifier: MIT
#include "schedule/host/wallclocktimer.h"

#include "schedule/clock.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace {

bool &ManualTicks()
{
    static bool manual = false;
    return manual;
}

// Every timer, for the test seam that delivers their ticks by hand.
std::vector<WallClockTimer *> &AllTimers()
{
    static std::vector<WallClockTimer *> timers;
    return timers;
}

// Set back by the test seam, in ns, for the next real arming only.
qint64 &PendingSetBackNs()
{
    static qint64 setBack = 0;
    return setBack;
}

qint64 NowMs()
{
    return CurrentMoment().toMSecsSinceEpoch();
}

#ifdef Q_OS_LINUX
// How long after the mark's expected moment the guard wakes the timer when
// the mark has not come (the clock was set back).
constexpr qint64 GuardMarginNs = 50 * 1000000;

// A timerfd with a notifier; -1 when the system has none.
int NewTimerFd(clockid_t clock, QObject *owner, QSocketNotifier **notifier)
{
    const int fd = timerfd_create(clock, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd >= 0)
        *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, owner);
    return fd;
}

// Reads how many times a timerfd expired since the last read; 0 when there
// was nothing to read (the timer was re-armed since it became readable).
quint64 TakeExpiries(int fd)
{
    quint64 expirations = 0;
    return ::read(fd, &expirations, sizeof expirations) == sizeof expirations ? expirations : 0;
}
#endif

// The first mark strictly after `now`: a tick that has just run on its mark
// waits for the next one.
qint64 NextMark(qint64 now, qint64 step)
{
    const qint64 marks = now >= 0 ? now / step : (now - step + 1) / step;
    return (marks + 1) * step;
}

}  // namespace

WallClockTimer::WallClockTimer(QObject *parent) : QObject(parent)
{
    AllTimers().push_back(this);
}

WallClockTimer::~WallClockTimer()
{
    disarm();
#ifdef Q_OS_LINUX
    for (int timerFd : {fd, guardFd}) {
        if (timerFd >= 0)
            ::close(timerFd);
    }
#endif
    auto &timers = AllTimers();
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void WallClockTimer::start(int step)
{
    stepMs = std::clamp(step, 1, 1000);
    active = true;
    arm();
}

void WallClockTimer::stop()
{
    active = false;
    disarm();
}

QDateTime WallClockTimer::nextTick() const
{
    if (!active)
        return {};
    return QDateTime::fromMSecsSinceEpoch(markMs);
}

// A relative sleep: a clock set back meanwhile cannot stretch it.
void WallClockTimer::SleepUntil(const QDateTime &moment, int maxMs)
{
    if (ClockIsReplaced() || !moment.isValid())
        return;
#ifdef Q_OS_LINUX
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const qint64 leftNs =
        moment.toMSecsSinceEpoch() * 1000000 - (qint64(now.tv_sec) * 1000000000 + now.tv_nsec);
    if (leftNs <= 0 || leftNs > qint64(maxMs) * 1000000)
        return;
    timespec left{time_t(leftNs / 1000000000), long(leftNs % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &left, &left) == EINTR) { }
#else
    const qint64 leftMs = CurrentMoment().msecsTo(moment);
    if (leftMs > 0 && leftMs <= maxMs)
        QThread::msleep(static_cast<unsigned long>(leftMs));
#endif
}

void WallClockTimer::arm()
{
    if (ManualTicks()) {
        disarm();
        armedAtMs = NowMs();
        markMs = NextMark(armedAtMs, stepMs);
        mode = Mode::Manual;
        return;
    }
    // A test clock has no timerfd of its own: its ticks come at the pace of
    // real time, as Qt's timer measures it.
    if (!ClockIsReplaced() && armTimerFd())
        return;
    armQtTimer();
}

void WallClockTimer::disarm()
{
#ifdef Q_OS_LINUX
    if (mode == Mode::TimerFd) {
        const itimerspec off{};
        timerfd_settime(fd, 0, &off, nullptr);
        timerfd_settime(guardFd, 0, &off, nullptr);
        notifier->setEnabled(false);
        guardNotifier->setEnabled(false);
    }
#endif
    if (qtTimer)
        qtTimer->stop();
    mode = Mode::Off;
}

bool WallClockTimer::armTimerFd()
{
#ifdef Q_OS_LINUX
    if (fd < 0) {
        fd = NewTimerFd(CLOCK_REALTIME, this, &notifier);
        if (fd < 0)
            return false;
        connect(notifier, &QSocketNotifier::activated, this, &WallClockTimer::onTimerFd);
    }
    if (guardFd < 0) {
        guardFd = NewTimerFd(CLOCK_BOOTTIME, this, &guardNotifier);
        if (guardFd < 0)
            return false;
        connect(guardNotifier, &QSocketNotifier::activated, this, &WallClockTimer::onGuardFd);
    }
    if (mode == Mode::QtTimer)
        disarm();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const qint64 stepNs = qint64(stepMs) * 1000000;
    const qint64 nowNs = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    const qint64 markNs = NextMark(nowNs, stepNs);
    const qint64 dueNs = markNs + std::exchange(PendingSetBackNs(), 0);
    itimerspec due{};
    due.it_value.tv_sec = dueNs / 1000000000;
    due.it_value.tv_nsec = dueNs % 1000000000;
    // The kernel repeats the mark by itself: a tick reads its expiry and
    // re-arms nothing but the guard.
    due.it_interval.tv_sec = stepNs / 1000000000;
    due.it_interval.tv_nsec = stepNs % 1000000000;
    // Setting the time resets any expiry not yet read, so a re-arm never
    // leaves a stale tick behind.
    if (timerfd_settime(fd, TFD_TIMER_ABSTIME, &due, nullptr) != 0
        || !pushGuard(markNs - nowNs + GuardMarginNs))
        return false;
    armedAtMs = nowNs / 1000000;
    markMs = markNs / 1000000;
    mode = Mode::TimerFd;
    notifier->setEnabled(true);
    guardNotifier->setEnabled(true);
    return true;
#else
    return false;
#endif
}

void WallClockTimer::armQtTimer()
{
    if (mode == Mode::TimerFd)
        disarm();
    if (!qtTimer) {
        qtTimer = new QTimer(this);
        qtTimer->setSingleShot(true);
        qtTimer->setTimerType(Qt::PreciseTimer);
        connect(qtTimer, &QTimer::timeout, this, &WallClockTimer::onQtTimer);
    }
    armedAtMs = NowMs();
    markMs = NextMark(armedAtMs, stepMs);
    mode = Mode::QtTimer;
    qtTimer->start(int(markMs - armedAtMs));
}

// The mark has come: the kernel has already armed the next one, so the only
// work besides the tick is to push the guard on by a step. No clock is read
// here; the tick reads it once for itself.
void WallClockTimer::onTimerFd()
{
#ifdef Q_OS_LINUX
    const quint64 expiries = TakeExpiries(fd);
    if (expiries == 0)
        return;
    // A clock set forward by several steps shows as as many expiries.
    markMs += qint64(expiries) * stepMs;
    pushGuard(qint64(stepMs) * 1000000 + GuardMarginNs);
    emit timeout();
#endif
}

// The guard is one-shot, on the clock of elapsed time, `afterNs` from now.
bool WallClockTimer::pushGuard(qint64 afterNs)
{
#ifdef Q_OS_LINUX
    itimerspec guard{};
    guard.it_value.tv_sec = afterNs / 1000000000;
    guard.it_value.tv_nsec = afterNs % 1000000000;
    return timerfd_settime(guardFd, 0, &guard, nullptr) == 0;
#else
    Q_UNUSED(afterNs);
    return false;
#endif
}

// The mark did not come when it should have: the clock was set back, and
// the moment waited for may now be far off. Tick now and re-measure.
void WallClockTimer::onGuardFd()
{
#ifdef Q_OS_LINUX
    if (TakeExpiries(guardFd) > 0)
        fire();
#endif
}

void WallClockTimer::onQtTimer()
{
    // Qt's timer measures an interval, not the wall clock: if it comes before
    // the mark, wait out the rest. A clock set back (now before the arming)
    // is a new start, as for the timerfd.
    if (!ClockIsReplaced()) {
        const qint64 now = NowMs();
        if (now < markMs && now >= armedAtMs) {
            qtTimer->start(int(markMs - now));
            return;
        }
    }
    fire();
}

void WallClockTimer::fire()
{
    // Armed for the next mark before the tick runs: the tick may stop the
    // timer, start it with another step, or delete it.
    arm();
    emit timeout();
}

void WallClockTimer::SetManualTicks(bool on)
{
    ManualTicks() = on;
}

int WallClockTimer::DeliverDueTicks()
{
    const qint64 now = NowMs();
    QList<QPointer<WallClockTimer>> due;
    for (WallClockTimer *timer : AllTimers()) {
        if (timer->active && timer->mode == Mode::Manual && (now >= timer->markMs || now < timer->armedAtMs))
            due.append(timer);
    }
    int fired = 0;
    for (const QPointer<WallClockTimer> &timer : due) {
        if (timer && timer->active) {
            timer->fire();
            ++fired;
        }
    }
    return fired;
}

void WallClockTimer::SetClockBackOnNextArming(qint64 ms)
{
    PendingSetBackNs() = ms * 1000000;
}

QDateTime WallClockTimer::NextDueTick()
{
    qint64 earliest = 0;
    bool any = false;
    for (const WallClockTimer *timer : AllTimers()) {
        if (!timer->active)
            continue;
        if (!any || timer->markMs < earliest)
            earliest = timer->markMs;
        any = true;
    }
    return any ? QDateTime::fromMSecsSinceEpoch(earliest) : QDateTime();
}
