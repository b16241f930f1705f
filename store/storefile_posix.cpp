// SPDX-License-Identifier: MIT
#include "storefile.h"

#include "schedule/clock.h"

#include "typedvalues.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <optional>

namespace {

// A save holds the lock for milliseconds. One held longer is taken to be
// left by a copy that died before it could write its process id into it;
// and no save may keep the window waiting longer than two seconds.
constexpr int LockStaleMs = 1000;
constexpr int LockWaitMs = 2000;
constexpr int LockRetryMs = 10;

// Names tried for a damaged store set aside within one second.
constexpr int SetAsideNames = 1000;

// Names beside the store that are the program's own scratch folders.
const QString ScratchPrefix = QStringLiteral(".RUNBELL.conf-");

// Polls rather than using tryLock(timeout), whose back-off (0.1, 0.3, 0.7,
// 1.5 s) would miss the short gaps between the saves of a busy copy.
bool TakeLock(QLockFile &lock)
{
    lock.setStaleLockTime(LockStaleMs);
    const QDeadlineTimer deadline(LockWaitMs);
    while (!lock.tryLock(0)) {
        // A folder the user may not write: waiting will not help.
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::msleep(LockRetryMs);
    }
    return true;
}

// The user's settings folder by the freedesktop base-directory rule: an
// absolute $XDG_CONFIG_HOME, else $HOME/.config. Qt would take a relative
// XDG_CONFIG_HOME as it stands (a folder that moves with the working folder)
// and put the folder under "/" when HOME is unset. Nothing where no absolute
// place is named.
QString ConfigHome()
{
    const QString xdg = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    if (xdg.startsWith(QLatin1Char('/')))
        return xdg;
    const QString home = QFile::decodeName(qgetenv("HOME"));
    return home.startsWith(QLatin1Char('/')) ? QDir::cleanPath(home) + QStringLiteral("/.config") : QString();
}

// Whether the file to be replaced belongs to whoever we are on its file
// system: the owner of the lock file just made. Root would otherwise turn
// another user's store (or the file a link names) into a file of its own,
// which that user may then no longer read.
bool IsOurs(const QString &target, const QString &lockPath)
{
    const QFileInfo file(target);
    return !file.exists() || file.ownerId() == QFileInfo(lockPath).ownerId();
}

// The file a save replaces: the store itself, or the regular file its link
// names (users who keep their settings as links into a folder of their own
// expect the link to stay and the file it names to change).
std::optional<QString> TargetOf(const QString &path)
{
    switch (InspectStoreFile(path)) {
    case StoreFileKind::Absent: return path;
    case StoreFileKind::Readable:
        return QFileInfo(path).isSymLink() ? QFileInfo(path).canonicalFilePath() : path;
    case StoreFileKind::Unreadable:
    case StoreFileKind::Oversized: break;
    }
    return std::nullopt;
}

// The whole current file; nothing when it cannot be read whole, since a save
// that could not keep the rest of the file must not replace it.
std::optional<QByteArray> ReadCurrent(const QString &target)
{
    QFile file(target);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A buffer of what the file holds and a byte more: one of the limit's
    // size for every save of a small file would cost more than the save. A
    // file that has grown since it was measured is read on, up to the limit.
    const qint64 expected = qMin(file.size(), qint64(StoreSizeLimit)) + 1;
    QByteArray bytes = file.read(expected);
    if (bytes.size() == expected && bytes.size() <= StoreSizeLimit)
        bytes += file.read(StoreSizeLimit + 1 - bytes.size());
    if (file.error() != QFileDevice::NoError || bytes.size() > StoreSizeLimit)
        return std::nullopt;
    return bytes;
}

// A private copy of the store's bytes for QSettings to parse (and, for an
// edit, to write), in a scratch folder beside the store: a save or a load
// needs nothing but the store's own folder.
class ScratchCopy
{
public:
    ScratchCopy(const QString &store, const QByteArray &bytes)
        : dir(QFileInfo(store).path() + QLatin1Char('/') + ScratchPrefix + QStringLiteral("XXXXXX")),
          file(dir.filePath(QStringLiteral("RUNBELL.conf")))
    {
        QFile out(file);
        valid = dir.isValid() && out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size()
            && out.flush();
    }
    bool isValid() const { return valid; }
    QString path() const { return file; }

private:
    QTemporaryDir dir;
    QString file;
    bool valid = false;
};

// Scratch folders of saves killed half-way; one of a save or load under way
// is younger than this.
constexpr qint64 ScratchLeftAfterSecs = 60;

void RemoveLeftScratch(const QString &store)
{
    QDir folder(QFileInfo(store).path());
    const QDateTime before = QDateTime::currentDateTime().addSecs(-ScratchLeftAfterSecs);
    for (const QFileInfo &left : folder.entryInfoList({ScratchPrefix + QLatin1Char('*')},
                                                      QDir::Dirs | QDir::Hidden | QDir::NoSymLinks)) {
        if (left.lastModified() < before)
            QDir(left.filePath()).removeRecursively();
    }
}

// Whether `bytes`, the file QSettings wrote, are the whole of what it meant
// to write. QSettings writes through a file that a size limit or a full disk
// may cut short with no error told (the write stops at the wall and the
// commit still succeeds). Every line it writes ends with a line break; and a
// write that stopped at a wall leaves a file that cannot be made a byte
// longer, which a whole one beside a store of sane size can.
bool WrittenWhole(const QString &store, const QByteArray &bytes)
{
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        return false;
    const ScratchCopy longer(store, bytes + '\n');
    return longer.isValid();
}

struct Edited {
    bool ok = false;
    bool changed = false;
    QByteArray bytes;
};

// QSettings parses and writes the file in a private copy, so that the result
// is exactly what it would have written (other groups kept, its escaping),
// while the store itself is only ever replaced whole, below.
Edited EditCopy(const QString &store, const QByteArray &current,
                const std::function<StoreEdit(QSettings &)> &edit)
{
    Edited result;
    const ScratchCopy scratch(store, WithoutTypedValues(current).value_or(current));
    if (!scratch.isValid())
        return result;
    {
        // QSettings keeps the first error it met, and a damaged file reports
        // its FormatError once parsed: parse it here, so that the status of
        // the object that writes tells about the write alone.
        QSettings damaged(scratch.path(), QSettings::IniFormat);
        damaged.allKeys();
    }
    QSettings settings(scratch.path(), QSettings::IniFormat);
    if (edit(settings) == StoreEdit::Unchanged) {
        result.ok = true;
        return result;
    }
    settings.sync();
    QFile file(scratch.path());
    if (settings.status() != QSettings::NoError || !file.open(QIODevice::ReadOnly))
        return result;
    result.bytes = file.readAll();
    result.ok = file.error() == QFileDevice::NoError && WrittenWhole(store, result.bytes);
    result.changed = true;
    return result;
}

// Every write is checked before the commit: a disk that fills up or a size
// limit reached mid-way must leave the old file in place, not an empty one
// or one cut short. The new file's size on disk is checked before it
// replaces the old, since a write cut at a size limit can pass for a whole
// one.
bool WriteWhole(const QString &target, const QByteArray &bytes)
{
    // A store the next load would set aside as damaged is not written.
    if (bytes.size() > StoreSizeLimit)
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(bytes) != bytes.size() || !out.flush() || out.size() != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

}  // namespace

QString StoreFilePath()
{
    // By its full path: QSettings would otherwise also read fallback files
    // beside the user's folder and system-wide.
    const QString home = ConfigHome();
    return home.isEmpty() ? QString() : home + QStringLiteral("/RUNBELL/RUNBELL.conf");
}

StoreFileKind InspectStoreFile(const QString &path)
{
    if (path.isEmpty())
        return StoreFileKind::Absent;
    // QFileInfo looks without opening: a FIFO would block an open, and a
    // device may act on one.
    const QFileInfo info(path);
    if (!info.exists())
        return info.isSymLink() ? StoreFileKind::Unreadable : StoreFileKind::Absent;
    if (!info.isFile())
        return StoreFileKind::Unreadable;
    return info.size() > StoreSizeLimit ? StoreFileKind::Oversized : StoreFileKind::Readable;
}

QString SetStoreAside(const QString &path, const ClockReading &now)
{
    const QDateTime moment(CalendarDateOf(now.today), QTime(0, 0).addSecs(SecondsOf(now.timeOfDay)));
    const QString base =
        path + QStringLiteral(".damaged-") + moment.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n <= SetAsideNames; ++n) {
        const QString aside = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        // The name is made first, exclusively, so that no earlier damaged
        // file (nor one another copy sets aside at the same moment) is ever
        // replaced: the rename replaces only this empty file of our own.
        QFile claim(aside);
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            const QFileInfo taken(aside);
            if (taken.exists() || taken.isSymLink())
                continue;
            return QString();
        }
        claim.close();
        // std::rename moves a link itself and never falls back to copying,
        // as QFile::rename may: the file is huge.
        if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0)
            return aside;
        QFile::remove(aside);
        return QString();
    }
    return QString();
}

bool ReadStore(const QString &path, const std::function<void(QSettings &)> &read)
{
    const std::optional<QByteArray> bytes = ReadCurrent(path);
    if (!bytes)
        return false;
    const std::optional<QByteArray> plain = WithoutTypedValues(*bytes);
    if (!plain) {
        QSettings store(path, QSettings::IniFormat);
        read(store);
        return true;
    }
    const ScratchCopy scratch(path, *plain);
    if (!scratch.isValid())
        return false;
    QSettings store(scratch.path(), QSettings::IniFormat);
    read(store);
    return true;
}

bool RewriteStore(const std::function<StoreEdit(QSettings &)> &edit)
{
    const QString path = StoreFilePath();
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).path()))
        return false;
    const QString lockPath = path + QStringLiteral(".lock");
    QLockFile lock(lockPath);
    if (!TakeLock(lock))
        return false;
    const std::optional<QString> target = TargetOf(path);
    if (!target || !IsOurs(*target, lockPath))
        return false;
    RemoveLeftScratch(path);
    const std::optional<QByteArray> current = ReadCurrent(*target);
    if (!current)
        return false;
    const Edited edited = EditCopy(path, *current, edit);
    if (!edited.ok)
        return false;
    return !edited.changed || WriteWhole(*target, edited.bytes);
}

// A file holds text only: what QSettings cannot give back as text is found
// by the reader itself.
bool IsStoredText(const QSettings &, const QString &)
{
    return true;
}
