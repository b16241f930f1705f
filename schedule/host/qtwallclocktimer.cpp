// SPDX-License-Identifier: MIT
#include "schedule/host/qtwallclocktimer.h"

#include "schedule/host/localzone.h"

#include <QTimer>

#include <algorithm>

namespace {

qint64 NowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

}  // namespace

QtWallClockTimer::QtWallClockTimer(const LocalZone &zone, QObject *parent)
    : WallClockTicker(parent), zone(zone), timer(new QTimer(this))
{
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, &QtWallClockTimer::onTimeout);
}

void QtWallClockTimer::start(int step)
{
    // Kept at 1 or more because onTimeout() takes a step of 0 for a single tick: 0 becomes 1, and
    // 5000 becomes 1000.
    stepMs = std::clamp(step, 1, 1000);
    active = true;
    const qint64 now = NowMs();
    markMs = NextMark(now, stepMs);
    arm(now);
}

void QtWallClockTimer::startOnceAt(const QDateTime &moment)
{
    stepMs = 0;
    active = true;
    markMs = moment.toMSecsSinceEpoch();
    arm(NowMs());
}

void QtWallClockTimer::stop()
{
    active = false;
    timer->stop();
}

QDateTime QtWallClockTimer::nextTick() const
{
    // markMs keeps its last value after a stop, so `active` decides.
    return active ? zone.momentAt(markMs) : QDateTime();
}

void QtWallClockTimer::arm(qint64 nowMs)
{
    armedAtMs = nowMs;
    // A moment already past gives 0, a tick on the event loop's next pass.
    timer->start(int(std::max<qint64>(0, markMs - nowMs)));
}

void QtWallClockTimer::onTimeout()
{
    const qint64 now = NowMs();
    // Armed at 10000 for 10500, a wake at 10498 waits 2 ms more; one at 9000 is before the arming
    // and ticks.
    if (now < markMs && now >= armedAtMs) {
        timer->start(int(markMs - now));
        return;
    }
    // Armed for the next mark before the tick runs: the tick may stop the
    // timer, start it anew, or delete it.
    if (stepMs > 0) {
        markMs = NextMark(now, stepMs);
        arm(now);
    } else {
        // Cleared before the signal, so that a slot may call startOnceAt() without its new state
        // being overwritten.
        active = false;
    }
    // Stays last: a slot may have deleted this object.
    emit timeout();
}
