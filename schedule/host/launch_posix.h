// SPDX-License-Identifier: MIT
#pragma once
// Shared by the parts of the open request on a freedesktop host; nothing
// outside schedule/host/*_posix.cpp includes this.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <vector>

#include "schedule/host/openrequest.h"

// Why the file could not be started or opened, naming it as stored.
LaunchResult cannotOpen(const QString &name, const QString &reason);

// Why the path, as it is now, cannot be started: gone, too long, a folder, not
// a regular file, not to be entered; empty for a regular file. Asked when
// the start is planned, and again when a start fails or is about to be made
// for a file that may have gone since.
QString whyUnusable(const QByteArray &path);

// The option text as arguments; no value, with the reason the user is told in
// `fault`, when it cannot be split.
std::optional<QStringList> splitOptions(const QString &options, QString *fault);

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

// What a start came to.
enum class Started { Yes, TooLong, Failed };

// Starts a program directly with its arguments; see spawn_posix.cpp.
Started spawnDetached(const QByteArray &program, const QStringList &arguments);

// Starts a desktop application's command, `program` (a full path) with
// `argv` (its name first), in `folder` when one is given, and watches its
// first moments: Failed as well when it ended with a failure then.
Started spawnWatched(const QByteArray &program, const std::vector<QByteArray> &argv,
                     const QByteArray &folder);

// False when the process ended with a failure within its first moments;
// whatever still runs then is left to run and reaped when it ends.
bool survivesItsStart(pid_t pid);

// Run in a started child before it executes its program: a session of its
// own, descriptors 0 to 2 open (on /dev/null where RUNBELL has none to give),
// every signal at its default and none blocked, whatever RUNBELL's own state.
// Async-signal-safe.
void resetInheritedState(void *);

// Makes sure that descriptors 0 to 2 are open, on /dev/null where they were
// closed, so that a started program inherits all three.
void openStandardDescriptors();

// A start through the desktop worked out ahead: the application found and
// its command built, or why there is none. See desktop_posix.cpp.
struct DesktopStart;

// A launcher (a desktop entry of an application with the execute bit) with
// the option text's arguments after its own; null when the file is no
// launcher, and so a document or a program.
std::shared_ptr<const DesktopStart> planLauncher(const QString &name, const QByteArray &path,
                                                 const QString &options);

// A document with the desktop's default application for its type.
std::shared_ptr<const DesktopStart> planDocument(const QString &name, const QByteArray &path);

// Starts what was planned; all that is left for the launch moment.
LaunchResult startPlanned(const DesktopStart &start);
