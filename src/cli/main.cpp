// vandrel-pilot: the pilot files' command-line tool. It shares the editor's core (reading, the
// write plan, backups and the safe save) and needs no Qt.
#include <cerrno>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "commands.h"
#include "text.h"

#ifdef _WIN32
#include <windows.h>
// clang-format off
#include <shellapi.h>
// clang-format on
#endif

namespace {

// The arguments as UTF-8: on Windows from the wide command line, so that names and paths keep
// characters outside the ANSI code page.
std::vector<std::string> arguments(int argc, char** argv) {
#ifdef _WIN32
    (void)argc;
    (void)argv;
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide && i < count; ++i) {
        int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
        if (size > 1) {
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), size, nullptr, nullptr);
        }
        args.push_back(arg);
    }
    LocalFree(wide);
    SetConsoleOutputCP(CP_UTF8);
    return args;
#else
    return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const cli::Command command = cli::parse(arguments(argc, argv));
        errno = 0;
        const int status = command.run(command, std::cout, std::cerr);
        std::cout.flush();
        if (std::cout) return status;
        // What was printed is lost, but what was written is not: say which.
        const std::string reason = std::system_category().message(errno ? errno : EIO);
        if (status == 0 && command.writes) {
            std::cerr << "vandrel-pilot: " << cli_text::printablePath(command.files.front())
                      << " was changed; could not print the changes: " << reason << "\n";
        } else {
            std::cerr << "vandrel-pilot: could not print: " << reason << "\n";
        }
        return cli::ExitFile;
    } catch (const cli::UsageError& e) {
        if (*e.what()) {
            std::cerr << "vandrel-pilot: " << e.what() << "\n";
        } else {
            std::cerr << cli::usageText();
        }
        std::cerr << "Try 'vandrel-pilot --help'.\n";
        return cli::ExitUsage;
    } catch (const std::exception& e) {
        std::cerr << "vandrel-pilot: " << e.what() << "\n";
        return cli::ExitFile;
    }
}
