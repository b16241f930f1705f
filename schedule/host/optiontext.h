// SPDX-License-Identifier: MIT
#pragma once
// The option text as a program's arguments.

#include <QString>
#include <QStringList>
#include <optional>

// The option text split into arguments by the usual quoting rules, with no
// expansion of any kind; no value when it cannot be split (unbalanced quotes,
// a trailing backslash, a NUL character). Only a freedesktop host splits it:
// Windows hands the whole command text to its shell.
std::optional<QStringList> SplitOptionText(const QString &options);
