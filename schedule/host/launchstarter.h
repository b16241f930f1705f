// SPDX-License-Identifier: MIT
#pragma once
// Where runbell-starter is, the helper that makes a start ready ahead of the
// launch. Only a freedesktop host has one.

#include <QString>

// runbell-starter as installed with the program in `programFolder`: beside
// it, or in the package's libexec folder; empty where there is none.
QString LaunchStarterOf(const QString &programFolder);
