// check: a pilot's problems, a line each.
#include <string>
#include <vector>

#include "commands.h"
#include "output.h"
#include "pilot_check.h"

namespace cli {

int check(const Command& command, std::ostream& out, std::ostream& err) {
    int status = 0;
    for (const std::string& path : command.files) {
        try {
            const std::vector<std::string> found = pilot_check::problems(readPilot(path));
            if (found.empty()) out << shown(path) << ": ok\n";
            for (const std::string& problem : found) out << shown(path) << ": " << problem << "\n";
            if (!found.empty() && status == 0) status = ExitProblems;
        } catch (const pilot_io::NotAPilotFile& e) {
            out << readFailure(path, e) << "\n";
            if (status == 0) status = ExitProblems;
        } catch (const std::exception& e) {
            err << "vandrel-pilot: " << readFailure(path, e) << "\n";
            status = ExitFile;
        }
    }
    return status;
}

namespace {

Command readCheck(const Words& words) {
    if (words.operands.empty()) throw UsageError("check needs at least one FILE");
    Command command;
    command.files = words.operands;
    return command;
}

}  // namespace

extern const CommandEntry CheckCommand = {
    "check",   "the problems in each pilot file, a line each (exit 1 if any)", {},
    "FILE...", "FILE: ok, or one line for each problem (exit 1 if any)\n",     readCheck,
    check,
};

}  // namespace cli
