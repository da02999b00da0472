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

namespace cli {

using pilot_io::Bytes;

namespace {

Json changesJson(const std::vector<pilot_diff::Change>& changes) {
    Json json = Json::array();
    for (const pilot_diff::Change& c : changes) {
        // A count or score is a JSON number; a title, name or time a string.
        auto value = [&c](const std::string& text) {
            return c.numbers ? Json(std::stoll(text)) : cli_text::jsonUtf8(text);
        };
        Json change = Json::object();
        change["attribute"] = cli_text::jsonUtf8(c.attribute);
        change["before"] = value(c.before);
        change["after"] = value(c.after);
        json.push_back(std::move(change));
    }
    return json;
}

Json differenceJson(const pilot_diff::Difference& d) {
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
    json["attributes"] = changesJson(d.attributes);
    json["missions"] = std::move(missions);
    json["record"] = changesJson(d.record);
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
        cli_text::printJson(differenceJson(d), out);
    } else {
        for (const std::string& line : pilot_diff::lines(d)) out << line << "\n";
    }
    return d.empty() ? 0 : ExitProblems;
}

}  // namespace cli
