// SPDX-License-Identifier: MIT
#pragma once
// Launchers and documents through GIO on a freedesktop host; for the
// schedule/host/*_posix.cpp files only.

#include <QByteArray>
#include <QString>
#include <memory>

#include "schedule/host/launchresult.h"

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
