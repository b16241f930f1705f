// SPDX-License-Identifier: MIT
#pragma once
// The wall clock as the windows see it: the present moment, and tickers on
// the marks of the clock. The program hands its windows the system's; tests
// hand them a clock they move by hand, so both run the same window code.

#include <QDateTime>
#include <QObject>

// Ticks on the marks of the wall clock, at the mark itself and never before
// it. A launch moment is a whole second of the wall clock, so a tick on the
// mark is the earliest moment at which it can be due; a tick a few
// milliseconds early would find it not yet due and cost a whole step.
class WallClockTicker : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Ticks on every multiple of stepMs of the clock (a divisor of 1000:
    // 1000 for whole seconds, 200 for fifths). Re-arms an active ticker.
    virtual void start(int stepMs) = 0;
    // Ticks once, when the clock reaches `moment` (at once when it has).
    virtual void startOnceAt(const QDateTime &moment) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    // The step of a repeating ticker; 0 for a single tick.
    virtual int step() const = 0;
    // The mark the ticker waits for; invalid when it is not active.
    virtual QDateTime nextTick() const = 0;

signals:
    void timeout();
};

class WallClock
{
public:
    virtual ~WallClock() = default;
    // The local moment, with milliseconds.
    virtual QDateTime now() const = 0;
    // A new ticker on this clock, stopped, owned by `parent`.
    virtual WallClockTicker *newTicker(QObject *parent) = 0;
};

// The first mark of a step strictly after `now` (any unit): a tick that has
// just run on its mark waits for the next one.
inline qint64 NextMark(qint64 now, qint64 step)
{
    const qint64 marks = now >= 0 ? now / step : (now - step + 1) / step;
    return (marks + 1) * step;
}
