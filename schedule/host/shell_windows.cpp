// SPDX-License-Identifier: MIT
// The open request on Windows: the shell itself takes the whole command text
// as the file to open and shows its own messages.

#include <QtGlobal>

#ifdef Q_OS_WIN

#include "schedule/launch.h"
#include "schedule/shell.h"

#include <QByteArray>

#include <shellapi.h>
#include <windows.h>

// Windows names files in UTF-16, which every text holds exactly.
bool IsExactFileName(const QString &)
{
    return true;
}

bool ShellOpen(const QString &file, const QString &options, WindowHandle owner)
{
    // This shell takes the path, one space and the option text as one file
    // operand, the same text the countdown window shows, and finds the parts
    // itself. The narrow entry point reads the ANSI code page, which is what
    // toLocal8Bit produces on Windows.
    LaunchScheduleRecord request;
    request.kidFILE = file;
    request.kidopt = options;
    const QByteArray command = LaunchCommand(request).toLocal8Bit();
    const HINSTANCE result = ShellExecuteA(reinterpret_cast<HWND>(owner), nullptr, command.constData(),
                                           nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

#endif
