// SPDX-License-Identifier: MIT
#include "forms/intervaltimer.h"

#include <QTimer>

namespace forms {

// Makes a repeating precise timer, already running when returned and deleted along with its owner.
QTimer *intervalTimer(QObject *owner, int milliseconds)
{
    auto *timer = new QTimer(owner);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(milliseconds);
    timer->start();
    return timer;
}

}  // namespace forms
