// The system's own reasons for the failures the tests provoke.
#pragma once

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fixture {

#ifdef _WIN32
// Windows words its reasons in the user's language: ask it for the text of each code.
inline std::string systemText(DWORD code) {
    wchar_t buffer[512] = {};
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             code, 0, buffer, 512, nullptr);
    while (n > 0 && (buffer[n - 1] == L'\n' || buffer[n - 1] == L'\r' || buffer[n - 1] == L' '))
        --n;
    int size =
        WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(n), text.data(), size, nullptr,
                        nullptr);
    return text;
}
inline std::string notFoundText() { return systemText(ERROR_FILE_NOT_FOUND); }
inline std::string directoryText() { return systemText(ERROR_ACCESS_DENIED); }
inline std::vector<std::string> unwritableTexts() { return {systemText(ERROR_ACCESS_DENIED)}; }
#else
inline std::string notFoundText() { return "No such file or directory"; }
inline std::string directoryText() { return "Is a directory"; }
inline std::vector<std::string> unwritableTexts() {
    return {"Permission denied", "Operation not permitted"};
}
#endif

// Folders are made through the C++ library, which words this reason as POSIX does everywhere.
inline std::string notADirectoryText() { return "Not a directory"; }

}  // namespace fixture
