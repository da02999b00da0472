// diff: what differs between two pilot files, exiting as diff does.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "backups.h"
#include "commands.h"
#include "os_file.h"
#include "output.h"
#include "pilot_diff.h"
#include "pilot_layout.h"
#include "pilot_record.h"

namespace cli {

using pilot_io::Bytes;

namespace {

// The names of the two pilots, as show gives them: the text's escapes are for a terminal.
struct Names {
    std::string before, after;  // Windows-1252
};

Json changesJson(const std::vector<pilot_diff::Change>& changes, const Names& names) {
    Json json = Json::array();
    for (const pilot_diff::Change& c : changes) {
        // A count or score is a JSON number; a title, name or time a string.
        auto value = [&c](const std::string& text) {
            return c.numbers ? Json(std::stoll(text)) : cli_text::jsonUtf8(text);
        };
        const bool name = c.attribute == "name";
        Json change = Json::object();
        change["attribute"] = cli_text::jsonUtf8(c.attribute);
        change["before"] = name ? cli_text::jsonString(names.before) : value(c.before);
        change["after"] = name ? cli_text::jsonString(names.after) : value(c.after);
        json.push_back(std::move(change));
    }
    return json;
}

// [{"craftType": 5, "before": 120, "after": 125}], or by "skill" and its name.
Json countChangesJson(const std::vector<pilot_diff::CountChange>& changes, bool bySkill) {
    Json json = Json::array();
    for (const pilot_diff::CountChange& c : changes) {
        Json change = Json::object();
        if (bySkill) {
            change["skill"] =
                cli_text::jsonString(pilot_layout::SkillTitles[static_cast<std::size_t>(c.index)]);
        } else {
            change["craftType"] = c.index;
        }
        change["before"] = c.before;
        change["after"] = c.after;
        json.push_back(std::move(change));
    }
    return json;
}

Json talliesJson(const std::vector<pilot_diff::TallyChange>& tallies) {
    Json json = Json::array();
    for (const pilot_diff::TallyChange& t : tallies) {
        Json tally = Json::object();
        tally["place"] = cli_text::jsonUtf8(std::string(pilot_record::placeText(t.place)));
        tally["kind"] = cli_text::jsonUtf8(std::string(pilot_record::kindText(t.kind)));
        tally["before"] = t.before;
        tally["after"] = t.after;
        tally["byCraftType"] = countChangesJson(t.byCraft, false);
        tally["bySkill"] = countChangesJson(t.bySkill, true);
        json.push_back(std::move(tally));
    }
    return json;
}

Json differenceJson(const pilot_diff::Difference& d, const Names& names) {
    Json missions = Json::array();
    for (const pilot_diff::MissionRange& m : d.missions) {
        Json range = Json::object();
        range["first"] = m.first;
        range["last"] = m.last;
        range["before"] = cli_text::jsonUtf8(m.before);
        range["after"] = cli_text::jsonUtf8(m.after);
        missions.push_back(std::move(range));
    }
    Json json = Json::object();
    json["attributes"] = changesJson(d.attributes, names);
    json["missions"] = std::move(missions);
    json["record"] = changesJson(d.record, names);
    json["killsAndAssists"] = talliesJson(d.tallies);
    json["otherBytes"] = d.otherBytes;
    return json;
}

}  // namespace

int diff(const Command& command, std::ostream& out, std::ostream& err) {
    const std::string a = command.files[0];
    std::string b = command.files[1];
    // A bare name that is no file here is a backup of A.
    std::error_code ec;
    if (!hasSeparator(b) && !std::filesystem::exists(os_file::fsPath(b), ec)) {
        try {
            b = backups::Store(backups::Environment::ofThisProcess()).find(a, b).value_or(b);
        } catch (const std::exception&) {
            // No backups folder: B stays as given, and its reading says why.
        }
    }
    Bytes before, after;
    for (const std::string* path : {&a, static_cast<const std::string*>(&b)}) {
        try {
            (path == &a ? before : after) = readPilot(*path);
        } catch (const std::exception& e) {
            err << "vandrel-pilot: " << readFailure(*path, e) << "\n";
            return ExitFile;
        }
    }
    const pilot_diff::Difference d = pilot_diff::compare(before, after);
    if (command.json) {
        const Names names{pilot_io::parse(before).name, pilot_io::parse(after).name};
        cli_text::printJson(differenceJson(d, names), out);
    } else {
        for (const std::string& line : pilot_diff::lines(d)) out << line << "\n";
    }
    return d.empty() ? 0 : ExitProblems;
}

namespace {

constexpr Option DiffOptions[] = {{"--json"}};

Command readDiff(const Words& words) {
    if (words.operands.size() != 2) throw UsageError("diff takes two FILEs");
    Command command;
    command.json = words.has("--json");
    command.files = words.operands;
    return command;
}

}  // namespace

extern const CommandEntry DiffCommand = {
    "diff",
    "what differs between two pilot files (exit 1 if anything)",
    DiffOptions,
    "[--json] A B",
    "what differs between two pilot files (B may be the bare name\n"
    "of a backup of A); exit 0 the same, 1 different\n",
    readDiff,
    diff,
};

}  // namespace cli
