// SPDX-License-Identifier: MIT
#pragma once
// Why a launch on a freedesktop host could not be made, in the words the
// user is told; for the schedule/host/*_posix.cpp files only.

#include <QByteArray>
#include <QString>

#include "schedule/host/launchresult.h"

// Why the file could not be started or opened, naming it as stored.
LaunchResult cannotOpen(const QString &name, const QString &reason);

// Why the path, as it is now, cannot be started: gone, too long, a folder, not
// a regular file, not to be entered; empty for a regular file. Asked when
// the start is planned, and again when a start fails or is about to be made
// for a file that may have gone since.
QString whyUnusable(const QByteArray &path);

// The reasons shared by every kind of launch.
inline QString notFound()
{
    return QStringLiteral("ファイルが見つかりません。");
}
inline QString unreadable()
{
    return QStringLiteral("アクセスが許可されていません。");
}
inline QString programFailed()
{
    return QStringLiteral("プログラムを起動できませんでした。");
}
inline QString optionsTooLong()
{
    return QStringLiteral("起動オプションが長すぎます。");
}
