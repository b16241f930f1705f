// SPDX-License-Identifier: MIT
#pragma once
// Windows' wide text as UTF-8, for the small Win32 helper programs of the
// tests that write what they were given into files a Unix test reads.

#include <string>
#include <windows.h>

inline std::string Utf8(const wchar_t *text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size > 0 ? size - 1 : 0, '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    return bytes;
}
