// find: the pilots where the game is kept, and in the folders given.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "commands.h"
#include "os_file.h"
#include "output.h"
#include "pilot_finder.h"

namespace cli {

using pilot_io::Pilot;

namespace {

// A found pilot's line: its file from the game folder on, then what it holds, as the editor's
// table shows it.
void foundPilotText(const pilot_finder::GameFolder& folder, const pilot_finder::FoundPilot& found,
                    std::ostream& out) {
    const Pilot& p = found.pilot;
    const std::filesystem::path file = os_file::fsPath(found.path);
    out << "  " << shown(os_file::utf8Path(file.lexically_relative(os_file::fsPath(folder.path))))
        << "  " << pilot_diff::nameText(p.name) << ", " << pilot_diff::rankText(p.rank) << ", "
        << pilot_diff::ratingText(p.rating) << ", mission " << missionText(p.currentMission)
        << "\n";
    if (!found.shadowedBy.empty()) {
        out << "    not the copy the game uses: it reads and writes " << shown(found.shadowedBy)
            << "\n";
    }
}

void foundText(const pilot_finder::Result& result, const std::string& home, std::ostream& out) {
    bool first = true;
    for (const pilot_finder::GameFolder& folder : result.folders) {
        if (!first) out << "\n";
        first = false;
        out << cli_text::printablePath(pilot_finder::whereText(folder, home)) << ": "
            << shown(folder.path) << "\n";
        if (folder.pilots.empty()) out << "  no pilots\n";
        for (const pilot_finder::FoundPilot& found : folder.pilots) {
            foundPilotText(folder, found, out);
        }
    }
}

// One object a pilot: show's keys, and where it was found.
Json foundJson(const pilot_finder::Result& result) {
    Json objects = Json::array();
    for (const pilot_finder::GameFolder& folder : result.folders) {
        for (const pilot_finder::FoundPilot& found : folder.pilots) {
            Json json = Json::object();
            cli_text::addPath(json, "file", found.path);
            cli_text::addPath(json, "gameFolder", folder.path);
            json["source"] = std::string(pilot_finder::sourceKey(folder.source));
            addPilot(json, found.pilot);
            if (found.shadowedBy.empty()) {
                json["shadowedBy"] = nullptr;
            } else {
                cli_text::addPath(json, "shadowedBy", found.shadowedBy);
            }
            objects.push_back(std::move(json));
        }
    }
    return objects;
}

// A FOLDER that is not there, or is no folder, is a mistake in the command line: nothing is
// searched, and the exit says so. One that is there but cannot be read is said as it is found.
void requireFolders(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        std::error_code ec;
        const std::filesystem::file_status status =
            std::filesystem::status(os_file::fsPath(folder), ec);
        if (status.type() == std::filesystem::file_type::not_found) {
            throw UsageError("find: " + shown(folder) +
                             ": No such file or directory; give a folder that is there");
        }
        if (!ec && !std::filesystem::is_directory(status)) {
            throw UsageError("find: " + shown(folder) +
                             ": Not a directory; give the folder that holds the pilots");
        }
    }
}

// Where the search went, when it found nothing: every place searched, and what it could not
// search and why, so that the message is never an empty list.
void searchedText(const pilot_finder::Result& result, std::ostream& err) {
    if (result.searched.empty()) {
        err << "vandrel-pilot: no pilots found; searched nothing";
        for (const std::string& why : result.notSearched) {
            err << ": " << cli_text::printablePath(why);
        }
        err << "; name the folder that holds the game or its pilots\n";
        return;
    }
    err << "vandrel-pilot: no pilots found; searched:\n";
    for (const std::string& place : result.searched) err << "  " << shown(place) << "\n";
    for (const std::string& why : result.notSearched) {
        err << "vandrel-pilot: " << cli_text::printablePath(why) << "\n";
    }
}

}  // namespace

int findPilots(const Command& command, std::ostream& out, std::ostream& err) {
    requireFolders(command.files);
    const pilot_finder::Environment environment = pilot_finder::Environment::ofThisProcess();
    const pilot_finder::Result result = pilot_finder::find(environment, command.files);
    if (command.json) {
        cli_text::printJson(foundJson(result), out);
    } else {
        foundText(result, environment.home, out);
    }
    bool any = false;
    for (const pilot_finder::GameFolder& folder : result.folders) {
        any = any || !folder.pilots.empty();
    }
    if (command.verbose) {
        for (const std::string& place : result.searched) {
            err << "vandrel-pilot: searched " << shown(place) << "\n";
        }
        for (const std::string& why : result.notSearched) {
            err << "vandrel-pilot: " << cli_text::printablePath(why) << "\n";
        }
    }
    for (const pilot_finder::Skipped& skipped : result.skipped) {
        // What could not be read in a folder the user named is said in any case.
        if (command.verbose || skipped.named) {
            err << "vandrel-pilot: skipped " << shown(skipped.place) << ": "
                << cli_text::printablePath(skipped.reason) << "\n";
        }
    }
    if (!any && !command.verbose) searchedText(result, err);
    return 0;
}

namespace {

constexpr Option FindOptions[] = {{"--json"}, {"--verbose"}};

Command readFind(const Words& words) {
    Command command;
    command.json = words.has("--json");
    command.verbose = words.has("--verbose");
    command.files = words.operands;
    return command;
}

}  // namespace

extern const CommandEntry FindCommand = {
    "find",
    "the pilots where the launchers keep the game, and in folders",
    FindOptions,
    "[--json] [--verbose] [FOLDER...]",
    "the pilots where Steam, Proton, Wine, Heroic, Lutris, Bottles,\n"
    "GOG and the CD install keep the game, and in each FOLDER and\n"
    "the game folders a level or two below it; --verbose says\n"
    "every place searched and those that could not be read\n",
    readFind,
    findPilots,
};

}  // namespace cli
