// SPDX-License-Identifier: MIT
// Hosts without a desktop bus: the countdown holds nothing.

#include "schedule/host/suspendinhibitor.h"

namespace {

class NoSuspendInhibitor final : public SuspendInhibitor
{
public:
    void Hold(const QString &) override { }
    void Release() override { }
};

}  // namespace

std::unique_ptr<SuspendInhibitor> MakeSuspendInhibitor()
{
    return std::make_unique<NoSuspendInhibitor>();
}
