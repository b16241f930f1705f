// SPDX-License-Identifier: MIT
// The open request on Windows: the shell itself takes the whole command text
// as the file to open and shows its own messages.

#include <QtGlobal>

#ifdef Q_OS_WIN

#include "schedule/host/openrequest.h"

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

std::shared_ptr<const OpenPlan> PlanOpen(const QString &file, const QString &options, const QString &)
{
    return std::make_shared<OpenPlan>(OpenPlan{file, options});
}

LaunchResult OpenPlanned(const OpenPlan &plan, WindowHandle owner)
{
    // This shell takes the path, one space and the option text as one file
    // operand, the same text the countdown window shows, and finds the parts
    // itself. The narrow entry point reads the ANSI code page, which is what
    // toLocal8Bit produces on Windows.
    const QByteArray command = (plan.file + QLatin1Char(' ') + plan.options).toLocal8Bit();
    const HINSTANCE result = ShellExecuteA(reinterpret_cast<HWND>(owner), nullptr, command.constData(),
                                           nullptr, nullptr, SW_SHOWNORMAL);
    // The shell has shown its own message already: nothing more to tell.
    return LaunchResult{reinterpret_cast<INT_PTR>(result) > 32, QString()};
}

void YieldToStartedProgram()
{
    SetPriorityClass(GetCurrentProcess(), IDLE_PRIORITY_CLASS);
}

#endif

QString LaunchStarterOf(const QString &)
{
    return QString();  // the shell's own request has nothing to make ready
}
