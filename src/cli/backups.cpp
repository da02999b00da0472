// backups: a pilot's copies, newest first, each with what it holds.
#include "backups.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "commands.h"
#include "os_file.h"
#include "output.h"
#include "pilot_layout.h"

namespace cli {

using pilot_io::Pilot;

namespace {

// What a listed copy is, beside its path.
std::string remark(const backups::Backup& b) {
    std::string text = backups::reasonText(b);
    auto add = [&text](const std::string& more) { text += (text.empty() ? "" : "; ") + more; };
    if (b.origin == backups::Origin::EarlierVersion) {
        add("from an earlier version; its folder is unknown");
    } else if (b.origin == backups::Origin::Elsewhere) {
        add("of the pilot in " +
            shown(os_file::utf8Path(os_file::fsPath(b.pilotPath).parent_path())));
    }
    if (!b.isPilotFile) add("not a pilot file");
    return text.empty() ? "" : "  (" + text + ")";
}

// The six attributes in short: "Keyan, Captain, Ace 3rd, None, mission 12, 2 skips".
std::string inShort(const Pilot& p) {
    const std::size_t skips = p.skippedMissions.size();
    return pilot_diff::nameText(p.name) + ", " + pilot_diff::rankText(p.rank) + ", " +
           pilot_diff::ratingText(p.rating) + ", " + pilot_diff::medalText(p.medal) + ", mission " +
           std::to_string(p.currentMission) + ", " + std::to_string(skips) +
           (skips == 1 ? " skip" : " skips");
}

std::string originName(backups::Origin origin) {
    switch (origin) {
        case backups::Origin::Own:
            return "own";
        case backups::Origin::EarlierVersion:
            return "earlier version";
        case backups::Origin::Elsewhere:
            return "other folder";
    }
    return "own";
}

std::string kindName(backups::Kind kind) {
    switch (kind) {
        case backups::Kind::BeforePlaying:
            return "before playing";
        case backups::Kind::AfterPlaying:
            return "after playing";
        case backups::Kind::BeforeWrite:
            break;
    }
    return "before a write";
}

Json backupJson(const backups::Backup& b, const std::optional<Pilot>& p) {
    using namespace pilot_layout;
    Json json = Json::object();
    cli_text::addPath(json, "path", b.path);
    json["made"] = cli_text::jsonUtf8(backups::madeText(b.made));
    json["origin"] = originName(b.origin);
    json["kind"] = kindName(b.kind);
    if (b.pilotPath.empty()) {
        json["pilotPath"] = nullptr;
    } else {
        cli_text::addPath(json, "pilotPath", b.pilotPath);
    }
    if (!p) {
        json["pilot"] = nullptr;
        return json;
    }
    Json pilot = Json::object();
    pilot["name"] = cli_text::jsonString(p->name);
    pilot["rank"] = valueJson(RankTitles, p->rank);
    pilot["rating"] = valueJson(RatingTitles, p->rating);
    pilot["medal"] = valueJson(MedalTitles, p->medal);
    pilot["currentMission"] = p->currentMission;
    pilot["skipsUsed"] = p->skippedMissions.size();
    json["pilot"] = std::move(pilot);
    return json;
}

}  // namespace

int listBackups(const Command& command, std::ostream& out, std::ostream& err) {
    const std::string& path = command.files.front();
    try {
        requireFileOrNothing(path);
        const backups::Store store(backups::Environment::ofThisProcess());
        const std::vector<backups::Backup> list = store.list(path);
        // No file, or a path the system cannot follow (a link loop): in the system's words.
        std::error_code ec;
        const bool there =
            std::filesystem::exists(std::filesystem::status(os_file::fsPath(path), ec));
        if (list.empty() && !there) {
            err << "vandrel-pilot: " << shown(path) << ": " << ec.message()
                << ", and no backups of it\n";
            return ExitFile;
        }
        if (list.empty()) {
            err << "vandrel-pilot: " << shown(path) << ": no backups yet; set and restore make one "
                << "before each change, in " << shown(store.pilotFolder(path)) << "\n";
        }
        Json objects = Json::array();
        for (const backups::Backup& b : list) {
            // A copy that is no pilot file is listed all the same, as what it is.
            std::optional<Pilot> held;
            if (auto content = pilot_io::readPilotFileIfAny(b.path))
                held = pilot_io::parse(*content);
            if (command.json) {
                objects.push_back(backupJson(b, held));
            } else {
                out << backups::madeText(b.made) << "  "
                    << (held ? inShort(*held) : "not a pilot file") << "  " << shown(b.path)
                    << remark(b) << "\n";
            }
        }
        if (command.json) cli_text::printJson(objects, out);
        return 0;
    } catch (const NotAFile& e) {
        err << "vandrel-pilot: " << shown(path) << ": " << e.what() << "\n";
        return ExitFile;
    } catch (const std::exception& e) {
        err << "vandrel-pilot: " << reason(e) << "\n";
        return ExitFile;
    }
}

namespace {

constexpr Option BackupsOptions[] = {{"--json"}};

Command readBackups(const Words& words) {
    if (words.operands.size() != 1) throw UsageError("backups takes one FILE");
    Command command;
    command.json = words.has("--json");
    command.files = words.operands;
    return command;
}

}  // namespace

extern const CommandEntry BackupsCommand = {
    "backups",
    "a pilot's backups, newest first",
    BackupsOptions,
    "[--json] FILE",
    "the pilot's backups, newest first, each with what it holds\n",
    readBackups,
    listBackups,
};

}  // namespace cli
