// SPDX-License-Identifier: MIT
#pragma once
// A test's hand-moved clock run forward tick by tick, as the system's clock
// would bring the ticks on the way.

#include "support/manualclock.h"

#include <QTest>

// Every tick up to `to`, each delivered at its own mark; then `moment`, the
// time `clock` follows, stands at `to`. Returns how many ticks ran. Capped,
// so that a timer that never moves on fails at once instead of hanging.
inline int RunClockTo(ManualClock &clock, QDateTime &moment, const QDateTime &to)
{
    int ticks = 0;
    int rounds = 0;
    for (QDateTime next = clock.nextDueTick(); next.isValid() && next <= to; next = clock.nextDueTick()) {
        if (++rounds > 100000) {
            QTest::qFail("the ticks do not move on", __FILE__, __LINE__);
            break;
        }
        moment = next;
        ticks += clock.deliverDueTicks();
    }
    moment = to;
    return ticks;
}
