// The open request on Windows: the shell itself takes the whole command text
// as the file to open and shows its own messages.

#include <QtGlobal>

#ifdef Q_OS_WIN

#include "shell.h"

#include <QByteArray>

#include <windows.h>
#include <shellapi.h>

bool ShellOpen(const QString &commandText, WindowHandle owner)
{
    // The narrow entry point reads the ANSI code page, which is what
    // toLocal8Bit produces on Windows.
    const QByteArray file = commandText.toLocal8Bit();
    const HINSTANCE result = ShellExecuteA(reinterpret_cast<HWND>(owner), nullptr,
                                           file.constData(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

#endif
