#include "game_process.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "ascii.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>
#else
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#endif

namespace game_process {

namespace {

// The last part of a Windows or Unix path.
std::string_view baseName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool running(std::string_view executable) { return state(executable).seen == State::Seen::Running; }

std::string runningWarning(const std::string& fileName) {
    return "X-Wing Alliance is running. It writes " + fileName +
           " when it exits, over what you save now.";
}

#ifdef _WIN32

namespace {

// A process's start, which tells one run from the next of a process id used again.
std::string startOf(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return {};
    FILETIME created{}, exited{}, kernel{}, user{};
    std::string start;
    if (GetProcessTimes(process, &created, &exited, &kernel, &user)) {
        start =
            std::to_string((std::uint64_t(created.dwHighDateTime) << 32) | created.dwLowDateTime);
    }
    CloseHandle(process);
    return start;
}

}  // namespace

State state(std::string_view executable) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return {};
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    State found{State::Seen::NotRunning, {}};
    for (BOOL more = Process32FirstW(snapshot, &entry); more && found.seen != State::Seen::Running;
         more = Process32NextW(snapshot, &entry)) {
        // Executable names are ASCII; anything else is not the game.
        std::string name;
        for (const wchar_t* c = entry.szExeFile; *c; ++c) {
            name.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
        }
        if (ascii::sameIgnoringCase(baseName(name), executable)) {
            found = {State::Seen::Running,
                     std::to_string(entry.th32ProcessID) + "@" + startOf(entry.th32ProcessID)};
        }
    }
    CloseHandle(snapshot);
    return found;
}

#else

namespace {

namespace fs = std::filesystem;

// The time the process started, in clock ticks since boot (the 22nd field of its stat, after
// the name in parentheses, which may hold anything).
std::string startOf(const std::filesystem::path& process) {
    std::ifstream in(process / "stat", std::ios::binary);
    const std::string stat{std::istreambuf_iterator<char>(in), {}};
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) return {};
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    // Fields 3 to 22.
    for (int n = 3; n <= 22 && fields >> field; ++n) {
        if (n == 22) return field;
    }
    return {};
}

// Whether the process in `process` (a folder of /proc) runs the program `executable`.
bool runs(const fs::path& process, std::string_view executable) {
    // The program as it was started: its first argument, which Wine and Proton set to the
    // Windows program's path. A process that ends meanwhile reads as empty.
    std::ifstream in(process / "cmdline", std::ios::binary);
    std::string program;
    std::getline(in, program, '\0');
    if (ascii::sameIgnoringCase(baseName(program), executable)) return true;
    // The file it executes, whatever it was started as (readable for this user's processes).
    std::error_code ec;
    std::string file = fs::read_symlink(process / "exe", ec).filename().string();
    if (ec) return false;
    const std::string_view deleted = " (deleted)";
    if (file.ends_with(deleted)) file.resize(file.size() - deleted.size());
    return ascii::sameIgnoringCase(file, executable);
}

}  // namespace

State state(std::string_view executable) {
    std::error_code ec;
    fs::directory_iterator it("/proc", ec);
    // Where the processes cannot be listed, nothing is known of the game.
    if (ec) return {};
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string pid = it->path().filename().string();
        if (pid.empty() ||
            !std::all_of(pid.begin(), pid.end(), [](unsigned char c) { return std::isdigit(c); })) {
            continue;
        }
        if (runs(it->path(), executable)) {
            return {State::Seen::Running, pid + "@" + startOf(it->path())};
        }
    }
    return {State::Seen::NotRunning, {}};
}

#endif

}  // namespace game_process
