#include "game_process.h"

#include <algorithm>
#include <cctype>
#include <string>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>
#else
#include <filesystem>
#include <fstream>
#include <iterator>
#endif

namespace game_process {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The last part of a Windows or Unix path.
std::string_view baseName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

#ifdef _WIN32

bool running(std::string_view executable) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    bool found = false;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found;
         more = Process32NextW(snapshot, &entry)) {
        // Executable names are ASCII; anything else is not the game.
        std::string name;
        for (const wchar_t* c = entry.szExeFile; *c; ++c) {
            name.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
        }
        found = sameName(baseName(name), executable);
    }
    CloseHandle(snapshot);
    return found;
}

#else

bool running(std::string_view executable) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string pid = it->path().filename().string();
        if (pid.empty() ||
            !std::all_of(pid.begin(), pid.end(), [](unsigned char c) { return std::isdigit(c); })) {
            continue;
        }
        // Under Wine the program's Windows path is one of the arguments of the process (the
        // first, or the one after the loader's); a process that ends meanwhile reads as empty.
        std::ifstream in(it->path() / "cmdline", std::ios::binary);
        const std::string cmdline{std::istreambuf_iterator<char>(in), {}};
        for (std::size_t start = 0; start < cmdline.size();) {
            std::size_t end = cmdline.find('\0', start);
            if (end == std::string::npos) end = cmdline.size();
            if (sameName(baseName(std::string_view(cmdline).substr(start, end - start)),
                         executable)) {
                return true;
            }
            start = end + 1;
        }
    }
    return false;
}

#endif

}  // namespace game_process
