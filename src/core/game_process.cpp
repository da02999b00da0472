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

namespace {

namespace fs = std::filesystem;

// Whether the process in `process` (a folder of /proc) runs the program `executable`.
bool runs(const fs::path& process, std::string_view executable) {
    // The program as it was started: its first argument, which Wine and Proton set to the
    // Windows program's path. A process that ends meanwhile reads as empty.
    std::ifstream in(process / "cmdline", std::ios::binary);
    std::string program;
    std::getline(in, program, '\0');
    if (sameName(baseName(program), executable)) return true;
    // The file it executes, whatever it was started as (readable for this user's processes).
    std::error_code ec;
    std::string file = fs::read_symlink(process / "exe", ec).filename().string();
    if (ec) return false;
    const std::string_view deleted = " (deleted)";
    if (file.ends_with(deleted)) file.resize(file.size() - deleted.size());
    return sameName(file, executable);
}

}  // namespace

bool running(std::string_view executable) {
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string pid = it->path().filename().string();
        if (pid.empty() ||
            !std::all_of(pid.begin(), pid.end(), [](unsigned char c) { return std::isdigit(c); })) {
            continue;
        }
        if (runs(it->path(), executable)) return true;
    }
    return false;
}

#endif

}  // namespace game_process
