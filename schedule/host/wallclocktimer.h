// SPDX-License-Identifier: MIT
#pragma once
// A timer that ticks on the marks of the wall clock: every whole second, or
// every fifth of a second, at the mark itself and never before it. A launch
// moment is a whole second of the wall clock, so a tick on the mark is the
// earliest moment at which it can be due; a tick a few milliseconds early
// would find it not yet due and cost a whole step.
//
// On Linux the timer is a timerfd on the realtime clock, armed for the
// absolute moment of the next mark and repeated by the kernel at every step,
// so a tick re-arms nothing but the guard below: a clock set forward, or the jump after a
// resume from suspend, brings that moment and the tick at once. A clock set
// back would leave the mark far off; a second timerfd, on the clock of
// elapsed time, wakes the timer a little after the mark should have come,
// and the tick then re-measures. Small trims of the clock, which some
// machines make many times a second, wake neither. Elsewhere, and with a
// test clock, it is Qt's precise timer.

#include <QDateTime>
#include <QObject>

class QSocketNotifier;
class QTimer;

class WallClockTimer : public QObject
{
    Q_OBJECT

public:
    explicit WallClockTimer(QObject *parent = nullptr);
    ~WallClockTimer() override;

    // Ticks on every multiple of stepMs of the clock (a divisor of 1000:
    // 1000 for whole seconds, 200 for fifths). Re-arms an active timer.
    void start(int stepMs);
    void stop();
    bool isActive() const { return active; }
    int step() const { return stepMs; }
    // The mark the timer waits for, on the clock that CurrentMoment() reads.
    QDateTime nextTick() const;

    // Blocks the calling thread until the wall clock reaches `moment`, if
    // that is at most maxMs away; returns at once otherwise, and with a test
    // clock. For the last milliseconds before a moment prepared for ahead.
    static void SleepUntil(const QDateTime &moment, int maxMs);

    // Test seam. While manual ticks are on, the timers arm nothing real: a
    // test moves its clock (SetClockSource) and calls DeliverDueTicks(),
    // which fires once every active timer whose mark the clock has reached,
    // or whose arming the clock has since gone back before (which the real
    // timer notices within a step). Returns how many fired.
    static void SetManualTicks(bool on);
    static int DeliverDueTicks();
    // The earliest mark among the active timers; invalid when none is active.
    static QDateTime NextDueTick();
    // Test seam for the real timer: its next arming acts as if the clock
    // were set back by `ms` at that moment, so that the mark comes that much
    // later and only the guard can wake it.
    static void SetClockBackOnNextArming(qint64 ms);

signals:
    void timeout();

private:
    enum class Mode { Off, Manual, QtTimer, TimerFd };

    void arm();
    void disarm();
    bool armTimerFd();
    bool pushGuard(qint64 afterNs);
    void armQtTimer();
    void onTimerFd();
    void onGuardFd();
    void onQtTimer();
    void fire();

    bool active = false;
    int stepMs = 1000;
    Mode mode = Mode::Off;
    qint64 markMs = 0;  // the mark armed for, ms since the epoch
    qint64 armedAtMs = 0;  // the clock when it was armed
    int fd = -1;  // realtime: the mark itself
    int guardFd = -1;  // elapsed time: a little after the mark
    QSocketNotifier *notifier = nullptr;
    QSocketNotifier *guardNotifier = nullptr;
    QTimer *qtTimer = nullptr;
};
