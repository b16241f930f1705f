// SPDX-License-Identifier: MIT
// The records as files pending-<id>.json in $XDG_STATE_HOME/RUNBELL/, each
// held by a lock (flock) on its open file, which the system drops when the
// copy that holds it ends; and the login entry
// $XDG_CONFIG_HOME/autostart/runbell-pending.desktop.
#include "pendinglaunch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString RecordPrefix = QStringLiteral("pending-");
const QString RecordSuffix = QStringLiteral(".json");
// A record is written under this name first, and renamed when whole.
const QString WritingPrefix = QStringLiteral(".pending-");
const QString EntryName = QStringLiteral("runbell-pending.desktop");
const QString EntryWriting = QStringLiteral(".runbell-pending.desktop.new");

// A record half-written by a copy that died is older than this; one being
// written is younger (and locked).
constexpr time_t WritingLeftAfterSecs = 60;

// The folder lock is held for a few file operations; a copy never waits
// long for it, and goes on without it (the entry is put right at the next
// start).
constexpr int FolderLockWaitMs = 200;
constexpr int FolderLockRetryMs = 5;

// The freedesktop base-directory rule: an absolute $VARIABLE, else
// $HOME/fallback; a relative value names no usable folder and is ignored, as
// the XDG Base Directory rules ask. Nothing without an absolute HOME.
QString BaseFolder(const char *variable, const QString &fallback)
{
    const QString named = QFile::decodeName(qgetenv(variable));
    if (named.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(named);
    const QString home = QFile::decodeName(qgetenv("HOME"));
    return home.startsWith(QLatin1Char('/')) ? QDir::cleanPath(home) + QLatin1Char('/') + fallback
                                             : QString();
}

QByteArray encoded(const QString &name)
{
    return QFile::encodeName(name);
}

bool IsRecordName(const QString &name)
{
    return name.startsWith(RecordPrefix) && name.endsWith(RecordSuffix)
        && name.size() > RecordPrefix.size() + RecordSuffix.size();
}

QString IdOf(const QString &recordName)
{
    return recordName.mid(RecordPrefix.size(), recordName.size() - RecordPrefix.size() - RecordSuffix.size());
}

// A folder opened once and used by its descriptor, so that every name in it
// is looked up where it was checked. The records' folder is never reached
// through a link in its own place.
class Folder
{
public:
    Folder(const QString &path, bool create, bool followLink)
    {
        if (path.isEmpty())
            return;
        if (create) {
            QDir().mkpath(QFileInfo(path).path());
            ::mkdir(encoded(path).constData(), 0700);
        }
        fd = ::open(encoded(path).constData(),
                    O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    }
    ~Folder()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    QStringList names() const
    {
        QStringList found;
        const int copy = fd >= 0 ? ::dup(fd) : -1;
        DIR *dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
        if (!dir) {
            if (copy >= 0)
                ::close(copy);
            return found;
        }
        ::rewinddir(dir);
        while (const dirent *entry = ::readdir(dir))
            found << QFile::decodeName(entry->d_name);
        ::closedir(dir);
        return found;
    }

    int fd = -1;
};

// Guards the records' folder while a copy adds a record and its entry, or
// takes one away and perhaps the entry: without it, a copy removing the
// entry with its last record could do so just after another wrote both.
class FolderLock
{
public:
    explicit FolderLock(const Folder &folder)
    {
        if (folder.fd < 0)
            return;
        fd = ::openat(folder.fd, ".lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        for (int waited = 0; fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0; waited += FolderLockRetryMs) {
            if (errno != EWOULDBLOCK || waited >= FolderLockWaitMs)
                break;
            QThread::msleep(FolderLockRetryMs);
        }
    }
    ~FolderLock()
    {
        if (fd >= 0)
            ::close(fd);  // lets the lock go
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    int fd = -1;
};

bool WriteAll(int fd, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Writes `bytes` as `name` in the folder so that a crash at any moment
// leaves the old file or the new one, never part of one: into a new file of
// its own first, flushed to the disk, then renamed over the name, and the
// folder flushed so that the rename itself is kept. The new file is locked
// before it can be seen under its name; with `keep` it stays open and
// locked (the record's hold), otherwise it is closed. -1 when any step
// fails, with nothing left behind.
int WriteWhole(const Folder &folder, const QString &name, const QString &writing, const QByteArray &bytes,
               bool keep)
{
    if (folder.fd < 0)
        return -1;
    const QByteArray temporary = encoded(writing);
    const int fd = ::openat(folder.fd, temporary.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    const bool written = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0
        && ::renameat(folder.fd, temporary.constData(), folder.fd, encoded(name).constData()) == 0;
    if (!written) {
        ::unlinkat(folder.fd, temporary.constData(), 0);
        ::close(fd);
        return -1;
    }
    ::fsync(folder.fd);
    if (keep)
        return fd;
    ::close(fd);
    return 0;
}

void RemoveDurably(const Folder &folder, const QString &name)
{
    if (::unlinkat(folder.fd, encoded(name).constData(), 0) == 0)
        ::fsync(folder.fd);  // a launch done must not come back after a crash
}

// The program as an Exec line reads it: quoted where it holds a character
// the desktop entry's rules reserve, with `"`, `` ` ``, `$` and `\` escaped
// inside the quotes, `%` doubled, and then every backslash doubled as a
// string value asks. Nothing for a path no entry can hold (a line break or
// another control character).
QString ExecLine(const QString &program)
{
    const QString reserved = QStringLiteral(" \t\"'\\><~|&;$*?#()`");
    QString argument;
    bool quote = false;
    for (const QChar c : program) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QString();
        if (reserved.contains(c))
            quote = true;
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            argument += QLatin1Char('\\');
        argument += c;
    }
    if (quote)
        argument = QLatin1Char('"') + argument + QLatin1Char('"');
    else
        argument = program;
    argument.replace(QLatin1Char('%'), QStringLiteral("%%"));
    QString line = argument + QLatin1Char(' ') + ResumeArgument();
    line.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return line;
}

QByteArray EntryText()
{
    const QString exec = ExecLine(QCoreApplication::applicationFilePath());
    if (exec.isEmpty())
        return QByteArray();
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=RUNBELL\n"
                          "Comment=待機中の起動タイマーを再開します\n"
                          "Exec=%1\n"
                          "Icon=runbell\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n")
        .arg(exec)
        .toUtf8();
}

// The autostart folder may be a link (dotfiles kept elsewhere): it is
// followed; the entry itself is replaced by a rename, never written through
// a link in its place.
bool WriteEntry()
{
    const QString path = AutostartEntry();
    const QByteArray text = EntryText();
    if (path.isEmpty() || text.isEmpty())
        return false;
    const Folder folder(QFileInfo(path).path(), true, true);
    return WriteWhole(folder, EntryName, EntryWriting, text, false) == 0;
}

void RemoveEntry()
{
    const QString path = AutostartEntry();
    if (!path.isEmpty())
        ::unlink(encoded(path).constData());
}

bool AnyRecord(const Folder &folder)
{
    const QStringList names = folder.names();
    return std::any_of(names.begin(), names.end(), IsRecordName);
}

// What a name in the records' folder holds, read only where it is a record
// of ours that no running copy holds; removed where it is something else in a
// record's place. The record stays open and locked: the caller's hold.
std::optional<PendingRecord> Take(const Folder &folder, const QString &name)
{
    const QByteArray file = encoded(name);
    // Not following a link; not waiting on a FIFO.
    const int fd = ::openat(folder.fd, file.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENXIO)  // a link, a socket
            RemoveDurably(folder, name);
        return std::nullopt;
    }
    struct stat seen {
    };
    const auto drop = [&](bool remove) -> std::optional<PendingRecord> {
        ::close(fd);
        if (remove)
            RemoveDurably(folder, name);
        return std::nullopt;
    };
    if (::fstat(fd, &seen) != 0)
        return drop(false);
    if (!S_ISREG(seen.st_mode))
        return drop(!S_ISDIR(seen.st_mode));
    if (seen.st_uid != ::geteuid())
        return drop(true);  // not ours: never trusted
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return drop(false);  // the countdown of a copy still running
    // Taken away or replaced between the look and the lock: by another copy
    // that took it over and ended.
    struct stat now {
    };
    if (::fstatat(folder.fd, file.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_ino != seen.st_ino
        || now.st_dev != seen.st_dev)
        return drop(false);
    if (seen.st_size > PendingRecordLimit)
        return drop(true);
    QByteArray bytes(qsizetype(seen.st_size) + 1, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return drop(false);
        if (n == 0 || (done += n) == bytes.size())
            break;
    }
    bytes.truncate(qsizetype(done));
    const std::optional<PendingLaunch> launch = LaunchOfRecord(bytes);
    if (!launch)
        return drop(true);
    return PendingRecord(*launch, IdOf(name), fd);
}

// A record being written that its copy never renamed: it died half-way.
void RemoveIfLeft(const Folder &folder, const QString &name)
{
    struct stat seen {
    };
    const QByteArray file = encoded(name);
    if (::fstatat(folder.fd, file.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0
        || seen.st_mtime > ::time(nullptr) - WritingLeftAfterSecs)
        return;
    ::unlinkat(folder.fd, file.constData(), 0);
}

}  // namespace

QString PendingFolder()
{
    const QString state = BaseFolder("XDG_STATE_HOME", QStringLiteral(".local/state"));
    return state.isEmpty() ? QString() : state + QStringLiteral("/RUNBELL");
}

QString AutostartEntry()
{
    const QString config = BaseFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
    return config.isEmpty() ? QString() : config + QStringLiteral("/autostart/") + EntryName;
}

std::optional<PendingRecord> RecordPendingLaunch(const PendingLaunch &launch)
{
    const QByteArray text = RecordText(launch);
    if (text.size() > PendingRecordLimit)
        return std::nullopt;
    const Folder folder(PendingFolder(), true, false);
    if (folder.fd < 0)
        return std::nullopt;
    const FolderLock lock(folder);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString name = RecordPrefix + id + RecordSuffix;
    const int hold = WriteWhole(folder, name, WritingPrefix + id, text, true);
    if (hold < 0)
        return std::nullopt;
    // Without its entry the countdown would not come back: not remembered.
    if (!WriteEntry()) {
        RemoveDurably(folder, name);
        ::close(hold);
        return std::nullopt;
    }
    return PendingRecord(launch, id, hold);
}

void ForgetPendingLaunch(PendingRecord &record)
{
    if (!record.isHeld())
        return;
    {
        const Folder folder(PendingFolder(), false, false);
        if (folder.fd >= 0) {
            const FolderLock lock(folder);
            RemoveDurably(folder, RecordPrefix + record.id() + RecordSuffix);
            if (!AnyRecord(folder))
                RemoveEntry();
        }
    }
    record.release();
}

std::vector<PendingRecord> TakeOrphanedLaunches()
{
    std::vector<PendingRecord> taken;
    const Folder folder(PendingFolder(), false, false);
    if (folder.fd < 0) {
        RemoveEntry();  // no record can be pending
        return taken;
    }
    const FolderLock lock(folder);
    for (const QString &name : folder.names()) {
        if (name.startsWith(WritingPrefix))
            RemoveIfLeft(folder, name);
        else if (IsRecordName(name))
            if (std::optional<PendingRecord> record = Take(folder, name))
                taken.push_back(std::move(*record));
    }
    if (AnyRecord(folder))
        WriteEntry();
    else
        RemoveEntry();
    SortByMoment(taken);
    return taken;
}

void ReleasePendingHold(qintptr hold)
{
    ::close(int(hold));
}
