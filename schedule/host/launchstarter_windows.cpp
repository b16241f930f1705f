// SPDX-License-Identifier: MIT
// Windows has no runbell-starter.

#include "schedule/host/launchstarter.h"

QString LaunchStarterOf(const QString &)
{
    return QString();  // the shell's own request has nothing to make ready
}
