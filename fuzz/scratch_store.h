// SPDX-License-Identifier: MIT
#pragma once
// The store targets' common ground: a private store folder, and a fixed
// moment so that the defaults and the reset never depend on when a run
// happens and no run crosses midnight.

#include "schedule/clock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

// The moment every load and reset of a run reads.
inline ClockReading ScratchNow()
{
    return ReadingOf(QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)));
}

inline QString &StorePath()
{
    static QString path;
    return path;
}

// Every save ends in fdatasync (QSaveFile); on a memory file system that
// costs nothing, which makes the run a hundred times faster.
inline QString ScratchTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    if (shm.isDir() && shm.isWritable())
        return QStringLiteral("/dev/shm/runbell-fuzz-XXXXXX");
    return QDir::tempPath() + QStringLiteral("/runbell-fuzz-XXXXXX");
}

inline void SetUpScratchStore(int *argc, char ***argv)
{
    static QTemporaryDir home(ScratchTemplate());
    if (!home.isValid())
        std::abort();
    // The save's scratch copy is made beside the store, on the same file
    // system.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    static QCoreApplication app(*argc, *argv);
    QDir().mkpath(home.path() + QStringLiteral("/RUNBELL"));
    StorePath() = home.path() + QStringLiteral("/RUNBELL/RUNBELL.conf");
}

// QSettings trusts a file it has parsed while its size and modification time
// (to the millisecond) stay the same, and a save follows a load here within
// the same millisecond. A real program's next load comes seconds later: each
// load here that must see the file afresh first gives it a time of its own.
inline void GiveStoreNewTime()
{
    static qint64 serial = 0;
    QFile file(StorePath());
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)
        || !file.setFileTime(QDateTime::fromSecsSinceEpoch(1'000'000'000 + ++serial),
                             QFileDevice::FileModificationTime))
        std::abort();
}

// The input as the store file. Written whole before its time is set: a
// write still buffered at the close would give it the present time again.
inline QByteArray WriteStore(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QFile file(StorePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
        || file.write(bytes) != bytes.size())
        std::abort();
    file.close();
    GiveStoreNewTime();
    return bytes;
}
