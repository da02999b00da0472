// The tool's promises over generated command lines and names, each case run as a user runs the
// tool. RC_PARAMS="max_success=5000" (or a seed=… that a failure prints) takes a longer look.
#include <gtest/gtest.h>
#include <rapidcheck/detail/Configuration.h>
#include <rapidcheck/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cp1252.h"
#include "pilot_fixture.h"
#include "pilot_io.h"
#include "pilot_layout.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using Json = nlohmann::json;
using namespace pilot_layout;

// The tool under test: this build's, or the one VANDREL_PILOT names (an earlier build, to see
// what the properties find in it).
std::string toolPath() {
    const char* other = std::getenv("VANDREL_PILOT");
    return other && *other ? other : VANDREL_PILOT_EXE;
}

// The tool's grammar as the man page gives it: each command, its options (those that take a
// value marked) and how many operands it takes.
struct Grammar {
    std::string command;
    std::vector<std::string> flags;
    std::vector<std::string> valued;
};

const std::vector<Grammar>& grammar() {
    static const std::vector<Grammar> commands = {
        {"show", {"--json", "--csv"}, {}},
        {"check", {}, {}},
        {"record", {"--json", "--csv"}, {}},
        {"set",
         {"--reset-skips", "--dry-run"},
         {"--name", "--rank", "--rating", "--medal", "--mission"}},
        {"diff", {"--json"}, {}},
        {"backups", {"--json"}, {}},
        {"restore", {"--force"}, {}},
        {"find", {"--json", "--verbose"}, {}},
        {"help", {}, {}},
    };
    return commands;
}

// The exit statuses that the man page's EXIT STATUS section lists.
std::set<int> documentedStatuses() {
    std::ifstream page(VANDREL_PILOT_MAN_PAGE);
    std::set<int> statuses;
    bool in = false;
    for (std::string line; std::getline(page, line);) {
        if (line.rfind(".SH ", 0) == 0) in = line == ".SH EXIT STATUS";
        std::smatch number;
        if (in && std::regex_match(line, number, std::regex(R"(\.B (\d+))"))) {
            statuses.insert(std::stoi(number[1]));
        }
    }
    return statuses;
}

// Every file under `root`, by its path inside it, with its bytes; a folder as an entry of its
// own, so that an empty one made counts.
std::map<std::string, std::string> contents(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string key = entry.path().lexically_relative(root).string();
        files[key] = entry.is_directory() ? "<folder>" : tool::slurp(entry.path());
    }
    return files;
}

// A home with a pilot at rank 5 and one backup of it at rank 4, another pilot, and the tool's
// backups under it; the tool runs in the pilots' folder.
class Home {
  public:
    Home() {
        fs::create_directories(pilots());
        Bytes keyan = fixture::campaignPilot();
        fixture::writeFile(pilots() / "KEYAN.plt", keyan);
        fixture::setName(keyan, "Wedge");
        fixture::writeFile(pilots() / "OTHER.plt", keyan);
        run({"set", "KEYAN.plt", "--rank", "5"});
        saved_ = state();
    }

    tool::Result run(std::vector<std::string> args) const {
        args.insert(args.begin(), toolPath());
        const fs::path out = dir_.path() / "out", err = dir_.path() / "err";
        return tool::finish(tool::spawn(args, environment(), out, err, pilots()), out, err);
    }

    // What the tool may change: the pilots' folder and the backups, each file's bytes.
    std::map<std::string, std::string> state() const {
        std::map<std::string, std::string> all = contents(dir_.path());
        all.erase("out");
        all.erase("err");
        return all;
    }
    // The home as it was made, after a case that changed it as it may.
    void reset() {
        if (state() == saved_) return;
        for (const char* folder : {"pilots", "data"}) fs::remove_all(dir_.path() / folder);
        for (const auto& [path, bytes] : saved_) {
            if (bytes == "<folder>") {
                fs::create_directories(dir_.path() / path);
            } else {
                std::ofstream(dir_.path() / path, std::ios::binary) << bytes;
            }
        }
    }
    const std::map<std::string, std::string>& saved() const { return saved_; }
    fs::path pilots() const { return dir_.path() / "pilots"; }

  private:
    std::vector<std::string> environment() const {
        return {"HOME=" + dir_.path().string(), "XDG_DATA_HOME=" + (dir_.path() / "data").string(),
                "LC_ALL=C.UTF-8"};
    }

    fixture::TempDir dir_;
    std::map<std::string, std::string> saved_;
};

// One item of a generated command line.
struct Item {
    enum Kind { Operand, Option, EndOfOptions } kind = Operand;
    enum Form { Joined, Apart, Bare } form = Bare;  // --opt=V, --opt V, --opt
    std::string word, value;
};

std::vector<std::string> words(const std::string& command, const std::vector<Item>& items) {
    std::vector<std::string> line = {command};
    for (const Item& item : items) {
        if (item.kind == Item::EndOfOptions) {
            line.push_back("--");
        } else if (item.kind == Item::Operand || item.form == Item::Bare) {
            line.push_back(item.word);
        } else if (item.form == Item::Joined) {
            line.push_back(item.word + "=" + item.value);
        } else {
            line.push_back(item.word);
            line.push_back(item.value);
        }
    }
    return line;
}

// Words a script may put where a value or a file goes: empty, spaces, a control character,
// words that look like options, the files in the folder, and a backup's bare name.
const std::vector<std::string>& awkwardWords() {
    static const std::vector<std::string> pool = {
        "",       " ",        "\x01",      "Captain",   "2",          "golden wings", "Wedge",
        "--",     "-",        "-v",        "-h",        "-V",         "--json",       "--dry-run",
        "--help", "--rank=2", "KEYAN.plt", "OTHER.plt", "nosuch.plt", "show",
    };
    return pool;
}

// A value as a script may give it: most often empty, as "$UNSET" gives it.
rc::Gen<std::string> value() {
    return rc::gen::weightedOneOf<std::string>(
        {{4, rc::gen::just(std::string())},
         {3, rc::gen::element<std::string>("2", "Captain", "Wedge")},
         {3, rc::gen::elementOf(awkwardWords())}});
}

// An operand: most often a file in the folder.
rc::Gen<std::string> operand() {
    return rc::gen::weightedOneOf<std::string>(
        {{2, rc::gen::element<std::string>("KEYAN.plt", "OTHER.plt")},
         {1, rc::gen::elementOf(awkwardWords())}});
}

rc::Gen<Item> itemFor(const Grammar& g) {
    std::vector<std::string> own = g.flags;
    own.insert(own.end(), g.valued.begin(), g.valued.end());
    // Another command's options, the help and version, and one no command has.
    const std::vector<std::string> foreign = {"--dry-run", "--json",    "--force",
                                              "--help",    "--version", "--bogus"};
    const auto option = own.empty()
                            ? rc::gen::elementOf(foreign)
                            : rc::gen::weightedOneOf<std::string>(
                                  {{7, rc::gen::elementOf(own)}, {1, rc::gen::elementOf(foreign)}});
    return rc::gen::weightedOneOf<Item>(
        {{2, rc::gen::build<Item>(rc::gen::set(&Item::kind, rc::gen::just(Item::Operand)),
                                  rc::gen::set(&Item::word, operand()))},
         {6, rc::gen::build<Item>(
                 rc::gen::set(&Item::kind, rc::gen::just(Item::Option)),
                 rc::gen::set(&Item::form, rc::gen::element(Item::Joined, Item::Joined, Item::Apart,
                                                            Item::Bare)),
                 rc::gen::set(&Item::word, option), rc::gen::set(&Item::value, value()))},
         {1, rc::gen::build<Item>(rc::gen::set(&Item::kind, rc::gen::just(Item::EndOfOptions)))}});
}

// Whether a bare --dry-run stands among the options: before any --.
bool dryRun(const std::vector<Item>& items) {
    for (const Item& item : items) {
        if (item.kind == Item::EndOfOptions) return false;
        if (item.kind == Item::Option && item.form == Item::Bare && item.word == "--dry-run") {
            return true;
        }
    }
    return false;
}

// Checks `property` as RC_GTEST_PROP does, with `share` of the cases that RC_PARAMS sets (of
// 100 when it sets none).
template <typename Property>
void checkShare(Property property, double share) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    rc::detail::TestMetadata metadata;
    metadata.id = std::string(test->test_case_name()) + "/" + test->name();
    metadata.description = test->name();
    rc::detail::TestParams params = rc::detail::configuration().testParams;
    params.maxSuccess = std::max(1, static_cast<int>(params.maxSuccess * share));
    const auto result = rc::detail::checkTestable(property, metadata, params);
    if (!result.template is<rc::detail::SuccessResult>()) {
        std::ostringstream message;
        rc::detail::printResultMessage(result, message);
        FAIL() << message.str();
    }
}

}  // namespace

// A dry run, a refusal and a usage error change nothing: not the pilot, not its backups, not
// its folder. And the tool ends with a status that its man page lists.
RC_GTEST_PROP(ToolProperties, ADryRunARefusalAndAUsageErrorChangeNothing, ()) {
    static Home home;
    static const std::set<int> statuses = documentedStatuses();
    home.reset();
    // The commands that write, set above all, the more often: there a fault costs a pilot.
    const Grammar& g = *rc::gen::weightedOneOf<Grammar>({{4, rc::gen::just(grammar()[3])},
                                                         {1, rc::gen::just(grammar()[6])},
                                                         {4, rc::gen::elementOf(grammar())}})
                            .as("command");
    const auto count = *rc::gen::inRange<std::size_t>(1, 4);
    auto items = *rc::gen::container<std::vector<Item>>(count, itemFor(g));
    // The files the command takes, somewhere among the options.
    const auto at = *rc::gen::inRange<std::size_t>(0, items.size() + 1);
    const std::size_t files = g.command == "diff" ? 2 : g.command == "help" ? 0 : 1;
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), files,
                 Item{Item::Operand, Item::Bare, "KEYAN.plt", ""});
    // Half the lines that may write are dry runs, the --dry-run anywhere, often just after an
    // option whose value is in its own word, where a value that wrongly took the next word
    // would take it.
    if (g.command == "set" && *rc::gen::arbitrary<bool>()) {
        std::vector<std::size_t> afterOptions;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].kind == Item::Option && items[i].form == Item::Joined) {
                afterOptions.push_back(i + 1);
            }
        }
        const auto anywhere = rc::gen::inRange<std::size_t>(0, items.size() + 1);
        const auto where = afterOptions.empty()
                               ? *anywhere
                               : *rc::gen::oneOf(anywhere, rc::gen::elementOf(afterOptions));
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(where),
                     Item{Item::Option, Item::Bare, "--dry-run", ""});
    }
    const std::vector<std::string> line = words(g.command, items);
    const tool::Result r = home.run(line);
    RC_TAG(g.command, r.status);
    for (const std::string& word : line) RC_LOG() << "[" << word << "] ";
    RC_LOG() << "\nexit " << r.status << "\nout: " << r.out << "\nerr: " << r.err << "\n";
    RC_ASSERT(statuses.count(r.status) == 1);
    if (dryRun(items) || r.status != 0) RC_ASSERT(home.state() == home.saved());
}

// An option given what it does not take is a usage error that says so and changes nothing: a
// flag given a value, even an empty one; an option given an empty value; an unknown option;
// another command's option.
RC_GTEST_PROP(ToolProperties, AnOptionGivenWhatItDoesNotTakeIsAUsageError, ()) {
    static Home home;
    home.reset();
    struct Line {
        std::string command;
        std::vector<std::string> words;
    };
    const std::vector<Line> valid = {
        {"show", {"KEYAN.plt", "--json", "OTHER.plt"}},
        {"check", {"KEYAN.plt"}},
        {"record", {"--csv", "KEYAN.plt"}},
        {"set", {"KEYAN.plt", "--rank", "Captain", "--medal=1"}},
        {"diff", {"--json", "KEYAN.plt", "OTHER.plt"}},
        {"backups", {"KEYAN.plt"}},
        {"restore", {"KEYAN.plt"}},
        {"find", {"--verbose", "."}},
    };
    const Line base = *rc::gen::elementOf(valid);
    const Grammar& g = *std::find_if(grammar().begin(), grammar().end(),
                                     [&](const Grammar& c) { return c.command == base.command; });
    const std::string value = *rc::gen::elementOf(awkwardWords());
    std::vector<std::string> wrong = {"--bogus", base.command == "restore" ? "--json" : "--force"};
    for (const std::string& flag : g.flags) wrong.push_back(flag + "=" + value);
    // An option given twice counts as given last: none of the line's own is given empty.
    for (const std::string& option : g.valued) {
        const bool inLine = std::find_if(base.words.begin(), base.words.end(), [&](auto& w) {
                                return w.rfind(option, 0) == 0;
                            }) != base.words.end();
        if (!inLine) wrong.push_back(option + "=");
    }
    const std::string bad = *rc::gen::elementOf(wrong);
    std::vector<std::string> line = base.words;
    const auto at = *rc::gen::inRange<std::size_t>(0, line.size() + 1);
    line.insert(line.begin() + static_cast<std::ptrdiff_t>(at), bad);
    line.insert(line.begin(), base.command);
    RC_TAG(base.command);
    const tool::Result r = home.run(line);
    RC_LOG() << "exit " << r.status << "\nout: " << r.out << "\nerr: " << r.err << "\n";
    RC_ASSERT(r.status == 2);
    RC_ASSERT(r.out.empty());
    RC_ASSERT(home.state() == home.saved());
}

// After --, every word is an operand: each is read as a file, in the order given, whatever it
// looks like.
RC_GTEST_PROP(ToolProperties, AfterTheEndOfOptionsEveryWordIsAFile, ()) {
    static Home home;
    static const bool made = [] {
        // Pilots with the names of options, and one named as the end of options.
        for (const char* name : {"-v", "--json", "-h", "--"}) {
            fs::copy_file(home.pilots() / "OTHER.plt", home.pilots() / name);
        }
        return true;
    }();
    (void)made;
    const std::string command = *rc::gen::element<std::string>("show", "check", "record");
    const std::vector<std::string> files = {"KEYAN.plt", "-v",         "--json",    "-h",
                                            "--",        "nosuch.plt", "--version", "--help",
                                            "-V",        "--csv",      "--name=x",  "-x"};
    const auto before = *rc::gen::container<std::vector<std::string>>(
        rc::gen::element<std::string>("KEYAN.plt", "OTHER.plt"));
    const auto after =
        *rc::gen::nonEmpty(rc::gen::container<std::vector<std::string>>(rc::gen::elementOf(files)));
    std::vector<std::string> line = {command};
    line.insert(line.end(), before.begin(), before.end());
    line.push_back("--");
    line.insert(line.end(), after.begin(), after.end());
    const tool::Result r = home.run(line);
    RC_LOG() << "exit " << r.status << "\nout: " << r.out << "\nerr: " << r.err << "\n";

    std::vector<std::string> operands = before, read, missing, reported, refused;
    operands.insert(operands.end(), after.begin(), after.end());
    for (const std::string& file : operands) {
        (fs::exists(home.pilots() / file) ? read : missing).push_back(file);
    }
    std::istringstream out(r.out), err(r.err);
    for (std::string l; std::getline(out, l);) {
        if (command == "check" && l.size() > 4 && l.substr(l.size() - 4) == ": ok") {
            reported.push_back(l.substr(0, l.size() - 4));
        } else if (command != "check" && l.rfind("file: ", 0) == 0) {
            reported.push_back(l.substr(6));
        }
    }
    for (std::string l; std::getline(err, l);) {
        const std::string tail = ": No such file or directory";
        if (l.rfind("vandrel-pilot: ", 0) == 0 && l.size() > 15 + tail.size()) {
            refused.push_back(l.substr(15, l.size() - 15 - tail.size()));
        }
    }
    RC_ASSERT(reported == read);
    RC_ASSERT(refused == missing);
    RC_ASSERT(r.status == (missing.empty() ? 0 : 3));
}

// One name, one JSON string: whatever a pilot's name and its file's name hold, every --json
// output gives each as the same string, and the name decodes to what the editor shows. A case
// runs the tool six times and saves once: it takes a share of the cases that RapidCheck is
// given.
static void oneNameIsOneJsonString() {
    const auto nameField = *rc::gen::container<std::string>(NameLength, rc::gen::arbitrary<char>());
    const auto fileName = *rc::gen::nonEmpty(rc::gen::container<std::string>(rc::gen::distinctFrom(
                              rc::gen::distinctFrom(rc::gen::arbitrary<char>(), '/'), '\0'))) +
                          ".plt";
    fixture::TempDir dir;
    const fs::path folder = fs::canonical(dir.path()) / "squadron";
    fs::create_directories(folder);
    Bytes pilot = fixture::campaignPilot();
    std::copy(nameField.begin(), nameField.end(), pilot.begin() + NameOffset);
    const std::string path = (folder / fileName).string();
    fixture::writeFile(path, pilot);
    Bytes other = pilot;
    fixture::setName(other, pilot_io::parse(pilot).name == "Keyan" ? "Wedge" : "Keyan");
    const std::string otherPath = (dir.path() / "OTHER.plt").string();
    fixture::writeFile(otherPath, other);
    // The editor shows the name as Windows-1252 read into Unicode.
    const std::string name = cp1252::toUtf8(cp1252::decode(pilot_io::parse(pilot).name));

    auto run = [&](const std::vector<std::string>& args) {
        std::vector<std::string> argv = {toolPath()};
        argv.insert(argv.end(), args.begin(), args.end());
        const fs::path out = dir.path() / "out", err = dir.path() / "err";
        const std::vector<std::string> env = {"HOME=" + dir.path().string(),
                                              "XDG_DATA_HOME=" + (dir.path() / "data").string(),
                                              "LC_ALL=C.UTF-8"};
        const tool::Result r = tool::finish(tool::spawn(argv, env, out, err), out, err);
        RC_LOG() << args[0] << ": exit " << r.status << "\nout: " << r.out << "\nerr: " << r.err
                 << "\n";
        RC_ASSERT(r.status <= 1);
        return r;
    };
    run({"set", path, "--rank", "5"});  // a backup to list
    const Json show = Json::parse(run({"show", "--json", path}).out).at(0);
    const Json record = Json::parse(run({"record", "--json", path}).out).at(0);
    const Json found = Json::parse(run({"find", "--json", folder.string()}).out).at(0);
    const Json backup = Json::parse(run({"backups", "--json", path}).out).at(0);
    const Json diff = Json::parse(run({"diff", "--json", otherPath, path}).out);

    RC_ASSERT(show["name"] == name);
    RC_ASSERT(record["name"] == name);
    RC_ASSERT(found["name"] == name);
    RC_ASSERT(backup["pilot"]["name"] == name);
    const Json& change = diff["attributes"].at(0);
    RC_ASSERT(change["attribute"] == "name");
    RC_ASSERT(change["after"] == name);

    // A file name that is text is that text; one that is not, its bytes, the same in each.
    const Json file = {show["file"], show.value("fileBytes", Json())};
    RC_ASSERT(Json({record["file"], record.value("fileBytes", Json())}) == file);
    RC_ASSERT(Json({found["file"], found.value("fileBytes", Json())}) == file);
    RC_ASSERT(Json({backup["pilotPath"], backup.value("pilotPathBytes", Json())}) == file);
    if (!file[0].is_null()) RC_ASSERT(file[0] == path);
}

TEST(ToolProperties, OneNameIsOneJsonString) { checkShare(oneNameIsOneJsonString, 0.4); }
