// SPDX-License-Identifier: MIT
// Hosts without a private runtime folder (Windows): no claim can be made,
// and every copy counting down to a launch launches.
#include "schedule/host/claimfolder.h"

namespace claimhost {

QString RuntimeFolder()
{
    return QString();
}

QByteArray BootId()
{
    return QByteArray();
}

qint64 SinceBootMs()
{
    return -1;
}

FolderLock::FolderLock(const QString &) { }

FolderLock::~FolderLock() = default;

CreateResult CreateExclusive(const QString &, const QByteArray &)
{
    return CreateResult::Failed;
}

std::optional<QByteArray> ReadClaim(const QString &, qsizetype)
{
    return std::nullopt;
}

bool RemoveFile(const QString &)
{
    return false;
}

QStringList FilesStartingWith(const QString &, const QString &, int)
{
    return QStringList();
}

}  // namespace claimhost
