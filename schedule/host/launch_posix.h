// SPDX-License-Identifier: MIT
#pragma once
// Shared by the parts of the open request on a freedesktop host; nothing
// outside schedule/host/*_posix.cpp includes this.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <vector>

#include "schedule/host/openrequest.h"
#include "schedule/host/startwatch.h"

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

// How a started process ended, once it has: its wait status, or no value
// when it was not ours to wait for; and a descriptor that turns readable
// the moment that is known, for an event loop to wait on.
struct Ending {
    std::shared_future<std::optional<int>> status;
    std::shared_ptr<const int> notice;  // an eventfd, closed with the last copy
};

// Waits for the process on a thread of its own, so that it never lingers as
// a zombie, and tells how it ended.
Ending reapWhenEnded(pid_t pid);

// The answer to a start still watched: settled from the event loop with
// `failure()` when the process ends with a failure within its first
// moments, as started once they have passed, or when it runs on. RUNBELL
// never waits for the application itself.
std::shared_ptr<StartWatch> watchFirstMoments(const Ending &ending, std::function<LaunchResult()> failure);

// A start made ready a moment ahead of the launch: runbell-starter, already
// running in the session, folder and descriptors the program is to have,
// waits for the word to become the program. Dropped unused, it ends without
// a start.
struct ReadyStart {
    ReadyStart() = default;
    ReadyStart(const ReadyStart &) = delete;
    ReadyStart &operator=(const ReadyStart &) = delete;
    ~ReadyStart();
    // Gives the word, once, and says what came of the exec; no value when
    // the starter never got to it, and the caller starts the program itself.
    std::optional<Started> go();
    int channel = -1;
    Ending ending;  // the starter's, and then the program's
};

// The environment a started process gets: RUNBELL's own, less the
// GIO_LAUNCHED_* variables, which tell the entry the desktop started RUNBELL
// from and would make the started program claim it. For a desktop
// application, `desktopEntry`: the entry it is started for, in
// GIO_LAUNCHED_DESKTOP_FILE, and GIO_LAUNCHED_DESKTOP_FILE_PID, which the
// start fills in with the application's own pid. That variable is what makes
// a start the desktop's: the program is then executed as execvp does (a
// script without "#!" run by /bin/sh).
std::vector<QByteArray> startEnvironment(const QByteArray &desktopEntry = QByteArray());

// Starts `starter` ready to become `program` with `argv` (its name first) in
// `folder` with `environment`; null when there is no starter or it cannot be
// started.
std::shared_ptr<ReadyStart> readyStart(const QByteArray &starter, const QByteArray &program,
                                       const std::vector<QByteArray> &argv, const QByteArray &folder,
                                       const std::vector<QByteArray> &environment);

// A program's path and its arguments as the program gets them, its path first.
std::vector<QByteArray> programArgv(const QByteArray &program, const QStringList &arguments);

// Starts a program directly with its arguments, through `ready` when it is
// given and still waits; see spawn_posix.cpp.
Started spawnDetached(const QByteArray &program, const QStringList &arguments, ReadyStart *ready);

// A start whose first moments are to be watched: what the start came to and,
// when it was made, the process's ending.
struct WatchedStart {
    Started started = Started::Failed;
    std::optional<Ending> ending;
};

// Starts a desktop application's command, `program` (its path) with `argv`
// (its name first), in `folder` when one is given, with `environment`
// (startEnvironment()'s), through `ready` as above.
WatchedStart spawnWatched(const QByteArray &program, const std::vector<QByteArray> &argv,
                          const QByteArray &folder, const std::vector<QByteArray> &environment,
                          ReadyStart *ready);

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
                                                 const QString &options, const QByteArray &starter);

// A document with the desktop's default application for its type.
std::shared_ptr<const DesktopStart> planDocument(const QString &name, const QByteArray &path,
                                                 const QByteArray &starter);

// Starts what was planned; all that is left for the launch moment.
LaunchResult startPlanned(const DesktopStart &start);
