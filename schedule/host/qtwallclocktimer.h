// SPDX-License-Identifier: MIT
#pragma once
// The portable wall-clock timer: Qt's precise timer, which measures an
// interval, not the wall clock. Each tick reads the clock: a tick that came
// before its mark waits out the rest, and a clock set back since the arming
// ticks at once and re-measures.

#include "schedule/host/wallclock.h"

class LocalZone;
class QTimer;

class QtWallClockTimer : public WallClockTicker
{
    Q_OBJECT

public:
    // Its marks are read on the local clock in `zone`, which outlives it.
    explicit QtWallClockTimer(const LocalZone &zone, QObject *parent = nullptr);

    void start(int stepMs) override;
    void startOnceAt(const QDateTime &moment) override;
    void stop() override;
    bool isActive() const override { return active; }
    int step() const override { return stepMs; }
    QDateTime nextTick() const override;

private:
    void arm(qint64 nowMs);
    void onTimeout();

    const LocalZone &zone;
    QTimer *timer = nullptr;
    bool active = false;
    int stepMs = 0;  // 0: a single tick at markMs
    qint64 markMs = 0;  // the mark armed for, ms since the epoch
    qint64 armedAtMs = 0;  // the clock when it was armed
};
