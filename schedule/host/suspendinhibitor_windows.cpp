// SPDX-License-Identifier: MIT
// Windows' own hold on automatic sleep: the thread's execution state says
// the system is required, until given back. The display is not required:
// the screen still turns off and locks. The state belongs to the thread that
// set it, so both calls are made on the same thread, the GUI thread, which
// the countdown runs on.

#include "schedule/host/suspendinhibitor.h"

#include <windows.h>

namespace {

class ExecutionStateInhibitor final : public SuspendInhibitor
{
public:
    ~ExecutionStateInhibitor() override { Release(); }

    void Hold(const QString &) override
    {
        if (held)
            return;
        held = SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED) != 0;
    }

    void Release() override
    {
        if (!held)
            return;
        SetThreadExecutionState(ES_CONTINUOUS);
        held = false;
    }

private:
    bool held = false;
};

}  // namespace

std::unique_ptr<SuspendInhibitor> MakeSuspendInhibitor()
{
    return std::make_unique<ExecutionStateInhibitor>();
}
