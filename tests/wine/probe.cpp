// SPDX-License-Identifier: MIT
// The launch probe of the Windows tests and bench: the program RUNBELL
// launches, and the one a test's file association opens documents with.
// The first thing it does is read the wall clock; then it writes one record
// into runs\ beside itself:
//
//   started <seconds since 1970, UTC, to 100 ns>
//   command <the command line exactly as Windows handed it over>
//   arg <each argument as the C runtime split it, argv[1] on>
//
// UTF-8, one line each, so a Unix test reads it with grep and sed. The raw
// command line is the point: how a command line is split into arguments is
// the runtime's business, what the user typed is what must arrive.
//
// Win32 only, linked statically: its own start-up is part of every lateness
// it records, and it needs no DLL beside it.

#include <cstdio>
#include <string>
#include <windows.h>

#include "support/utf8_windows.h"

namespace {

std::wstring ownFolder()
{
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return path.substr(0, path.find_last_of(L'\\'));
}

}  // namespace

int wmain(int argc, wchar_t **argv)
{
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    const ULONGLONG ticks = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    const ULONGLONG unixTicks = ticks - 116444736000000000ULL;  // 1601 to 1970, in 100 ns

    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%llu.%07llu", unixTicks / 10000000, unixTicks % 10000000);
    std::string record = "started " + std::string(stamp) + "\ncommand " + Utf8(GetCommandLineW()) + "\n";
    for (int i = 1; i < argc; ++i)
        record += "arg " + Utf8(argv[i]) + "\n";

    // Written under a scratch name and renamed, so a reader never sees half
    // a record.
    const std::wstring runs = ownFolder() + L"\\runs";
    CreateDirectoryW(runs.c_str(), nullptr);
    const std::wstring name =
        runs + L"\\" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(ticks);
    const std::wstring scratch = name + L".part";
    const HANDLE file = CreateFileW(scratch.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != record.size())
        return 1;
    return MoveFileW(scratch.c_str(), (name + L".txt").c_str()) ? 0 : 1;
}
