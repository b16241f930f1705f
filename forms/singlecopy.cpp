// SPDX-License-Identifier: MIT
#include "forms/singlecopy.h"

#include "forms/forms.h"

#include <QStandardPaths>

std::unique_ptr<QLockFile> ClaimOnlyCopy()
{
    // The runtime folder is the user's own on this machine and emptied at
    // logout. A copy that was killed or crashed leaves the file behind with
    // its process id; QLockFile sees that process gone and takes the lock
    // over at once. The lock is also held with flock, so a live copy never
    // loses it, however old the file.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    auto lock = std::make_unique<QLockFile>(folder + QStringLiteral("/RUNBELL.lock"));
    if (lock->tryLock(0) || lock->error() != QLockFile::LockFailedError)
        return lock;
    forms::messageBox(nullptr, QStringLiteral("RUNBELLは既に起動しています。"), forms::OkExclamation);
    return nullptr;
}
