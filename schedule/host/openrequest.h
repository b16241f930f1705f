// SPDX-License-Identifier: MIT
#pragma once
// The host's open request: what the desktop is asked to do with the launch
// file, and what came of it. The schedule's shell layer builds on this; the
// host itself knows nothing of the schedule.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <optional>

class StartWatch;

// Native handle of the window on whose behalf the shell acts. Only a host
// whose shell call takes an owner uses it.
using WindowHandle = quintptr;

// What a launch came to: started, or the whole message the user is to be
// shown ("「file」を開けません。" and the reason on its own line). The message
// is empty when the file was started, and when a launch already under way
// made this one stand back (there is nothing to tell then).
struct LaunchResult {
    LaunchResult() = default;
    LaunchResult(bool started, const QString &message, std::shared_ptr<StartWatch> watch = nullptr)
        : started(started), message(message), watch(std::move(watch))
    {
    }
    bool started = false;
    QString message;
    // Started, but the application's first moments are still watched: the
    // answer comes later, from the event loop (see startwatch.h).
    std::shared_ptr<StartWatch> watch;
};

// The open request in two steps: what it will do with the file, worked out
// ahead (what the file is, its arguments, its application), then doing it,
// which is all that is left at the launch moment.
// `starter`, where the host has one, is the path of runbell-starter: the
// plan then has the start itself made ready, and dropping the plan unused
// gives it up. Without one the start is made at the launch.
struct OpenPlan;  // each host's own
std::shared_ptr<const OpenPlan> PlanOpen(const QString &file, const QString &options,
                                         const QString &starter = QString());
LaunchResult OpenPlanned(const OpenPlan &plan, WindowHandle owner);

// runbell-starter as installed with the program in `programFolder`: beside
// it, or in the package's libexec folder; empty where there is none.
QString LaunchStarterOf(const QString &programFolder);

// Gives up most of RUNBELL's claim on the processor once the file has been
// started: on a busy machine the started program then runs ahead of what
// RUNBELL still does (closing its window, ending), instead of waiting behind it.
void YieldToStartedProgram();

// Whether the path names exactly one file as the system names files: false
// when its text has no exact form in the system's encoding, or when a name
// beside one of its parts that is not valid UTF-8 reads as the same text (each
// bad byte shows as U+FFFD), so that the text cannot tell the two apart.
bool IsExactFileName(const QString &path);

// The option text split into arguments by the usual quoting rules, with no
// expansion of any kind; no value when it cannot be split (unbalanced quotes,
// a trailing backslash, a NUL character). Only a freedesktop host splits it:
// Windows hands the whole command text to its shell.
std::optional<QStringList> SplitOptionText(const QString &options);
