#include "options.h"

#include <string_view>

#include "commands.h"
#include "text.h"
#include "version.h"

namespace cli {

namespace {

bool isHelp(std::string_view word) { return word == "-h" || word == "--help"; }
bool isVersion(std::string_view word) {
    return word == "-V" || word == "-v" || word == "--version";
}

int printHelp(const Command& command, std::ostream& out, std::ostream&) {
    const CommandEntry* entry = cli::command(command.helpFor);
    out << (entry ? commandHelp(*entry) : helpText());
    return 0;
}

int printVersion(const Command&, std::ostream& out, std::ostream&) {
    out << "vandrel-pilot " << VANDREL_VERSION << "\n";
    return 0;
}

Command version() {
    Command version;
    version.run = printVersion;
    return version;
}

std::string commandNames() {
    std::string names;
    const auto all = commands();
    for (std::size_t i = 0; i < all.size(); ++i) {
        names += (i == 0 ? "" : i + 1 == all.size() ? " and " : ", ") + std::string(all[i]->name);
    }
    return "the commands are " + names;
}

const Option* optionOf(const CommandEntry& entry, std::string_view name) {
    for (const Option& option : entry.options) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// An option's value: after its equals sign, even an empty one, or else the next word, which
// may not look like an option.
std::string valueOf(const std::vector<std::string>& args, std::size_t& at, std::string_view name) {
    const std::string& word = args[at];
    if (word.size() > name.size()) return word.substr(name.size() + 1);
    const std::string option(name);
    if (at + 1 == args.size()) throw UsageError(option + " needs a value");
    const std::string& next = args[++at];
    if (next.rfind("--", 0) == 0) {
        throw UsageError(option + " needs a value; to use one that begins with --, write " +
                         option + "=" + cli_text::printableText(next));
    }
    return next;
}

// The words after the command: options until --, and operands anywhere. Help or version asked
// for comes back as that command instead.
std::optional<Command> split(const CommandEntry& entry, const std::vector<std::string>& args,
                             Words& words) {
    const std::string command(entry.name);
    bool optionsEnded = false;
    for (std::size_t at = 1; at < args.size(); ++at) {
        const std::string& word = args[at];
        if (optionsEnded || word.size() < 2 || word.front() != '-') {
            if (word.empty()) {
                throw UsageError(command + ": an empty argument names no file; give a file's path");
            }
            words.operands.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        const std::string_view name = std::string_view(word).substr(0, word.find('='));
        const bool hasValue = name.size() < word.size();
        const Option* option = optionOf(entry, name);
        if ((isHelp(name) || isVersion(name) || (option && option->value.empty())) && hasValue) {
            throw UsageError(cli_text::printableText(name) + " takes no value");
        }
        if (isHelp(word)) return helpOf(command);
        if (isVersion(word)) return version();
        if (!option) {
            throw UsageError("unknown option " + cli_text::printableText(word) + " for " + command);
        }
        words.options[std::string(name)] = option->value.empty() ? "" : valueOf(args, at, name);
    }
    return std::nullopt;
}

// "help", or "help COMMAND".
Command helpCommand(const std::vector<std::string>& args) {
    if (args.size() == 1 || isHelp(args[1])) return helpOf("");
    if (args.size() > 2) throw UsageError("help takes one COMMAND");
    if (!command(args[1])) {
        throw UsageError("help: no command \"" + cli_text::printableText(args[1]) + "\"; " +
                         commandNames());
    }
    return helpOf(args[1]);
}

}  // namespace

Command helpOf(std::string_view command) {
    Command help;
    help.run = printHelp;
    help.helpFor = command;
    return help;
}

std::optional<std::string> Words::value(std::string_view option) const {
    const auto found = options.find(option);
    if (found == options.end()) return std::nullopt;
    return found->second;
}

void jsonOrCsv(const Words& words, Command& command, std::string_view name) {
    command.json = words.has("--json");
    command.csv = words.has("--csv");
    if (command.json && command.csv) {
        throw UsageError(std::string(name) + " takes --json or --csv, not both");
    }
}

Command parse(const std::vector<std::string>& args) {
    if (args.empty()) throw UsageError("");
    const std::string& first = args.front();
    if (isHelp(first)) return helpOf("");
    if (isVersion(first)) return version();
    if (first == "help") return helpCommand(args);
    const CommandEntry* entry = command(first);
    if (!entry && first.size() > 1 && first.front() == '-') {
        throw UsageError("unknown option " + cli_text::printableText(first) +
                         " before a command; " + commandNames());
    }
    if (!entry) {
        throw UsageError("unknown command \"" + cli_text::printableText(first) + "\"; " +
                         commandNames());
    }
    if (entry->readAll) {
        Command command = entry->readAll(args);
        if (!command.run) command.run = entry->run;
        return command;
    }
    Words words;
    if (std::optional<Command> asked = split(*entry, args, words)) return *asked;
    Command command = entry->read(words);
    command.run = entry->run;
    return command;
}

}  // namespace cli
