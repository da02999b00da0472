#include <windows.h>

#include "os_process.h"
#include "os_windows.h"

namespace os_process {

namespace {

// One argument as the C runtime's parser reads it back: in quotes when it holds a space, a tab
// or a quote, or is empty; a quote escaped, and the backslashes before a quote or the end
// doubled.
std::wstring quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

// Ctrl+C and Ctrl+Break reach every program of the console: the game has them, and this one
// waits for it to end.
BOOL WINAPI waitOn(DWORD) { return TRUE; }

}  // namespace

Ended run(const std::vector<std::string>& arguments) {
    std::wstring line;
    for (const std::string& a : arguments) {
        const std::optional<std::wstring> wide = os_windows::wide(a);
        if (!wide) throw NotStarted("an argument is not UTF-8", false);
        line += (line.empty() ? L"" : L" ") + quoted(*wide);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    SetConsoleCtrlHandler(waitOn, TRUE);
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        const DWORD code = GetLastError();
        SetConsoleCtrlHandler(waitOn, FALSE);
        throw NotStarted(os_windows::reason(code),
                         code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND);
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    SetConsoleCtrlHandler(waitOn, FALSE);
    Ended ended;
    ended.status = static_cast<int>(status);
    return ended;
}

std::string signalName(int signal) { return "signal " + std::to_string(signal); }

}  // namespace os_process
