// SPDX-License-Identifier: MIT
#pragma once
// The file system under the launch claims: the user's runtime folder, this
// boot's identity and clock, an exclusive create, and a lock over the folder's
// claims. Nothing here decides anything; schedule/launchclaim.cpp does.

#include <QByteArray>
#include <QDateTime>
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

// Holds the folder's claim lock (flock on a lock file) while it lives; the
// kernel lets go of it when the process ends, however it ends.
class FolderLock
{
public:
    // Waits a short while at most; isHeld() tells whether it was had.
    explicit FolderLock(const QString &folder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    bool isHeld() const { return fd >= 0; }

private:
    int fd = -1;
};

enum class CreateResult { Created, Exists, Failed };
// O_CREAT|O_EXCL: only one process ever creates the file; the creator
// writes `contents` into it.
CreateResult CreateExclusive(const QString &path, const QByteArray &contents);

struct FoundClaim {
    QByteArray contents;
    QDateTime modified;  // when it was last written, by the wall clock
};
// What a claim file holds; no value when it is gone or cannot be read.
std::optional<FoundClaim> ReadClaim(const QString &path);

bool RemoveFile(const QString &path);
// The names in the folder that start with `prefix`.
QStringList FilesStartingWith(const QString &folder, const QString &prefix);

}  // namespace claimhost
