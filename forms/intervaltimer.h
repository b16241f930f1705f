// SPDX-License-Identifier: MIT
#pragma once
// An interval timer that keeps its interval: Qt's default coarse timers may
// fire up to 5 % early, which adds up where ticks are counted.

class QObject;
class QTimer;

namespace forms {

// Started at once.
QTimer *intervalTimer(QObject *owner, int milliseconds);

}  // namespace forms
