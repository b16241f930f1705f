// SPDX-License-Identifier: MIT
#pragma once
// Shared by the parts of the open request on a freedesktop host; nothing
// outside schedule/host/*_posix.cpp includes this.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>

#include "schedule/host/openrequest.h"

// Why the file could not be started or opened, naming it as stored.
LaunchResult cannotOpen(const QString &name, const QString &reason);

// The option text as arguments; no value, with the reason the user is told in
// `fault`, when it cannot be split.
std::optional<QStringList> splitOptions(const QString &options, QString *fault);

// The reasons shared by every kind of launch.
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

// False when the process ended with a failure within its first moments;
// whatever still runs then is left to run and reaped when it ends.
bool survivesItsStart(pid_t pid);

// Run in a started child before it executes its program: descriptors 0 to 2
// open (on /dev/null where RUNBELL has none to give), every signal at its
// default and none blocked, whatever RUNBELL's own state. Async-signal-safe.
void resetInheritedState(void *);

// Makes sure that descriptors 0 to 2 are open, on /dev/null where they were
// closed, so that a started program inherits all three.
void openStandardDescriptors();

// A desktop entry of Type=Application, the file as given.
bool isApplicationLauncher(const QByteArray &path);

// Starts the launcher's application with the option text's arguments after
// its own, through GIO.
LaunchResult startLauncher(const QString &name, const QByteArray &path, const QString &options);

// Opens a document with the desktop's default application for its type.
LaunchResult openDocument(const QString &name, const QByteArray &path);
