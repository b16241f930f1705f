// SPDX-License-Identifier: MIT
// Hosts without a desktop bus: the countdown holds nothing.

#include "schedule/host/suspendinhibitor.h"

std::unique_ptr<SuspendInhibitor> MakeSuspendInhibitor()
{
    return std::make_unique<NoSuspendInhibitor>();
}
