// SPDX-License-Identifier: MIT
// The launch floor on Windows: the least a program can do to start another
// at a given second. It sleeps on a waitable timer set to that moment of
// the system clock and then starts the probe, by the same wide shell request
// RUNBELL makes, or with "direct" by CreateProcessW, below the shell.
//
//   floor-launch SECONDS PROBE [direct]
//       sleep until the system clock reads SECONDS (since 1970, UTC, whole),
//       then start PROBE with no parameters
//
// Win32 only, linked statically: nothing of its own stands between the
// clock and the start.

#include <cstdlib>
#include <cwchar>
#include <string>
#include <windows.h>

#include <shellapi.h>

namespace {

bool sleepUntil(long long seconds)
{
    const HANDLE timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    if (!timer)
        return false;
    // A positive due time is an absolute moment of the system clock, in
    // 100 ns since 1601.
    LARGE_INTEGER due;
    due.QuadPart = (seconds * 10000000LL) + 116444736000000000LL;
    const bool slept = SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)
        && WaitForSingleObject(timer, INFINITE) == WAIT_OBJECT_0;
    CloseHandle(timer);
    return slept;
}

bool startByShell(const wchar_t *probe)
{
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    request.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    request.lpFile = probe;
    request.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&request);
}

bool startDirectly(const wchar_t *probe)
{
    std::wstring command = std::wstring(L"\"") + probe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(probe, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
        return false;
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return true;
}

}  // namespace

int wmain(int argc, wchar_t **argv)
{
    const bool direct = argc == 4 && std::wcscmp(argv[3], L"direct") == 0;
    if (argc != 3 && !direct)
        return 2;
    if (!sleepUntil(std::wcstoll(argv[1], nullptr, 10)))
        return 1;
    return (direct ? startDirectly(argv[2]) : startByShell(argv[2])) ? 0 : 1;
}
