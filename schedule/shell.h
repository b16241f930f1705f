// SPDX-License-Identifier: MIT
#pragma once
// The launch request to the desktop shell.

#include "launch.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// Native handle of the window on whose behalf the shell acts.
using WindowHandle = quintptr;

// Hands the schedule's launch file and its option text to the desktop shell.
// Reports nothing to the caller.
void IssueLaunch(const LaunchScheduleRecord &schedule, WindowHandle owner);

// The shell request worked out a moment ahead (what the file is, its
// arguments), so that at the launch moment only the start itself is left.
struct OpenPlan;  // the host's own
struct LaunchPlan {
    QString file;
    QString options;
    std::shared_ptr<const OpenPlan> open;
};
LaunchPlan PrepareLaunch(const LaunchScheduleRecord &schedule);
// The same request as above, through a plan made for this file and option
// text; a plan made for others is set aside and the request made afresh.
void IssueLaunch(const LaunchScheduleRecord &schedule, WindowHandle owner, const LaunchPlan &plan);

// Carries out the shell's open request for the launch file and its option
// text, which arrive apart so that the host never has to guess where the path
// ends. Returns whether something was started; IssueLaunch drops the answer,
// tests read it.
bool ShellOpen(const QString &file, const QString &options, WindowHandle owner);

// Whether the path names exactly one file as the system names files: false
// when its text has no exact form in the system's encoding, or when a name
// beside one of its parts that is not valid UTF-8 reads as the same text (each
// bad byte shows as U+FFFD), so that the text cannot tell the two apart.
bool IsExactFileName(const QString &path);

#ifndef Q_OS_WIN
// The option text split into arguments by the usual quoting rules, with no
// expansion of any kind; no value when it cannot be split (unbalanced quotes,
// a trailing backslash, a NUL character). Only a freedesktop host splits it:
// Windows hands the whole command text to its shell.
std::optional<QStringList> SplitOptionText(const QString &options);
#endif

// The shell shows its own message when it cannot open a file; the program
// installs the reporter that shows it, so this library stays free of widgets.
using ShellReporter = std::function<void(WindowHandle owner, const QString &message)>;
void SetShellReporter(ShellReporter reporter);

// Replaces the open request itself (tests record or block it); an empty
// function restores the host's own.
using ShellOpener = std::function<void(const QString &file, const QString &options, WindowHandle owner)>;
void SetShellOpener(ShellOpener opener);
