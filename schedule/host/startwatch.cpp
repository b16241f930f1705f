// SPDX-License-Identifier: MIT
#include "startwatch.h"

void StartWatch::settle(const LaunchResult &result)
{
    if (done)
        return;
    // Set before emitting, so a slot that calls settle again returns early.
    done = true;
    emit settled(result);
}
