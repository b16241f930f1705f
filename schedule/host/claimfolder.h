// SPDX-License-Identifier: MIT
#pragma once
// The file system under the launch claims: the user's runtime folder, this
// boot's identity and clock, an exclusive create, and a lock over the folder's
// claims. Nothing here decides anything; schedule/launchclaim.cpp does.
// POSIX hosts: claimfolder_posix.cpp; Windows: claimfolder_windows.cpp, with
// a folder under the user's local application data.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace claimhost {

// The user's runtime folder ($XDG_RUNTIME_DIR); empty when there is none
// that can be used.
QString RuntimeFolder();

// This boot of the machine (/proc/sys/kernel/random/boot_id) and the time
// since it began, suspend included, in ms. Empty and -1 where unknown.
QByteArray BootId();
qint64 SinceBootMs();

// Tries once for the folder's claim lock (flock on a lock file) and never
// waits: the lock only guards the removal of claims, which can be left for
// another time. The kernel lets go of it when the process ends, however it
// ends.
class FolderLock
{
public:
    explicit FolderLock(const QString &folder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    bool isHeld() const { return fd >= 0; }

private:
    int fd = -1;
};

enum class CreateResult { Created, Exists, Failed };
// Creates `path` holding `contents`, complete from the moment it appears,
// unless something is there already (Exists). Failed: it could not be made.
CreateResult CreateExclusive(const QString &path, const QByteArray &contents);

// What the file at `path` holds: no value when nothing is there; empty when
// it is not a regular file (a link is not followed), holds more than
// `limit` bytes, or cannot be read. Never blocks, never reads more than
// `limit` + 1 bytes.
std::optional<QByteArray> ReadClaim(const QString &path, qsizetype limit);

// Removes the entry itself (a link, not what it points at).
bool RemoveFile(const QString &path);
// The names in the folder that start with `prefix`.
QStringList FilesStartingWith(const QString &folder, const QString &prefix);

}  // namespace claimhost
