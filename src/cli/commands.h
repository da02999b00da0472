// The tool's commands: a table of them, each entry in the file of its command, beside its run.
// A command reports on `out` and `err` and returns the exit status: 0 done, 1 problems found
// (check) or files that differ (diff), 3 a file could not be read or written. One file's failure
// does not stop the others.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "options.h"

namespace cli {

inline constexpr int ExitProblems = 1;
inline constexpr int ExitUsage = 2;
inline constexpr int ExitFile = 3;

// An option of a command: a flag, or one that takes a value, which `value` names.
struct Option {
    std::string_view name;  // "--json"
    std::string_view value = {};
};

// Everything about one command: the parser, the help, the man page and the completion are
// made from these or checked against them.
struct CommandEntry {
    std::string_view name;
    std::string_view summary;  // one line, in the list of commands
    std::span<const Option> options;
    // Its options and operands as its usage line gives them: "[--json | --csv] FILE...".
    std::string_view synopsis;
    // What it does, in lines of at most 64 characters, set under its synopsis in the help.
    std::string_view help;
    // The words given into what `run` takes, or a UsageError that says what is wrong; none
    // where `readAll` reads the command line.
    Command (*read)(const Words& words);
    Run run;
    // A command that reads its words itself, none of them taken as the tool's options: wrap,
    // whose words after -- are the game's, passed on as they are.
    Command (*readAll)(const std::vector<std::string>& args) = nullptr;
};

// The commands, in the order the help lists them.
std::span<const CommandEntry* const> commands();
// The command named `name`, or none.
const CommandEntry* command(std::string_view name);

// The whole help; one command's (its usage, then what it does); the usage of every command.
std::string helpText();
std::string commandHelp(const CommandEntry& command);
std::string usageText();

}  // namespace cli
