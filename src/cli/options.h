// The tool's command line: a command, its options and its files. Anything the tool cannot take
// is a UsageError whose text names what it accepts; with no command at all, its text is empty.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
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

struct Command;
using Run = int (*)(const Command& command, std::ostream& out, std::ostream& err);

// What a command runs on, read from its words by its entry in the table of commands.
struct Command {
    Run run = nullptr;
    std::vector<std::string> files;  // one for set, backups and restore; two for diff; find's
                                     // folders, any number
    bool json = false;               // show, record, backups, diff, find
    bool csv = false;                // show, record
    bool verbose = false;            // find: every place searched, and those skipped
    SetRequest set;
    std::optional<std::string> backup;  // restore
    bool force = false;                 // restore: a copy that is no pilot file too
    std::string helpFor;                // help: the command asked about ("show -h"), or none
    bool writes = false;                // set but a dry run, and restore: a pilot is changed
    std::vector<std::string> program;   // wrap: the command it runs, and its arguments
    bool quiet = false;                 // wrap
};

// A command's words as the parser splits them: the options given, by name (a flag's value
// empty; an option given twice, its last value), and the operands in the order given.
struct Words {
    std::map<std::string, std::string, std::less<>> options;
    std::vector<std::string> operands;

    bool has(std::string_view option) const { return options.find(option) != options.end(); }
    // The value given, or nothing when the option is not.
    std::optional<std::string> value(std::string_view option) const;
};

// `args` without the program's name.
Command parse(const std::vector<std::string>& args);
// The help of the command named `command`, or the whole help for none.
Command helpOf(std::string_view command);

// --json or --csv, or neither, for `command`.
void jsonOrCsv(const Words& words, Command& command, std::string_view name);

}  // namespace cli
