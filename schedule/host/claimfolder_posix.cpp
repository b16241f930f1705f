// SPDX-License-Identifier: MIT
#include "schedule/host/claimfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace claimhost {

namespace {

int openNoFollow(const QString &path, int flags, mode_t mode = 0)
{
    int fd;
    do
        fd = ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool writeAll(int fd, const QByteArray &contents)
{
    qsizetype done = 0;
    while (done < contents.size()) {
        const ssize_t written = ::write(fd, contents.constData() + done, size_t(contents.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

}  // namespace

QString RuntimeFolder()
{
    // A relative name is no place of its own: it would move with the working
    // folder, and copies started in two folders would claim apart. Such a
    // folder is not used, as the base-directory rule says.
    const QByteArray named = qgetenv("XDG_RUNTIME_DIR");
    if (!named.isEmpty() && !named.startsWith('/'))
        return QString();
    // Qt checks that the folder exists, is the user's and is private, and
    // answers "" otherwise.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QString();
    return folder;
}

QByteArray BootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(64).trimmed();
}

qint64 SinceBootMs()
{
#ifdef CLOCK_BOOTTIME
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
    fd = openNoFollow(folder + QStringLiteral("/runbell-claims.lock"), O_RDWR | O_CREAT | O_NONBLOCK, 0600);
    if (fd < 0)
        return;
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        ::close(fd);
        fd = -1;
    }
}

FolderLock::~FolderLock()
{
    if (fd >= 0)
        ::close(fd);  // lets go of the flock too
}

// The contents go into a file of this process's own first, which link()
// then gives the claim's name: the name appears with the whole claim behind
// it, or not at all (EEXIST when it is taken), so no reader ever sees a
// claim half written.
CreateResult CreateExclusive(const QString &path, const QByteArray &contents)
{
    const QString own = path + QStringLiteral(".new") + QString::number(::getpid());
    const int fd = openNoFollow(own, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return CreateResult::Failed;
    const bool written = writeAll(fd, contents);
    const bool closed = ::close(fd) == 0;
    const QByteArray ownName = QFile::encodeName(own);
    if (!written || !closed) {
        ::unlink(ownName.constData());
        return CreateResult::Failed;
    }
    const int linked = ::link(ownName.constData(), QFile::encodeName(path).constData());
    const int linkError = errno;
    ::unlink(ownName.constData());
    if (linked == 0)
        return CreateResult::Created;
    return linkError == EEXIST ? CreateResult::Exists : CreateResult::Failed;
}

std::optional<QByteArray> ReadClaim(const QString &path, qsizetype limit)
{
    // O_NONBLOCK: a FIFO under the name must not hold the launch up.
    const int fd = openNoFollow(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? std::nullopt : std::optional<QByteArray>(QByteArray());
    QByteArray contents;
    struct stat status {
    };
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= limit) {
        contents.resize(limit + 1);
        ssize_t got;
        do
            got = ::read(fd, contents.data(), size_t(contents.size()));
        while (got < 0 && errno == EINTR);
        contents.resize(got > 0 && got <= limit ? got : 0);
    }
    ::close(fd);
    return contents;
}

bool RemoveFile(const QString &path)
{
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}

QStringList FilesStartingWith(const QString &folder, const QString &prefix, int most)
{
    // Past this many entries of any kind the rest is left for another time.
    constexpr int EntriesRead = 4096;
    QStringList names;
    DIR *entries = ::opendir(QFile::encodeName(folder).constData());
    if (!entries)
        return names;
    const QByteArray start = QFile::encodeName(prefix);
    for (int read = 0; read < EntriesRead && names.size() < most; ++read) {
        const dirent *entry = ::readdir(entries);
        if (!entry)
            break;
        const QByteArray name(entry->d_name);
        if (name.startsWith(start) && entry->d_type != DT_DIR)
            names << QFile::decodeName(name);
    }
    ::closedir(entries);
    return names;
}

}  // namespace claimhost
