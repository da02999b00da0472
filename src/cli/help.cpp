// The help, made from the table of commands.
#include <string>
#include <vector>

#include "commands.h"

namespace cli {

namespace {

// A usage line's width; the help's, whose blocks are set off by their indent; its column.
constexpr std::size_t UsageWidth = 90;
constexpr std::size_t HelpWidth = 80;
constexpr std::size_t HelpColumn = 26;

// A synopsis in its parts, a bracketed group being one: "[--json | --csv]", "FILE...".
std::vector<std::string_view> groups(std::string_view synopsis) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    int depth = 0;
    for (std::size_t i = 0; i <= synopsis.size(); ++i) {
        if (i == synopsis.size() || (synopsis[i] == ' ' && depth == 0)) {
            if (i > start) parts.push_back(synopsis.substr(start, i - start));
            start = i + 1;
        } else if (synopsis[i] == '[') {
            ++depth;
        } else if (synopsis[i] == ']') {
            --depth;
        }
    }
    return parts;
}

// `lead` ("  show"), then the command's synopsis, wrapped at `width` under its first part.
std::string usageLines(const std::string& lead, const CommandEntry& command,
                       std::size_t width = UsageWidth) {
    std::string text = lead, line = lead;
    const std::string indent(lead.size() + 1, ' ');
    for (std::string_view part : groups(command.synopsis)) {
        if (line.size() + 1 + part.size() > width && line != lead) {
            text += "\n" + indent;
            line = indent;
        } else {
            text += " ";
            line += " ";
        }
        text += part;
        line += part;
    }
    return text;
}

// The command's synopsis, then what it does, in the help's column.
std::string block(const CommandEntry& command) {
    std::string text = usageLines("  " + std::string(command.name), command, HelpWidth);
    // What it does begins beside a short synopsis.
    bool first = text.size() + 2 <= HelpColumn;
    text += first ? std::string(HelpColumn - text.size(), ' ') : "\n";
    for (std::size_t at = 0; at < command.help.size();) {
        const std::size_t end = command.help.find('\n', at);
        if (!first) text += std::string(HelpColumn, ' ');
        first = false;
        text += command.help.substr(at, end - at + 1);
        at = end + 1;
    }
    return text;
}

}  // namespace

std::string helpText() {
    std::string text =
        "Usage: vandrel-pilot COMMAND [OPTION...] [FILE...]\n"
        "Reads and changes X-Wing Alliance pilot files (.plt).\n\n";
    for (const CommandEntry* command : commands()) {
        std::string name(command->name);
        text += "  " + name + std::string(name.size() < 10 ? 10 - name.size() : 1, ' ') +
                std::string(command->summary) + "\n";
    }
    return text +
           "\n"
           "  vandrel-pilot help COMMAND, or COMMAND --help: its options and what it does\n"
           "  -h, --help, -V, --version (also after a command: show -h)\n"
           "  --        ends the options: every word after it is a FILE\n"
           "\n"
           "Exit status: 0 done, 1 check found problems (diff: the files differ), 2 usage error,\n"
           "3 a file could not be read or written.\n";
}

std::string commandHelp(const CommandEntry& command) {
    return usageLines("Usage: vandrel-pilot " + std::string(command.name), command) + "\n\n" +
           block(command);
}

std::string usageText() {
    std::string text;
    for (const CommandEntry* command : commands()) {
        const std::string lead = text.empty() ? "Usage: " : "       ";
        text += usageLines(lead + "vandrel-pilot " + std::string(command->name), *command) + "\n";
    }
    return text;
}

}  // namespace cli
