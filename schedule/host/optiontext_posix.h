// SPDX-License-Identifier: MIT
#pragma once
// The option text into arguments, with the reason when it cannot be; for the
// schedule/host/*_posix.cpp files only.

#include <QString>
#include <QStringList>
#include <optional>

// The option text as arguments; no value, with the reason the user is told in
// `fault`, when it cannot be split.
std::optional<QStringList> splitOptions(const QString &options, QString *fault);
