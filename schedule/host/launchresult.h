// SPDX-License-Identifier: MIT
#pragma once
// What the desktop made of a launch, and the window it was made for. The
// schedule's shell layer builds on this; the host itself knows nothing of
// the schedule.

#include <QString>
#include <QtGlobal>
#include <memory>

class StartWatch;

// Native handle of the window on whose behalf the shell acts. Only a host
// whose shell call takes an owner uses it.
using WindowHandle = quintptr;

// What a launch came to: started, or the whole message the user is to be
// shown ("「file」を開けません。" and the reason on its own line). The message
// is empty when the file was started, and when a launch already under way
// made this one stand back (there is nothing to tell then).
struct LaunchResult {
    LaunchResult() = default;
    LaunchResult(bool started, const QString &message, std::shared_ptr<StartWatch> watch = nullptr)
        : started(started), message(message), watch(std::move(watch))
    {
    }
    bool started = false;
    QString message;
    // Started, but the application's first moments are still watched: the
    // answer comes later, from the event loop (see startwatch.h).
    std::shared_ptr<StartWatch> watch;
};
