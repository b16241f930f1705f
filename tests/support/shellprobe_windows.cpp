// SPDX-License-Identifier: MIT
// A program for the shell's tests: writes the command line it was started
// with, and the arguments the system's own rules make of it, one per line in
// UTF-8, into the file named as itself with ".txt" added. The C library and
// the system only: it starts in a moment.
#include <windows.h>

#include <shellapi.h>
#include <string>

#include "support/utf8_windows.h"

int main()
{
    wchar_t self[32768];
    const DWORD length = GetModuleFileNameW(nullptr, self, 32768 - 8);
    if (length == 0)
        return 2;
    std::wstring out(self, length);
    out += L".txt";
    std::string text = Utf8(GetCommandLineW()) + "\n";
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; arguments && i < count; ++i)
        text += Utf8(arguments[i]) + "\n";
    // Written whole under another name first: the test waits for the name.
    const std::wstring partial = out + L".part";
    const HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 3;
    DWORD written = 0;
    WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
    return MoveFileExW(partial.c_str(), out.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 4;
}
