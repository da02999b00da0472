// The help and the synopsis: the tool's own words for what each command does.
#include <string>

#include "options.h"

namespace cli {

const char* const usageText =
    "Usage: vandrel-pilot show [--json | --csv] FILE...\n"
    "       vandrel-pilot check FILE...\n"
    "       vandrel-pilot record [--json | --csv] FILE...\n"
    "       vandrel-pilot set FILE [--name TEXT] [--rank R] [--rating R] [--medal M]\n"
    "                         [--mission N] [--reset-skips] [--dry-run]\n"
    "       vandrel-pilot diff [--json] A B\n"
    "       vandrel-pilot backups [--json] FILE\n"
    "       vandrel-pilot restore FILE [BACKUP] [--force]\n"
    "       vandrel-pilot find [--json] [--verbose] [FOLDER...]\n"
    "       vandrel-pilot wrap [--quiet] -- COMMAND [ARG...]\n";

const char* const helpText =
    "Usage: vandrel-pilot COMMAND ...\n"
    "Reads and changes X-Wing Alliance pilot files (.plt).\n"
    "\n"
    "  show [--json | --csv] FILE...\n"
    "                          name, rank, rating, medal, current mission, skipped missions;\n"
    "                          --csv: a row for each pilot with its scores, missions passed\n"
    "                          and the number of problems that check finds\n"
    "  check FILE...           FILE: ok, or one line for each problem (exit 1 if any)\n"
    "  record [--json | --csv] FILE...\n"
    "                          the service record: scores, shots, craft lost, bonus, kills,\n"
    "                          the campaign by battle, and each mission flown or completed;\n"
    "                          --csv: a row for each of the 73 missions of each pilot\n"
    "  set FILE [--name TEXT] [--rank R] [--rating R] [--medal M] [--mission N]\n"
    "           [--reset-skips] [--dry-run]\n"
    "                          changes only what is given, after a backup; R and M are a\n"
    "                          title or its number, N is 1 to 73\n"
    "  diff [--json] A B       what differs between two pilot files (B may be the bare name\n"
    "                          of a backup of A); exit 0 the same, 1 different\n"
    "  backups [--json] FILE   the pilot's backups, newest first, each with what it holds\n"
    "  restore FILE [BACKUP] [--force]\n"
    "                          copies the newest (or the given) backup over FILE, after a\n"
    "                          backup of FILE as it is; a copy that is no pilot file only\n"
    "                          with --force\n"
    "  find [--json] [--verbose] [FOLDER...]\n"
    "                          the pilots where Steam, Proton, Wine, Heroic, Lutris, Bottles,\n"
    "                          GOG and the CD install keep the game, and in each FOLDER and\n"
    "                          the game folders a level or two below it; --verbose says\n"
    "                          every place searched and those that could not be read\n"
    "  wrap [--quiet] -- COMMAND [ARG...]\n"
    "                          runs the game as a launcher starts it, and keeps its pilots\n"
    "                          before and after; says what the flight changed\n"
    "  -h, --help, -V, --version (also after a command: show -h)\n"
    "  --                      ends the options: what follows is a FILE\n"
    "\n"
    "Exit status: 0 done, 1 check found problems (diff: the files differ), 2 usage error,\n"
    "3 a file could not be read or written.\n";

namespace {

// The lines of the help that begin at "  <command> " and the ones indented under them.
std::string helpBlock(const std::string& command) {
    const std::string text = helpText;
    std::string block;
    bool in = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at + 1);
        at = end + 1;
        if (line.rfind("  " + command + " ", 0) == 0) {
            in = true;
        } else if (in && line.rfind("   ", 0) != 0) {
            break;
        }
        if (in) block += line;
    }
    return block;
}

}  // namespace

std::string commandHelp(const std::string& command) {
    if (command == "wrap") return wrapHelp;
    // Its lines of the synopsis, then its lines of the help.
    const std::string usage = usageText;
    std::string synopsis;
    for (std::size_t at = 0; at < usage.size();) {
        const std::size_t end = usage.find('\n', at);
        const std::string line = usage.substr(at, end - at + 1);
        at = end + 1;
        const bool starts = line.find("vandrel-pilot " + command + " ") != std::string::npos;
        if (starts || (!synopsis.empty() && line.find("vandrel-pilot") == std::string::npos)) {
            synopsis +=
                synopsis.empty() ? "Usage: " + line.substr(line.find("vandrel-pilot")) : line;
        } else if (!synopsis.empty()) {
            break;
        }
    }
    return synopsis + "\n" + helpBlock(command);
}

}  // namespace cli
