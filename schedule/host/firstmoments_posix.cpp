// SPDX-License-Identifier: MIT
// The watch over a started application's first moments, answered from the
// event loop: the process's end or the watch's time, whichever comes first.

#include "schedule/host/firstmoments_posix.h"

#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <sys/wait.h>

namespace {

// How long an application started for a launcher or a document is watched:
// GIO starts it through a small helper that ends at once when the
// application cannot be executed, and a wrapper whose own exec of the
// application fails ends about as fast. Long enough for both, short enough
// not to hold RUNBELL's end up.
constexpr std::chrono::milliseconds StartWatchTime(300);

// The start is judged by the exec, as GIO judges it: the command's own
// exec, already known by the time the watch begins. What the first moments
// can still tell is that the application itself never ran: the helper or
// wrapper that was to execute it ended with the shell's "cannot execute"
// (126) or "not found" (127), or the process was killed before it got
// going. Any other ending is the application's own business: a launcher's
// wrapper may end with a failure while the program it started runs on.
bool endedWithAFailure(const Ending &ending)
{
    if (ending.status.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;  // still running
    const std::optional<int> result = ending.status.get();
    if (!result)
        return false;  // not ours to judge any more
    if (WIFSIGNALED(*result))
        return true;
    return WIFEXITED(*result) && (WEXITSTATUS(*result) == 126 || WEXITSTATUS(*result) == 127);
}

}  // namespace

std::shared_ptr<StartWatch> watchFirstMoments(const Ending &ending, std::function<LaunchResult()> failure)
{
    auto watch = std::make_shared<StartWatch>();
    StartWatch *self = watch.get();
    QSocketNotifier *notifier =
        ending.notice ? new QSocketNotifier(*ending.notice, QSocketNotifier::Read, self) : nullptr;
    // The end or the watch's time, whichever comes first, answers; the
    // notifier goes quiet then (the eventfd stays readable).
    const auto answer = [self, notifier, ending, failure] {
        if (notifier)
            notifier->setEnabled(false);
        self->settle(endedWithAFailure(ending) ? failure() : LaunchResult{true, QString()});
    };
    if (notifier)
        QObject::connect(notifier, &QSocketNotifier::activated, self, answer);
    QTimer::singleShot(StartWatchTime, self, answer);
    return watch;
}
