// SPDX-License-Identifier: MIT
// Hosts without the desktop's notification service: nothing is posted, and
// the message box tells the user as before.

#include "schedule/host/desktopnotifier.h"

std::unique_ptr<DesktopNotifier> makeDesktopNotifier()
{
    return std::make_unique<NoDesktopNotifier>();
}
