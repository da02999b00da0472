#include "options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string_view>
#include <utility>

#include "cp1252.h"
#include "pilot_layout.h"
#include "text.h"

namespace cli {

using namespace pilot_layout;

const char* const usageText =
    "Usage: vandrel-pilot show [--json] FILE...\n"
    "       vandrel-pilot check FILE...\n"
    "       vandrel-pilot record [--json] FILE...\n"
    "       vandrel-pilot set FILE [--name TEXT] [--rank R] [--rating R] [--medal M]\n"
    "                         [--mission N] [--reset-skips] [--dry-run]\n"
    "       vandrel-pilot diff [--json] A B\n"
    "       vandrel-pilot backups [--json] FILE\n"
    "       vandrel-pilot restore FILE [BACKUP] [--force]\n";

const char* const helpText =
    "Usage: vandrel-pilot COMMAND ...\n"
    "Reads and changes X-Wing Alliance pilot files (.plt).\n"
    "\n"
    "  show [--json] FILE...   name, rank, rating, medal, current mission, skipped missions\n"
    "  check FILE...           FILE: ok, or one line for each problem (exit 1 if any)\n"
    "  record [--json] FILE... the service record: scores, shots, craft lost, and each\n"
    "                          mission flown or completed\n"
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
    "  -h, --help, -V, --version (also after a command: show -h)\n"
    "\n"
    "Exit status: 0 done, 1 check found problems (diff: the files differ), 2 usage error,\n"
    "3 a file could not be read or written.\n";

namespace {

Command only(Kind kind) {
    Command command;
    command.kind = kind;
    return command;
}

// A number made only of digits, or nothing.
std::optional<int> number(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || text.front() == '-') {
        return std::nullopt;
    }
    return value;
}

bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

template <std::size_t N>
std::string accepted(const std::array<std::string_view, N>& table) {
    std::string list;
    for (std::size_t i = 0; i < N; ++i) {
        list += "\n  " + std::to_string(i) + "  " + cli_text::printable(table[i]);
    }
    return list;
}

bool containsLetters(std::string_view title, std::string_view part) {
    if (part.empty() || part.size() > title.size()) return false;
    for (std::size_t at = 0; at + part.size() <= title.size(); ++at) {
        if (sameLetters(title.substr(at, part.size()), part)) return true;
    }
    return false;
}

// A title of `table` in any case, whole or by a part that names one title alone, or the number
// of an entry.
template <std::size_t N>
int choice(std::string_view option, std::string_view text,
           const std::array<std::string_view, N>& table) {
    if (auto value = number(text)) {
        if (static_cast<std::size_t>(*value) < N) return *value;
        throw UsageError("--" + std::string(option) + " " + cli_text::printableText(text) +
                         ": not a number from 0 to " + std::to_string(N - 1) +
                         "; accepted:" + accepted(table));
    }
    std::vector<int> matches;
    for (std::size_t i = 0; i < N; ++i) {
        if (sameLetters(table[i], text)) matches.push_back(static_cast<int>(i));
    }
    if (matches.empty()) {
        for (std::size_t i = 0; i < N; ++i) {
            if (containsLetters(table[i], text)) matches.push_back(static_cast<int>(i));
        }
    }
    if (matches.size() == 1) return matches.front();
    std::vector<std::string_view> titles;
    for (int m : matches) {
        const std::string_view title = table[static_cast<std::size_t>(m)];
        if (std::find(titles.begin(), titles.end(), title) == titles.end()) titles.push_back(title);
    }
    if (titles.size() > 1) {
        std::string candidates;
        for (int m : matches) {
            candidates += "\n  " + std::to_string(m) + "  " +
                          cli_text::printable(table[static_cast<std::size_t>(m)]);
        }
        throw UsageError(
            "--" + std::string(option) + " \"" + cli_text::printableText(text) +
            "\" is part of several titles; give more of one, or its number:" + candidates);
    }
    if (matches.empty()) {
        throw UsageError(
            "--" + std::string(option) + " \"" + cli_text::printableText(text) +
            "\": no such title; accepted, as the title or its number:" + accepted(table));
    }
    std::string numbers;
    for (int m : matches) numbers += (numbers.empty() ? "" : ", ") + std::to_string(m);
    throw UsageError("--" + std::string(option) + " \"" + cli_text::printableText(text) +
                     "\" names several entries (" + numbers + "): give its number");
}

std::string pilotName(std::string_view text) {
    const std::string rule =
        "--name takes 1 to 12 characters that Windows-1252 can store, no control characters";
    auto chars = cli_text::fromUtf8(text);
    if (!chars) throw UsageError(rule + " (the text given is not UTF-8)");
    if (chars->empty() || chars->size() > static_cast<std::size_t>(NameLength)) {
        throw UsageError(rule + " (\"" + cli_text::printableText(text) + "\" has " +
                         std::to_string(chars->size()) + ")");
    }
    for (char32_t c : *chars) {
        if (!cp1252::fromUnicode(c) || cp1252::isControl(c)) {
            throw UsageError(rule + " (\"" +
                             cli_text::printableText(cli_text::utf8(std::u32string(1, c))) +
                             "\" is not one)");
        }
    }
    return *cp1252::encode(*chars);
}

int missionNumber(std::string_view text) {
    auto value = number(text);
    if (!value || *value < 1 || *value > MissionSlots) {
        throw UsageError("--mission " + cli_text::printableText(text) +
                         ": not a number from 1 to 73");
    }
    return *value;
}

// Splits "--opt=value"; a value in the next argument is taken by the caller.
struct Option {
    std::string name;
    std::optional<std::string> value;
};

Option split(const std::string& arg) {
    const auto eq = arg.find('=');
    if (eq == std::string::npos) return {arg.substr(2), std::nullopt};
    return {arg.substr(2, eq - 2), arg.substr(eq + 1)};
}

bool isOption(const std::string& arg) { return arg.size() >= 2 && arg.compare(0, 2, "--") == 0; }

// The arguments after the command, taken one at a time.
// An option as a usage error repeats it: what the user typed is escaped.
std::string shownOption(const Option& option) {
    return "--" + cli_text::printableText(option.name);
}

class Arguments {
  public:
    explicit Arguments(const std::vector<std::string>& args) : args_(args) {}

    bool done() const { return next_ >= args_.size(); }
    const std::string& take() { return args_[next_++]; }

    // The value of `option`: after its "=", or the next argument.
    std::string valueOf(const Option& option) {
        if (option.value) return *option.value;
        // "--name --dry-run" forgot the name: taking the option as it would write.
        if (done() || isOption(args_[next_])) {
            const std::string shown = shownOption(option);
            std::string refusal = shown + " needs a value";
            if (!done()) {
                refusal += "; to use one that begins with --, write " + shown + "=" +
                           cli_text::printableText(args_[next_]);
            }
            throw UsageError(refusal);
        }
        return take();
    }

  private:
    const std::vector<std::string>& args_;
    std::size_t next_ = 1;  // after the command
};

void flag(const Option& option, bool& target) {
    if (option.value) throw UsageError(shownOption(option) + " takes no value");
    target = true;
}

// The command that `verb` names.
Kind commandKind(const std::string& verb) {
    static const std::pair<std::string_view, Kind> commands[] = {
        {"show", Kind::Show}, {"check", Kind::Check},     {"record", Kind::Record},
        {"set", Kind::Set},   {"backups", Kind::Backups}, {"restore", Kind::Restore},
        {"diff", Kind::Diff},
    };
    for (const auto& [name, kind] : commands) {
        if (verb == name) return kind;
    }
    throw UsageError("unknown command \"" + cli_text::printableText(verb) +
                     "\"; the commands are show, check, record, set, diff, backups and restore");
}

// One of set's options into `set`; false for an option that set does not have.
bool takeSetOption(SetRequest& set, const Option& option, Arguments& rest) {
    const std::string& name = option.name;
    if (name == "name") {
        set.name = pilotName(rest.valueOf(option));
    } else if (name == "rank") {
        set.rank = choice("rank", rest.valueOf(option), RankTitles);
    } else if (name == "rating") {
        set.rating = choice("rating", rest.valueOf(option), RatingTitles);
    } else if (name == "medal") {
        set.medal = choice("medal", rest.valueOf(option), MedalTitles);
    } else if (name == "mission") {
        set.mission = missionNumber(rest.valueOf(option));
    } else if (name == "reset-skips") {
        flag(option, set.resetSkips);
    } else if (name == "dry-run") {
        flag(option, set.dryRun);
    } else {
        return false;
    }
    return true;
}

// One option of `command`; an option that its command does not have is a usage error.
void takeOption(Command& command, const std::string& verb, const Option& option, Arguments& rest) {
    const bool takesJson = command.kind == Kind::Show || command.kind == Kind::Record ||
                           command.kind == Kind::Backups || command.kind == Kind::Diff;
    if (takesJson && option.name == "json") return flag(option, command.json);
    if (command.kind == Kind::Restore && option.name == "force") return flag(option, command.force);
    if (command.kind == Kind::Set && takeSetOption(command.set, option, rest)) return;
    throw UsageError("unknown option " + shownOption(option) + " for " + verb);
}

bool setsAnything(const SetRequest& set) {
    return set.name || set.rank || set.rating || set.medal || set.mission || set.resetSkips;
}

// The files of `command`, as many as it takes.
void takeOperands(Command& command, const std::string& verb, std::vector<std::string> operands) {
    switch (command.kind) {
        case Kind::Show:
        case Kind::Check:
        case Kind::Record:
            if (operands.empty()) throw UsageError(verb + " needs at least one FILE");
            break;
        case Kind::Set:
            if (operands.size() != 1) throw UsageError("set takes one FILE");
            if (!setsAnything(command.set)) {
                throw UsageError(
                    "set has nothing to set; give one or more of --name, --rank, --rating, "
                    "--medal, --mission, --reset-skips");
            }
            break;
        case Kind::Backups:
            if (operands.size() != 1) throw UsageError("backups takes one FILE");
            break;
        case Kind::Diff:
            if (operands.size() != 2) throw UsageError("diff takes two FILEs");
            break;
        case Kind::Restore:
            if (operands.empty() || operands.size() > 2) {
                throw UsageError("restore takes FILE and at most one BACKUP");
            }
            if (operands.size() == 2) command.backup = operands[1];
            operands.resize(1);
            break;
        default:
            break;
    }
    command.files = std::move(operands);
}

bool isHelp(const std::string& arg) { return arg == "-h" || arg == "--help"; }
bool isVersion(const std::string& arg) { return arg == "-V" || arg == "-v" || arg == "--version"; }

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

Command parse(const std::vector<std::string>& args) {
    if (args.empty()) throw UsageError("");
    const std::string& verb = args.front();
    if (isHelp(verb) || verb == "help") return only(Kind::Help);
    if (isVersion(verb)) return only(Kind::Version);
    Command command = only(commandKind(verb));

    std::vector<std::string> operands;
    bool optionsEnd = false;
    Arguments rest(args);
    while (!rest.done()) {
        const std::string& arg = rest.take();
        // Help and the version, after a command as before one.
        if (!optionsEnd && isHelp(arg)) {
            Command help = only(Kind::Help);
            help.helpFor = verb;
            return help;
        }
        if (!optionsEnd && isVersion(arg)) return only(Kind::Version);
        if (optionsEnd || !isOption(arg)) {
            operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnd = true;
        } else {
            takeOption(command, verb, split(arg), rest);
        }
    }
    takeOperands(command, verb, std::move(operands));
    return command;
}

}  // namespace cli
