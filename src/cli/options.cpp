#include "options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string_view>
#include <utility>

#include "cp1252.h"
#include "pilot_layout.h"
#include "text.h"
#include "version.h"

namespace cli {

using namespace pilot_layout;

namespace {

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

bool setsAnything(const SetRequest& set) {
    return set.name || set.rank || set.rating || set.medal || set.mission || set.resetSkips;
}

// The files of `command`, as many as it takes.
void takeOperands(Command& command, const std::string& verb, std::vector<std::string> operands) {
    if (command.json && command.csv) throw UsageError(verb + " takes --json or --csv, not both");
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

// The commands and their names, in the order the help gives them.
constexpr std::pair<std::string_view, Kind> Commands[] = {
    {"show", Kind::Show},       {"check", Kind::Check}, {"record", Kind::Record},
    {"set", Kind::Set},         {"diff", Kind::Diff},   {"backups", Kind::Backups},
    {"restore", Kind::Restore}, {"find", Kind::Find},
};

// set's options that take a value, kept as typed until the parse is done: a wrong value is then
// refused in the words of what it takes.
struct SetValues {
    std::string name, rank, rating, medal, mission;
    CLI::Option *nameOption = nullptr, *rankOption = nullptr, *ratingOption = nullptr,
                *medalOption = nullptr, *missionOption = nullptr;
};

// The tool's command line. Every command takes its files, and only the options it has; what
// the parser cannot place (an unknown option) is kept aside and refused by name.
class Parser {
  public:
    Parser() {
        app_.allow_extras();
        app_.require_subcommand(0, 1);
        app_.set_version_flag("-V,-v,--version", "vandrel-pilot " VANDREL_VERSION);
        // "help show" as "show --help"; not offered, since --help is.
        app_.add_subcommand("help")->group("")->add_option("command", helpFor_);
        for (const auto& [name, kind] : Commands) {
            CLI::App* sub = app_.add_subcommand(std::string(name));
            // The version after a command too, and unknown options back here, to be named.
            sub->allow_extras()->fallthrough();
            sub->add_option("files", command_.files);
            options(*sub, kind);
        }
    }

    Command parse(const std::vector<std::string>& args) {
        if (args.empty()) throw UsageError("");
        // The parser takes the arguments last first.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        try {
            app_.parse(reversed);
        } catch (const CLI::CallForHelp&) {
            Command help;
            if (const CLI::App* sub = parsedCommand()) help.helpFor = sub->get_name();
            return help;
        } catch (const CLI::CallForVersion&) {
            Command version;
            version.kind = Kind::Version;
            return version;
        } catch (const CLI::ArgumentMismatch& e) {
            throw UsageError(mismatch(e.what()));
        } catch (const CLI::ParseError& e) {
            throw UsageError(cli_text::printableText(e.what()));
        }
        const CLI::App* sub = parsedCommand();
        std::vector<std::string> extras = app_.remaining(true);
        extras.erase(std::remove(extras.begin(), extras.end(), "--"), extras.end());
        if (!sub) {
            if (app_.got_subcommand("help")) {
                Command help;
                for (const auto& [name, kind] : Commands) {
                    if (helpFor_ == name) help.helpFor = helpFor_;
                }
                return help;
            }
            if (extras.empty()) throw UsageError("");
            throw UsageError("unknown command \"" + cli_text::printableText(extras.front()) +
                             "\"; the commands are show, check, record, set, diff, backups, "
                             "restore, find and wrap");
        }
        const std::string verb = sub->get_name();
        if (!extras.empty()) {
            throw UsageError("unknown option " + cli_text::printableText(extras.front()) + " for " +
                             verb);
        }
        refuseOptionsAsValues(args);
        if (command_.kind == Kind::Set) readSetValues();
        takeOperands(command_, verb, std::move(command_.files));
        return command_;
    }

  private:
    void options(CLI::App& sub, Kind kind) {
        auto flag = [&sub](const char* name, bool& target) {
            // "--dry-run=yes" would otherwise be read as the flag's value.
            sub.add_flag(name, target)->disable_flag_override();
        };
        if (kind == Kind::Show || kind == Kind::Record || kind == Kind::Backups ||
            kind == Kind::Diff || kind == Kind::Find) {
            flag("--json", command_.json);
        }
        if (kind == Kind::Show || kind == Kind::Record) flag("--csv", command_.csv);
        if (kind == Kind::Find) flag("--verbose", command_.verbose);
        if (kind == Kind::Restore) flag("--force", command_.force);
        if (kind != Kind::Set) return;
        auto value = [&sub](const char* name, std::string& target) {
            // Given twice, the last one counts.
            return sub.add_option(name, target)->take_last();
        };
        set_.nameOption = value("--name", set_.name);
        set_.rankOption = value("--rank", set_.rank);
        set_.ratingOption = value("--rating", set_.rating);
        set_.medalOption = value("--medal", set_.medal);
        set_.missionOption = value("--mission", set_.mission);
        flag("--reset-skips", command_.set.resetSkips);
        flag("--dry-run", command_.set.dryRun);
    }

    // The command given, and its kind into the command line; nothing for none, or for help.
    const CLI::App* parsedCommand() {
        for (const CLI::App* sub : app_.get_subcommands()) {
            for (const auto& [name, kind] : Commands) {
                if (sub->get_name() == name) {
                    command_.kind = kind;
                    return sub;
                }
            }
        }
        return nullptr;
    }

    // The parser's words for an option without its value, or with one it does not take, in
    // the tool's.
    static std::string mismatch(const std::string& what) {
        const std::string overridden = " was given a disallowed flag override";
        if (const std::size_t at = what.find(overridden); at != std::string::npos) {
            return "--" + cli_text::printableText(what.substr(0, at)) + " takes no value";
        }
        if (const std::size_t colon = what.find(": ");
            what.find("required") != std::string::npos && colon != std::string::npos) {
            return cli_text::printableText(what.substr(0, colon)) + " needs a value";
        }
        return cli_text::printableText(what);
    }

    // "--name --dry-run" forgot the name: the parser would take the option as the name.
    static void refuseOptionsAsValues(const std::vector<std::string>& args) {
        static constexpr std::string_view valued[] = {"--name", "--rank", "--rating", "--medal",
                                                      "--mission"};
        for (std::size_t i = 0; i + 1 < args.size() && args[i] != "--"; ++i) {
            const bool takesValue =
                std::find(std::begin(valued), std::end(valued), args[i]) != std::end(valued);
            if (takesValue && args[i + 1].rfind("--", 0) == 0) {
                throw UsageError(args[i] +
                                 " needs a value; to use one that begins with --, write " +
                                 args[i] + "=" + cli_text::printableText(args[i + 1]));
            }
        }
    }

    void readSetValues() {
        SetRequest& set = command_.set;
        if (set_.nameOption->count()) set.name = pilotName(set_.name);
        if (set_.rankOption->count()) set.rank = choice("rank", set_.rank, RankTitles);
        if (set_.ratingOption->count()) set.rating = choice("rating", set_.rating, RatingTitles);
        if (set_.medalOption->count()) set.medal = choice("medal", set_.medal, MedalTitles);
        if (set_.missionOption->count()) set.mission = missionNumber(set_.mission);
    }

    CLI::App app_{"Reads and changes X-Wing Alliance pilot files (.plt).", "vandrel-pilot"};
    Command command_;
    SetValues set_;
    std::string helpFor_;
};

}  // namespace

Command parse(const std::vector<std::string>& args) {
    // What follows wrap's -- is the game's, passed on untouched.
    if (!args.empty() && args.front() == "wrap") return parseWrap(args);
    if (args.size() == 2 && args.front() == "help" && args.back() == "wrap") {
        Command help;
        help.helpFor = "wrap";
        return help;
    }
    return Parser().parse(args);
}

}  // namespace cli
