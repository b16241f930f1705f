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
#include <cstdlib>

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
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    // The save's scratch copy goes there too.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    static QCoreApplication app(*argc, *argv);
    QDir().mkpath(home.path() + QStringLiteral("/RUNBELL"));
    StorePath() = home.path() + QStringLiteral("/RUNBELL/RUNBELL.conf");
    SetClockSource([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)); });
}
