#include "output.h"

#include <filesystem>
#include <system_error>

#include "os_file.h"
#include "pilot_layout.h"

namespace cli {

using namespace pilot_layout;

std::string shown(const std::string& path) { return cli_text::printablePath(path); }

std::string fileName(const std::string& path) {
    return os_file::utf8Path(os_file::fsPath(path).filename());
}

std::string missionText(int number) {
    return std::to_string(number) + " " +
           cli_text::printable(MissionTitles[static_cast<std::size_t>(number - 1)]);
}

std::string missionsText(const std::vector<int>& missions) {
    std::string text;
    for (int m : missions) text += (text.empty() ? "" : ", ") + std::to_string(m);
    return missions.empty() ? "none" : text;
}

void addPilot(Json& object, const pilot_io::Pilot& p) {
    object["name"] = cli_text::jsonString(p.name);
    object["rank"] = valueJson(RankTitles, p.rank);
    object["rating"] = valueJson(RatingTitles, p.rating);
    object["medal"] = valueJson(MedalTitles, p.medal);
    Json mission = Json::object();
    mission["number"] = p.currentMission;
    mission["title"] =
        cli_text::jsonString(MissionTitles[static_cast<std::size_t>(p.currentMission - 1)]);
    object["currentMission"] = std::move(mission);
    object["skippedMissions"] = p.skippedMissions;
}

std::string reason(const std::exception& e) {
    if (const auto* notPilot = dynamic_cast<const pilot_io::NotAPilotFile*>(&e)) {
        return "not a pilot file (" + pilot_diff::grouped(notPilot->size()) +
               " bytes, a pilot file has " + pilot_diff::grouped(PilotFileSize) + ")";
    }
    // A reason may name a file, and a file's name may hold anything.
    return cli_text::printablePath(e.what());
}

std::string readFailure(const std::string& path, const std::exception& e) {
    return shown(path) + ": " + reason(e);
}

std::string backupFailure(const backups::Store& store) {
    const std::optional<std::string> folder = store.knownFolder();
    return folder ? "the backup could not be made in " + shown(*folder) + ": "
                  : "the backup could not be made: ";
}

void requireFileOrNothing(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(os_file::fsPath(path), ec);
    const char* kind = nullptr;
    switch (status.type()) {
        case fs::file_type::directory:
            kind = "Is a directory";
            break;
        case fs::file_type::fifo:
            kind = "Is a FIFO";
            break;
        case fs::file_type::socket:
            kind = "Is a socket";
            break;
        case fs::file_type::block:
        case fs::file_type::character:
            kind = "Is a device";
            break;
        default:
            return;
    }
    throw NotAFile(kind);
}

pilot_io::Bytes readPilot(const std::string& path) {
    requireFileOrNothing(path);
    return pilot_io::readPilotFile(path);
}

bool hasSeparator(const std::string& name) {
#ifdef _WIN32
    return name.find_first_of("/\\:") != std::string::npos;
#else
    return name.find('/') != std::string::npos;
#endif
}

}  // namespace cli
