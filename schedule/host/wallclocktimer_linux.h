// SPDX-License-Identifier: MIT
#pragma once
// The wall-clock timer on Linux: a timerfd on the realtime clock, armed for
// the absolute moment of the next mark and repeated by the kernel at every
// step, so a tick re-arms nothing (but the guard below, every few ticks): a
// clock set forward, or the jump after a resume from suspend, brings that
// moment and the tick at once. A clock set back would leave the mark far
// off; a second timerfd, on the clock of elapsed time, pushed on every few
// ticks, wakes the timer once the ticks have stopped for longer than they
// should, and the tick then re-measures. Small trims of the clock,
// which some machines make many times a second, wake neither.

#include "schedule/host/wallclock.h"

class LocalZone;
class QSocketNotifier;

class TimerFdWallClockTimer : public WallClockTicker
{
    Q_OBJECT

public:
    // `lateByMs` arms the first mark that much after its moment, as a clock
    // set back by that much right after the arming would leave it, so that
    // only the guard can wake the timer (how its tests see the guard work).
    // Its marks are read on the local clock in `zone`, which outlives it.
    explicit TimerFdWallClockTimer(const LocalZone &zone, QObject *parent = nullptr, qint64 lateByMs = 0);
    ~TimerFdWallClockTimer() override;

    // Whether the system gave both timers; without them the timer never ticks.
    bool usable() const { return fd >= 0 && guardFd >= 0; }

    void start(int stepMs) override;
    void startOnceAt(const QDateTime &moment) override;
    void stop() override;
    bool isActive() const override { return active; }
    int step() const override { return stepMs; }
    QDateTime nextTick() const override;

private:
    void arm(qint64 markNs, qint64 nowNs);
    void disarm();
    bool pushGuard(qint64 afterNs);
    void onTimerFd();
    void onGuardFd();

    const LocalZone &zone;
    bool active = false;
    int stepMs = 0;  // 0: a single tick at markMs
    int ticksToGuardPush = 0;  // ticks left before the guard is pushed on
    qint64 markMs = 0;  // the mark armed for, ms since the epoch
    qint64 lateByNs = 0;  // for the next arming only
    int fd = -1;  // realtime: the mark itself
    int guardFd = -1;  // elapsed time: a little after the mark
    QSocketNotifier *notifier = nullptr;
    QSocketNotifier *guardNotifier = nullptr;
};
