// SPDX-License-Identifier: MIT
#include "schedule/host/claimfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#ifndef Q_OS_WIN
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace claimhost {

QString RuntimeFolder()
{
#ifdef Q_OS_WIN
    return QString();  // no runtime folder of this kind: every copy launches
#else
    // Qt checks that the folder exists, is the user's and is private, and
    // answers "" otherwise.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QString();
    return folder;
#endif
}

QByteArray BootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll().trimmed();
}

qint64 SinceBootMs()
{
#ifdef Q_OS_LINUX
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
#else
    return -1;
#endif
}

FolderLock::FolderLock(const QString &folder)
{
#ifndef Q_OS_WIN
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/runbell-claims.lock"));
    fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    // The holder only looks at a few small files; a lock held much longer
    // belongs to a copy that is stopped, and must not hold up the launch.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return;
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        QThread::msleep(10);
    }
    ::close(fd);
    fd = -1;
#else
    Q_UNUSED(folder);
#endif
}

FolderLock::~FolderLock()
{
#ifndef Q_OS_WIN
    if (fd >= 0)
        ::close(fd);  // lets go of the flock too
#endif
}

CreateResult CreateExclusive(const QString &path, const QByteArray &contents)
{
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST ? CreateResult::Exists : CreateResult::Failed;
    // A short write leaves a claim that reads as damaged: it then counts by
    // its age, which is fresh, so the creator's right stands all the same.
    const ssize_t written = ::write(fd, contents.constData(), size_t(contents.size()));
    Q_UNUSED(written);
    ::close(fd);
    return CreateResult::Created;
#else
    Q_UNUSED(path);
    Q_UNUSED(contents);
    return CreateResult::Failed;
#endif
}

std::optional<FoundClaim> ReadClaim(const QString &path)
{
    QFile file(path);
    const QFileInfo info(path);
    // Only a small regular file can be a claim; anything else is read as an
    // empty one and judged by its age.
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    FoundClaim found;
    found.modified = info.lastModified();
    if (info.isFile() && !info.isSymLink() && info.size() <= 4096 && file.open(QIODevice::ReadOnly))
        found.contents = file.readAll();
    return found;
}

bool RemoveFile(const QString &path)
{
    return QFile::remove(path);
}

QStringList FilesStartingWith(const QString &folder, const QString &prefix)
{
    return QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::System | QDir::Hidden);
}

}  // namespace claimhost
