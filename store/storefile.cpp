// SPDX-License-Identifier: MIT
#include "storefile.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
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

// Private scratch space on a memory file system where the session has one:
// QSettings ends its writes there with an fdatasync.
QString ScratchTemplate()
{
    QString folder = QDir::tempPath();
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty())
            folder = runtime;
    }
    return folder + QStringLiteral("/runbell-XXXXXX");
}

struct Edited {
    bool ok = false;
    bool changed = false;
    QByteArray bytes;
};

// QSettings parses and writes the file in a private copy, so that the result
// is exactly what it would have written (other groups kept, its escaping),
// while the store itself is only ever replaced whole, below.
Edited EditCopy(const QByteArray &current, const std::function<StoreEdit(QSettings &)> &edit)
{
    Edited result;
    QTemporaryDir scratch(ScratchTemplate());
    const QString copy = scratch.filePath(QStringLiteral("RUNBELL.conf"));
    QFile file(copy);
    if (!scratch.isValid() || !file.open(QIODevice::WriteOnly) || file.write(current) != current.size()
        || !file.flush())
        return result;
    file.close();
    {
        // QSettings keeps the first error it met, and a damaged file reports
        // its FormatError once parsed: parse it here, so that the status of
        // the object that writes tells about the write alone.
        QSettings damaged(copy, QSettings::IniFormat);
        damaged.allKeys();
    }
    QSettings settings(copy, QSettings::IniFormat);
    if (edit(settings) == StoreEdit::Unchanged) {
        result.ok = true;
        return result;
    }
    settings.sync();
    if (settings.status() != QSettings::NoError || !file.open(QIODevice::ReadOnly))
        return result;
    result.bytes = file.readAll();
    result.ok = file.error() == QFileDevice::NoError;
    result.changed = true;
    return result;
}

// Every write is checked before the commit: a disk that fills up or a size
// limit reached mid-way must leave the old file in place, not an empty one.
bool WriteWhole(const QString &target, const QByteArray &bytes)
{
    // A store the next load would set aside as damaged is not written.
    if (bytes.size() > StoreSizeLimit)
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(bytes) != bytes.size() || !out.flush()) {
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
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/RUNBELL/RUNBELL.conf");
}

StoreFileKind InspectStoreFile(const QString &path)
{
    // QFileInfo looks without opening: a FIFO would block an open, and a
    // device may act on one.
    const QFileInfo info(path);
    if (!info.exists())
        return info.isSymLink() ? StoreFileKind::Unreadable : StoreFileKind::Absent;
    if (!info.isFile())
        return StoreFileKind::Unreadable;
    return info.size() > StoreSizeLimit ? StoreFileKind::Oversized : StoreFileKind::Readable;
}

QString SetStoreAside(const QString &path)
{
    const QString base = path + QStringLiteral(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    for (int n = 2; QFileInfo(aside).exists() || QFileInfo(aside).isSymLink(); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);
    // std::rename moves a link itself and never falls back to copying, as
    // QFile::rename may: the file is huge.
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        return QString();
    return aside;
}

bool RewriteStore(const std::function<StoreEdit(QSettings &)> &edit)
{
    const QString path = StoreFilePath();
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!TakeLock(lock))
        return false;
    const std::optional<QString> target = TargetOf(path);
    if (!target)
        return false;
    const std::optional<QByteArray> current = ReadCurrent(*target);
    if (!current)
        return false;
    const Edited edited = EditCopy(*current, edit);
    if (!edited.ok)
        return false;
    return !edited.changed || WriteWhole(*target, edited.bytes);
}
