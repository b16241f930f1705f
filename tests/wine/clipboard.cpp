// SPDX-License-Identifier: MIT
// Reads the Windows clipboard's text into a file, UTF-8: how the Windows
// tests read what a message box says (a Qt message box copies its title,
// text and buttons on Ctrl+C, as Windows' own do).
//
//   clipboard FILE    exit 0 with the text written, 1 when there is none

#include <cstdio>
#include <string>
#include <windows.h>

#include "support/utf8_windows.h"

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2)
        return 2;
    // Another program may hold the clipboard for a moment.
    bool open = false;
    for (int attempt = 0; attempt < 50 && !open; ++attempt) {
        open = OpenClipboard(nullptr);
        if (!open)
            Sleep(20);
    }
    if (!open)
        return 1;
    std::string text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *wide = static_cast<const wchar_t *>(GlobalLock(data))) {
            text = Utf8(wide);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    if (text.empty())
        return 1;
    FILE *out = _wfopen(argv[1], L"wb");
    if (!out)
        return 1;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && written ? 0 : 1;
}
