// SPDX-License-Identifier: MIT
#pragma once
// A clock moved by hand, for the tests and the bench: the windows read it and
// arm their tickers on it as on the system's clock, and nothing ticks until
// the test moves the clock and delivers the ticks that have come due.

#include "schedule/host/wallclock.h"

#include <QList>
#include <QPointer>

#include <algorithm>

class ManualClock;

class ManualTicker : public WallClockTicker
{
public:
    ManualTicker(const ManualClock &clock, QObject *parent) : WallClockTicker(parent), clock(clock) { }

    void start(int step) override;
    void startOnceAt(const QDateTime &moment) override;
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    int step() const override { return stepMs; }
    QDateTime nextTick() const override
    {
        return active ? QDateTime::fromMSecsSinceEpoch(markMs) : QDateTime();
    }

    // Due once the clock reaches the mark, or goes back before the arming
    // (which the system's timer notices within a step).
    bool isDue(qint64 nowMs) const { return active && (nowMs >= markMs || nowMs < armedAtMs); }
    qint64 mark() const { return markMs; }
    // Re-armed for the next mark before the tick runs, as the system's timer
    // is: the tick may stop the ticker, start it anew or delete it.
    void fire(qint64 nowMs)
    {
        if (stepMs > 0)
            armAt(NextMark(nowMs, stepMs), nowMs);
        else
            active = false;
        emit timeout();
    }

private:
    void armAt(qint64 mark, qint64 nowMs)
    {
        active = true;
        markMs = mark;
        armedAtMs = nowMs;
    }

    const ManualClock &clock;
    bool active = false;
    int stepMs = 0;
    qint64 markMs = 0;
    qint64 armedAtMs = 0;
};

class ManualClock : public WallClock
{
public:
    explicit ManualClock(const QDateTime &start = QDateTime()) : own(start) { }
    // Reads the moment the test keeps in `moment` and moves by assignment.
    explicit ManualClock(const QDateTime *follow) : moment(follow) { }
    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;

    QDateTime now() const override { return *moment; }
    void set(const QDateTime &to)
    {
        own = to;
        moment = &own;
    }

    WallClockTicker *newTicker(QObject *parent) override
    {
        auto *ticker = new ManualTicker(*this, parent);
        tickers.removeAll(nullptr);
        tickers.append(ticker);
        return ticker;
    }

    // Fires, earliest mark first, every ticker that has come due at the
    // clock's present moment. Returns how many fired.
    int deliverDueTicks() { return deliver(false); }
    // Fires every active ticker, whatever its mark: for tests where real
    // time brings the ticks while the test sets the clock in steps of its own.
    int deliverEveryTick() { return deliver(true); }

    // The earliest mark among the active tickers; invalid when none is.
    QDateTime nextDueTick() const
    {
        QDateTime earliest;
        for (const QPointer<ManualTicker> &ticker : tickers) {
            if (ticker && ticker->isActive() && (!earliest.isValid() || ticker->nextTick() < earliest))
                earliest = ticker->nextTick();
        }
        return earliest;
    }

private:
    int deliver(bool every)
    {
        const qint64 nowMs = now().toMSecsSinceEpoch();
        const auto isDue = [every, nowMs](const ManualTicker &t) {
            return every ? t.isActive() : t.isDue(nowMs);
        };
        QList<QPointer<ManualTicker>> due;
        for (const QPointer<ManualTicker> &ticker : tickers) {
            if (ticker && isDue(*ticker))
                due.append(ticker);
        }
        std::stable_sort(due.begin(), due.end(),
                         [](const auto &a, const auto &b) { return a->mark() < b->mark(); });
        int fired = 0;
        for (const QPointer<ManualTicker> &ticker : due) {
            if (ticker && isDue(*ticker)) {
                ticker->fire(nowMs);
                ++fired;
            }
        }
        return fired;
    }

    QDateTime own;
    const QDateTime *moment = &own;
    QList<QPointer<ManualTicker>> tickers;
};

inline void ManualTicker::start(int step)
{
    stepMs = std::clamp(step, 1, 1000);
    const qint64 nowMs = clock.now().toMSecsSinceEpoch();
    armAt(NextMark(nowMs, stepMs), nowMs);
}

inline void ManualTicker::startOnceAt(const QDateTime &moment)
{
    stepMs = 0;
    armAt(moment.toMSecsSinceEpoch(), clock.now().toMSecsSinceEpoch());
}
