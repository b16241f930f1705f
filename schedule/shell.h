#pragma once
// The launch request to the desktop shell.

#include "launch.h"

#include <QString>
#include <functional>
#include <optional>

// Native handle of the window on whose behalf the shell acts.
using WindowHandle = quintptr;

// Hands the schedule's launch to the desktop shell. Reports nothing to the
// caller.
void IssueLaunch(const LaunchScheduleRecord &schedule, WindowHandle owner);

// Carries out the shell's open request for a whole command text (path, one
// space, option text). Returns whether something was started; IssueLaunch
// drops the answer, tests read it.
bool ShellOpen(const QString &commandText, WindowHandle owner);

// The path and option text found in a command text: the longest prefix, cut
// at a space, that names an existing file.
struct ShellTarget {
    QString path;
    QString options;
};
std::optional<ShellTarget> SplitCommandText(const QString &commandText);

// The option text split into arguments by the usual quoting rules, with no
// expansion of any kind; no value when the quoting is unbalanced.
std::optional<QStringList> SplitOptionText(const QString &options);

// The shell shows its own message when it cannot open a file; the program
// installs the reporter that shows it, so this library stays free of widgets.
using ShellReporter = std::function<void(WindowHandle owner, const QString &message)>;
void SetShellReporter(ShellReporter reporter);

// Replaces the open request itself (tests record or block it); an empty
// function restores the host's own.
using ShellOpener = std::function<void(const QString &commandText, WindowHandle owner)>;
void SetShellOpener(ShellOpener opener);
