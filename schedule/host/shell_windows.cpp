// SPDX-License-Identifier: MIT
// The open request on Windows: the shell itself takes the whole command text
// as the file to open and shows its own messages.

#include <QtGlobal>

#ifdef Q_OS_WIN

#include "schedule/host/shell_host.h"
#include "schedule/launch.h"
#include "schedule/shell.h"

#include <QByteArray>
#include <memory>

#include <shellapi.h>
#include <windows.h>

// Windows names files in UTF-16, which every text holds exactly.
bool IsExactFileName(const QString &)
{
    return true;
}

// Nothing to work out ahead: the shell decides everything at the request.
struct OpenPlan {
    QString file;
    QString options;
};

std::shared_ptr<const OpenPlan> PlanOpen(const QString &file, const QString &options)
{
    return std::make_shared<OpenPlan>(OpenPlan{file, options});
}

bool OpenPlanned(const OpenPlan &plan, WindowHandle owner)
{
    // This shell takes the path, one space and the option text as one file
    // operand, the same text the countdown window shows, and finds the parts
    // itself. The narrow entry point reads the ANSI code page, which is what
    // toLocal8Bit produces on Windows.
    LaunchScheduleRecord request;
    request.kidFILE = plan.file;
    request.kidopt = plan.options;
    const QByteArray command = LaunchCommand(request).toLocal8Bit();
    const HINSTANCE result = ShellExecuteA(reinterpret_cast<HWND>(owner), nullptr, command.constData(),
                                           nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

#endif
