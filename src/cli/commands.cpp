#include "commands.h"

#include "version.h"

namespace cli {

int run(const Command& command, std::ostream& out, std::ostream& err) {
    switch (command.kind) {
        case Kind::Help:
            out << (command.helpFor.empty() ? std::string(helpText) : commandHelp(command.helpFor));
            return 0;
        case Kind::Version:
            out << "vandrel-pilot " << VANDREL_VERSION << "\n";
            return 0;
        case Kind::Show:
            return show(command, out, err);
        case Kind::Check:
            return check(command, out, err);
        case Kind::Record:
            return record(command, out, err);
        case Kind::Set:
            return set(command, out, err);
        case Kind::Backups:
            return listBackups(command, out, err);
        case Kind::Restore:
            return restore(command, out, err);
        case Kind::Diff:
            return diff(command, out, err);
        case Kind::Find:
            return findPilots(command, out, err);
        case Kind::Wrap:
            return wrap(command, out, err);
    }
    return ExitUsage;
}

}  // namespace cli
