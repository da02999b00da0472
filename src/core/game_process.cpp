#include "game_process.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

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
        if (sameName(baseName(name), executable)) {
            found = {State::Seen::Running,
                     std::to_string(entry.th32ProcessID) + "@" + startOf(entry.th32ProcessID)};
        }
    }
    CloseHandle(snapshot);
    return found;
}

#else

namespace {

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

bool runsProgram(const std::filesystem::path& process, std::string_view executable) {
    // Under Wine the program's Windows path is one of the arguments of the process (the
    // first, or the one after the loader's); a process that ends meanwhile reads as empty.
    std::ifstream in(process / "cmdline", std::ios::binary);
    const std::string cmdline{std::istreambuf_iterator<char>(in), {}};
    for (std::size_t start = 0; start < cmdline.size();) {
        std::size_t end = cmdline.find('\0', start);
        if (end == std::string::npos) end = cmdline.size();
        if (sameName(baseName(std::string_view(cmdline).substr(start, end - start)), executable)) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace

State state(std::string_view executable) {
    namespace fs = std::filesystem;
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
        if (runsProgram(it->path(), executable)) {
            return {State::Seen::Running, pid + "@" + startOf(it->path())};
        }
    }
    return {State::Seen::NotRunning, {}};
}

#endif

}  // namespace game_process
