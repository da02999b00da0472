// The tool's command line: a command, its options and its files. Anything the tool cannot take
// is a UsageError whose text names what it accepts; with no command at all, its text is empty.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct SetRequest {
    std::optional<std::string> name;  // as Windows-1252 bytes, 1 to 12 of them
    std::optional<int> rank;          // stored values, each within its table
    std::optional<int> rating;
    std::optional<int> medal;
    std::optional<int> mission;  // 1 to 73
    bool resetSkips = false;
    bool dryRun = false;
};

enum class Kind { Help, Version, Show, Check, Record, Set, Backups, Restore, Diff, Find, Wrap };

struct Command {
    Kind kind = Kind::Help;
    std::vector<std::string> files;  // one for set, backups and restore; two for diff; find's
                                     // folders, any number
    bool json = false;               // show, record, backups, diff, find
    bool csv = false;                // show, record
    bool verbose = false;            // find: every place searched, and those skipped
    SetRequest set;
    std::optional<std::string> backup;  // restore
    bool force = false;                 // restore: a copy that is no pilot file too
    std::string helpFor;                // help: the command asked about ("show -h"), or none
    std::vector<std::string> program;   // wrap: the command it runs, and its arguments
    bool quiet = false;                 // wrap
};

// `args` without the program's name.
Command parse(const std::vector<std::string>& args);
// `args` that begin with "wrap" (wrap.cpp).
Command parseWrap(const std::vector<std::string>& args);

extern const char* const helpText;
extern const char* const wrapHelp;
// One command's part of the help: its synopsis and what it does.
std::string commandHelp(const std::string& command);
// The commands' synopsis, for a command line with no command.
extern const char* const usageText;

}  // namespace cli
