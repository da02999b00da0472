// The table of commands against what is written apart from it: each command's synopsis, the man
// page's synopsis and the bash completion name the same commands and options.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "commands.h"
#include "pilot_fixture.h"
#include "tool_process.h"

namespace {

using Options = std::set<std::string>;

// What the table says of a command: its options, each valued one with its value's name.
Options fromTable(const cli::CommandEntry& command) {
    Options options;
    for (const cli::Option& option : command.options) {
        options.insert(std::string(option.name) +
                       (option.value.empty() ? "" : " " + std::string(option.value)));
    }
    return options;
}

// The options in a synopsis: "--name TEXT" for one followed by its value's name, "--json" for a
// flag.
Options inSynopsis(const std::string& text) {
    Options options;
    const std::regex option(R"((--[a-z-]+)( [A-Z]+)?)");
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) {
        options.insert((*it)[0].str());
    }
    return options;
}

// The man page's synopsis by command: from ".B vandrel-pilot NAME" to its ".br", with the
// roff's escapes and macros taken out.
std::map<std::string, std::string> manSynopses() {
    std::ifstream page(VANDREL_PILOT_MAN_PAGE);
    std::map<std::string, std::string> synopses;
    std::string section, command;
    for (std::string line; std::getline(page, line);) {
        if (line.rfind(".SH ", 0) == 0) section = line.substr(4);
        if (section != "SYNOPSIS") continue;
        std::smatch name;
        if (std::regex_match(line, name, std::regex(R"(\.B vandrel-pilot ([a-z]+))"))) {
            command = name[1];
            synopses[command];
        } else if (line == ".br") {
            command.clear();
        } else if (!command.empty()) {
            line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
            line = std::regex_replace(line, std::regex(R"(^\.[A-Z]+ )"), "");
            synopses[command] += std::regex_replace(line, std::regex(R"([\[\]"|])"), " ") + " ";
        }
    }
    return synopses;
}

// What the bash completion offers after `words`, sorted.
Options completion(const std::string& words) {
    fixture::TempDir dir;
    const std::string script = "source '" VANDREL_PILOT_COMPLETION "'; COMP_WORDS=(vandrel-pilot " +
                               words +
                               "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _vandrel_pilot; "
                               "printf '%s\\n' \"${COMPREPLY[@]}\"";
    const auto out = dir.path() / "out", err = dir.path() / "err";
    const tool::Result r = tool::finish(
        tool::spawn({"/bin/bash", "-c", script}, {"PATH=/usr/bin:/bin"}, out, err, dir.path()), out,
        err);
    EXPECT_EQ(r.status, 0) << r.err;
    Options offered;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) offered.insert(line);
    return offered;
}

TEST(CommandTable, TheSynopsesTheManPageAndTheCompletionAgreeWithIt) {
    const std::map<std::string, std::string> man = manSynopses();
    Options names = {"--help", "--version"}, manNames;
    for (const auto& [name, synopsis] : man) manNames.insert(name);
    for (const cli::CommandEntry* command : cli::commands()) {
        const std::string name(command->name);
        names.insert(name);
        EXPECT_EQ(inSynopsis(std::string(command->synopsis)), fromTable(*command)) << name;
        ASSERT_TRUE(man.count(name)) << name << " is not in the man page's synopsis";
        EXPECT_EQ(inSynopsis(man.at(name)), fromTable(*command)) << name << ": " << man.at(name);

        Options offered = {"--help"};
        for (const cli::Option& option : command->options) offered.insert(std::string(option.name));
        // A command that reads its own line (wrap) needs its -- before the command it runs.
        if (command->readAll) offered.insert("--");
        EXPECT_EQ(completion(name + " --"), offered) << name;
        EXPECT_TRUE(command->help.empty() || command->help.back() == '\n') << name;
        EXPECT_FALSE(command->summary.empty()) << name;
    }
    EXPECT_EQ(manNames.size(), cli::commands().size());
    EXPECT_EQ(completion("''"), names);
}

}  // namespace
