#include "commands.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backups.h"
#include "csv.h"
#include "file_binding.h"
#include "game_process.h"
#include "pilot_check.h"
#include "pilot_diff.h"
#include "pilot_edit.h"
#include "pilot_finder.h"
#include "pilot_io.h"
#include "pilot_layout.h"
#include "pilot_record.h"
#include "pilot_session.h"
#include "pilot_summary.h"
#include "text.h"
#include "version.h"

namespace cli {

using namespace pilot_layout;
using pilot_io::Bytes;
using pilot_io::Pilot;

namespace {

template <std::size_t N>
const std::string_view* titleOf(const std::array<std::string_view, N>& table, int value) {
    return value >= 0 && static_cast<std::size_t>(value) < N ? &table[value] : nullptr;
}

// "4 Lieutenant": the stored value, then its title; "12 Unknown" for a value its table has no
// title for.
template <std::size_t N>
std::string valueText(const std::array<std::string_view, N>& table, int value) {
    const std::string_view* title = titleOf(table, value);
    return std::to_string(value) + " " +
           (title ? cli_text::printable(*title) : std::string(pilot_diff::UnknownTitle));
}

// {"value": 4, "title": "Lieutenant"}, the title null when the table has none.
template <std::size_t N>
std::string valueJson(const std::array<std::string_view, N>& table, int value) {
    const std::string_view* title = titleOf(table, value);
    return "{\"value\": " + std::to_string(value) +
           ", \"title\": " + (title ? cli_text::jsonString(*title) : std::string("null")) + "}";
}

std::string joined(const std::vector<int>& missions) {
    std::string text;
    for (int m : missions) text += (text.empty() ? "" : ", ") + std::to_string(m);
    return text;
}

std::string missionsText(const std::vector<int>& missions) {
    return missions.empty() ? "none" : joined(missions);
}

// "7 Escort Duty", a mission by its number.
std::string missionText(int number) {
    return std::to_string(number) + " " +
           cli_text::printable(MissionTitles[static_cast<std::size_t>(number - 1)]);
}

// The system's reason, or what is wrong with the file's size.
std::string reason(const std::exception& e) {
    if (const auto* notPilot = dynamic_cast<const pilot_io::NotAPilotFile*>(&e)) {
        return "not a pilot file (" + std::to_string(notPilot->size()) +
               " bytes, a pilot file has " + std::to_string(PilotFileSize) + ")";
    }
    // A reason may name a file, and a file's name may hold anything.
    return cli_text::printablePath(e.what());
}

std::string shown(const std::string& path) { return cli_text::printablePath(path); }

std::string fileName(const std::string& path) {
    return os_file::utf8Path(os_file::fsPath(path).filename());
}

// The start of a reason for a backup that could not be made: it names the folder, since the
// pilot's own folder may be fine.
std::string backupFailure(const backups::Store& store) {
    const std::optional<std::string> folder = store.knownFolder();
    return folder ? "the backup could not be made in " + shown(*folder) + ": "
                  : "the backup could not be made: ";
}

std::string readFailure(const std::string& path, const std::exception& e) {
    return shown(path) + ": " + reason(e);
}

// A path that names a folder, a FIFO, a socket or a device is no file to read or write.
class NotAFile : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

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

// The pilot file at `path`, read whole; NotAFile for anything but a file.
Bytes readPilot(const std::string& path) {
    requireFileOrNothing(path);
    return pilot_io::readPilotFile(path);
}

// The objects of a command's --json output as one array, one object a line.
void printJsonArray(const std::vector<std::string>& objects, std::ostream& out) {
    out << "[";
    for (std::size_t i = 0; i < objects.size(); ++i) out << (i ? ",\n " : "\n ") << objects[i];
    out << (objects.empty() ? "]\n" : "\n]\n");
}

void showText(const std::string& path, const Pilot& p, std::ostream& out) {
    out << "file: " << shown(path) << "\n"
        << "name: " << cli_text::printable(p.name) << "\n"
        << "rank: " << valueText(RankTitles, p.rank) << "\n"
        << "rating: " << valueText(RatingTitles, p.rating) << "\n"
        << "medal: " << valueText(MedalTitles, p.medal) << "\n"
        << "current mission: " << missionText(p.currentMission) << "\n"
        << "skipped missions: " << missionsText(p.skippedMissions) << "\n";
}

// The members of show's JSON after "file": what a pilot holds.
std::string pilotJsonMembers(const Pilot& p) {
    const std::string_view title = MissionTitles[static_cast<std::size_t>(p.currentMission - 1)];
    return "\"name\": " + cli_text::jsonString(p.name) +
           ", \"rank\": " + valueJson(RankTitles, p.rank) +
           ", \"rating\": " + valueJson(RatingTitles, p.rating) +
           ", \"medal\": " + valueJson(MedalTitles, p.medal) +
           ", \"currentMission\": {\"number\": " + std::to_string(p.currentMission) +
           ", \"title\": " + cli_text::jsonString(title) + "}, \"skippedMissions\": [" +
           joined(p.skippedMissions) + "]";
}

std::string showJson(const std::string& path, const Pilot& p) {
    return "{" + cli_text::jsonPath("file", path) + ", " + pilotJsonMembers(p) + "}";
}

// A header, then a row for each pilot that can be read; the others are reported on `err`.
int showCsv(const Command& command, std::ostream& out, std::ostream& err) {
    int status = 0;
    out << csv::record(
        std::vector<std::string>(pilot_summary::Columns.begin(), pilot_summary::Columns.end()));
    for (const std::string& path : command.files) {
        try {
            out << csv::record(
                pilot_summary::cells(shown(path), pilot_summary::summarize(readPilot(path))));
        } catch (const std::exception& e) {
            err << "vandrel-pilot: " << readFailure(path, e) << "\n";
            status = ExitFile;
        }
    }
    return status;
}

int show(const Command& command, std::ostream& out, std::ostream& err) {
    if (command.csv) return showCsv(command, out, err);
    int status = 0;
    std::vector<std::string> objects;
    bool first = true;
    for (const std::string& path : command.files) {
        try {
            const Pilot pilot = pilot_io::parse(readPilot(path));
            if (command.json) {
                objects.push_back(showJson(path, pilot));
            } else {
                if (!first) out << "\n";
                first = false;
                showText(path, pilot, out);
            }
        } catch (const std::exception& e) {
            err << "vandrel-pilot: " << readFailure(path, e) << "\n";
            status = ExitFile;
        }
    }
    if (command.json) printJsonArray(objects, out);
    return status;
}

int check(const Command& command, std::ostream& out, std::ostream& err) {
    int status = 0;
    for (const std::string& path : command.files) {
        try {
            const std::vector<std::string> found = pilot_check::problems(readPilot(path));
            if (found.empty()) out << shown(path) << ": ok\n";
            for (const std::string& problem : found) out << shown(path) << ": " << problem << "\n";
            if (!found.empty() && status == 0) status = ExitProblems;
        } catch (const pilot_io::NotAPilotFile& e) {
            out << readFailure(path, e) << "\n";
            if (status == 0) status = ExitProblems;
        } catch (const std::exception& e) {
            err << "vandrel-pilot: " << readFailure(path, e) << "\n";
            status = ExitFile;
        }
    }
    return status;
}

// 24310 as "24 310", as the comparison groups a count.
std::string groupedNumber(std::int64_t n) {
    return n < 0 ? "-" + pilot_diff::grouped(static_cast<std::uint64_t>(-n))
                 : pilot_diff::grouped(static_cast<std::uint64_t>(n));
}

// "  [Battle 1]: 7 of 7 passed, score 24 310, time 41:07, bonus 0", a line for each stage that
// has a mission flown or passed.
void battlesText(const pilot_record::Record& r, std::ostream& out) {
    out << "battles:";
    bool any = false;
    for (const pilot_record::Battle& b : pilot_record::battles(r)) {
        if (!b.played) continue;
        any = true;
        out << "\n  " << b.stage << ": " << b.passed << " of " << b.missions << " passed, score "
            << groupedNumber(b.score) << ", time " << pilot_record::timeText(b.timeSeconds)
            << ", bonus " << groupedNumber(b.bonus);
    }
    out << (any ? "\n" : " none\n");
}

std::string battlesJson(const pilot_record::Record& r) {
    std::string json = "[";
    for (const pilot_record::Battle& b : pilot_record::battles(r)) {
        if (!b.played) continue;
        json += std::string(json.size() > 1 ? ", " : "") +
                "{\"stage\": " + cli_text::jsonUtf8(b.stage) +
                ", \"passed\": " + std::to_string(b.passed) +
                ", \"missions\": " + std::to_string(b.missions) +
                ", \"score\": " + std::to_string(b.score) +
                ", \"timeSeconds\": " + std::to_string(b.timeSeconds) +
                ", \"bonus\": " + std::to_string(b.bonus) + "}";
    }
    return json + "]";
}

void recordText(const std::string& path, const pilot_record::Record& r, std::ostream& out) {
    out << "file: " << shown(path) << "\n"
        << "total score: " << r.totalScore << "\n"
        << "Tour of Duty score: " << r.tourOfDutyScore << "\n"
        << "Azzameen score: " << r.azzameenScore << "\n"
        << "Simulator score: " << r.simulatorScore << "\n"
        << "lasers: " << pilot_record::hitsText(r.lasersHit, r.lasersFired) << "\n"
        << "warheads: " << pilot_record::hitsText(r.warheadsHit, r.warheadsFired) << "\n"
        << "craft lost: " << r.craftLost << "\n"
        << "total bonus: " << r.totalBonus << "\n"
        << "kills: " << pilot_record::total(r.kills)
        << ", assists: " << pilot_record::total(r.assists) << "\n";
    battlesText(r, out);
    out << "missions flown or completed:";
    bool any = false;
    for (const pilot_record::Mission& m : r.missions) {
        if (!m.played()) continue;
        any = true;
        out << "\n  " << missionText(m.number) << ": " << pilot_record::statusText(m.status)
            << ", flown " << m.flown << ", best score " << m.bestScore << ", best time "
            << pilot_record::timeText(m.bestTimeSeconds) << ", bonus " << m.bonus;
    }
    out << (any ? "\n" : " none\n");
}

// [{"craftType": 1, "count": 77}, ...]: the types with a count, since their names are the
// install's.
std::string craftCountsJson(const pilot_record::CraftCounts& counts) {
    std::string json = "[";
    for (std::size_t type = 0; type < counts.size(); ++type) {
        if (counts[type] == 0) continue;
        json += std::string(json.size() > 1 ? ", " : "") +
                "{\"craftType\": " + std::to_string(type) +
                ", \"count\": " + std::to_string(counts[type]) + "}";
    }
    return json + "]";
}

std::string recordJson(const std::string& path, const pilot_record::Record& r) {
    std::string json = "{" + cli_text::jsonPath("file", path);
    auto field = [&json](const char* key, std::int32_t value) {
        json += ", \"" + std::string(key) + "\": " + std::to_string(value);
    };
    field("totalScore", r.totalScore);
    field("tourOfDutyScore", r.tourOfDutyScore);
    field("azzameenScore", r.azzameenScore);
    field("simulatorScore", r.simulatorScore);
    field("lasersHit", r.lasersHit);
    field("lasersFired", r.lasersFired);
    field("warheadsHit", r.warheadsHit);
    field("warheadsFired", r.warheadsFired);
    field("craftLost", r.craftLost);
    field("totalBonus", r.totalBonus);
    json += ", \"killsTotal\": " + std::to_string(pilot_record::total(r.kills)) +
            ", \"assistsTotal\": " + std::to_string(pilot_record::total(r.assists)) +
            ", \"kills\": " + craftCountsJson(r.kills) +
            ", \"assists\": " + craftCountsJson(r.assists) + ", \"battles\": " + battlesJson(r);
    json += ", \"missions\": [";
    bool first = true;
    for (const pilot_record::Mission& m : r.missions) {
        if (!m.played()) continue;
        json += std::string(first ? "" : ", ") + "{\"number\": " + std::to_string(m.number) +
                ", \"title\": " +
                cli_text::jsonString(MissionTitles[static_cast<std::size_t>(m.number - 1)]) +
                ", \"status\": " + cli_text::jsonUtf8(pilot_record::statusText(m.status)) +
                ", \"flown\": " + std::to_string(m.flown) +
                ", \"bestScore\": " + std::to_string(m.bestScore) +
                ", \"bestTimeSeconds\": " + std::to_string(m.bestTimeSeconds) +
                ", \"bonus\": " + std::to_string(m.bonus) + "}";
        first = false;
    }
    return json + "]}";
}

// A header, then a row for each of the 73 missions of the one file.
int recordCsv(const Command& command, std::ostream& out, std::ostream& err) {
    const std::string& path = command.files.front();
    pilot_record::Record r;
    try {
        r = pilot_record::read(readPilot(path));
    } catch (const std::exception& e) {
        err << "vandrel-pilot: " << readFailure(path, e) << "\n";
        return ExitFile;
    }
    out << csv::record(
        {"number", "title", "status", "flown", "bestScore", "bestTimeSeconds", "bonus"});
    for (const pilot_record::Mission& m : r.missions) {
        out << csv::record(
            {std::to_string(m.number),
             cli_text::printable(MissionTitles[static_cast<std::size_t>(m.number - 1)]),
             pilot_record::statusText(m.status), std::to_string(m.flown),
             std::to_string(m.bestScore), std::to_string(m.bestTimeSeconds),
             std::to_string(m.bonus)});
    }
    return 0;
}

int record(const Command& command, std::ostream& out, std::ostream& err) {
    if (command.csv) return recordCsv(command, out, err);
    int status = 0;
    std::vector<std::string> objects;
    bool first = true;
    for (const std::string& path : command.files) {
        try {
            const pilot_record::Record r = pilot_record::read(readPilot(path));
            if (command.json) {
                objects.push_back(recordJson(path, r));
            } else {
                if (!first) out << "\n";
                first = false;
                recordText(path, r, out);
            }
        } catch (const std::exception& e) {
            err << "vandrel-pilot: " << readFailure(path, e) << "\n";
            status = ExitFile;
        }
    }
    if (command.json) printJsonArray(objects, out);
    return status;
}

// The pilot as loaded, with what `request` asks changed.
pilot_edit::Edit requested(const Pilot& loaded, const SetRequest& request) {
    pilot_edit::Edit edit = pilot_edit::asLoaded(loaded);
    if (request.name) edit.name = *request.name;
    if (request.rank) edit.rank = *request.rank;
    if (request.rating) edit.rating = *request.rating;
    if (request.medal) edit.medal = *request.medal;
    if (request.mission) edit.currentMission = *request.mission;
    if (request.resetSkips) edit.keepSkips = false;
    return edit;
}

// What a set that failed once the file was open says, and which copy holds the file as it was.
void setFailure(const std::string& path, const pilot_session::SaveError& e,
                const backups::Store& store, std::ostream& err) {
    using Stage = pilot_session::SaveError::Stage;
    err << "vandrel-pilot: " << shown(path) << ": not saved: ";
    if (e.stage() == Stage::Backup && e.backup().empty()) err << backupFailure(store);
    err << reason(e);
    if (e.stage() == Stage::Write) {
        err << " (the write stopped part-way; " << shown(e.backup())
            << " holds the file as it was)";
    } else if (e.stage() == Stage::Overwritten) {
        err << " (" << shown(e.backup()) << " holds the file as it was before)";
    }
    err << "\n";
}

// Saves `edit` into `file`, given as `path` and loaded as `snapshot`, and prints `changes` once
// they are on the disk.
int saveSet(const std::string& path, FileBinding& file, const Bytes& snapshot,
            const pilot_edit::Edit& edit, const std::vector<std::string>& changes,
            std::ostream& out, std::ostream& err) {
    if (game_process::running()) {
        err << "vandrel-pilot: " << game_process::runningWarning(shown(fileName(path))) << "\n";
    }
    backups::Store store;
    try {
        const pilot_session::SaveResult result = pilot_session::save(file, snapshot, edit, store);
        switch (result.outcome) {
            case pilot_session::Outcome::Saved:
                break;
            case pilot_session::Outcome::NothingToSave:
                // Another program wrote the same values meanwhile.
                out << "nothing to change\n";
                return 0;
            case pilot_session::Outcome::NotAPilotFile:
                err << "vandrel-pilot: " << shown(path)
                    << ": no longer a pilot file; nothing written\n";
                return ExitFile;
            case pilot_session::Outcome::ChangedOnDisk:
                err << "vandrel-pilot: " << shown(path)
                    << ": changed by another program while being set; nothing written\n";
                return ExitFile;
        }
        for (const std::string& line : changes) out << line << "\n";
        if (auto lost =
                pilot_diff::lostProgress(snapshot, result.content, pilot_diff::Tense::Done)) {
            out << *lost << "\n";
        }
        out << "backup: " << shown(result.backup) << "\n";
        return 0;
    } catch (const pilot_session::SaveError& e) {
        setFailure(path, e, store, err);
    } catch (const std::exception& e) {
        err << "vandrel-pilot: " << shown(path) << ": not saved: " << reason(e) << "\n";
    }
    return ExitFile;
}

int set(const Command& command, std::ostream& out, std::ostream& err) {
    const std::string& path = command.files.front();
    const SetRequest& request = command.set;
    FileBinding file;
    file.assign(path);
    Bytes snapshot;
    try {
        requireFileOrNothing(path);
        // A dry run writes nothing, so it needs no right to write.
        snapshot = request.dryRun ? pilot_io::readPilotFile(path) : pilot_session::load(file);
    } catch (const std::exception& e) {
        err << "vandrel-pilot: " << readFailure(path, e) << "\n";
        return ExitFile;
    }
    const Pilot loaded = pilot_io::parse(snapshot);
    const pilot_edit::Edit edit = requested(loaded, request);

    // Worked out against the file as it is, so that a set that stopped part-way, run again,
    // finishes what it began.
    Bytes planned = snapshot;
    try {
        planned = pilot_edit::planned(loaded, edit, snapshot);
    } catch (const std::invalid_argument& e) {
        err << "vandrel-pilot: " << shown(path) << ": not saved: " << reason(e) << "\n";
        return ExitFile;
    }
    const std::vector<std::string> changes =
        pilot_diff::lines(pilot_diff::compare(snapshot, planned));
    if (changes.empty()) {
        out << "nothing to change\n";
        return 0;
    }
    if (!request.dryRun) return saveSet(path, file, snapshot, edit, changes, out, err);
    for (const std::string& line : changes) out << line << "\n";
    if (auto lost = pilot_diff::lostProgress(snapshot, planned)) out << *lost << "\n";
    out << "dry run: nothing written\n";
    return 0;
}

// What a listed copy is, beside its path.
std::string remark(const backups::Backup& b) {
    std::string text;
    if (b.origin == backups::Origin::EarlierVersion) {
        text = "from an earlier version; its folder is unknown";
    } else if (b.origin == backups::Origin::Elsewhere) {
        text = "of the pilot in " +
               shown(os_file::utf8Path(os_file::fsPath(b.pilotPath).parent_path()));
    }
    if (!b.isPilotFile) text += (text.empty() ? "" : "; ") + std::string("not a pilot file");
    return text.empty() ? "" : "  (" + text + ")";
}

bool hasSeparator(const std::string& name) {
#ifdef _WIN32
    return name.find_first_of("/\\:") != std::string::npos;
#else
    return name.find('/') != std::string::npos;
#endif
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

std::string backupJson(const backups::Backup& b, const std::optional<Pilot>& p) {
    std::string json = "{" + cli_text::jsonPath("path", b.path) +
                       ", \"made\": " + cli_text::jsonUtf8(backups::madeText(b.made)) +
                       ", \"origin\": " + cli_text::jsonUtf8(originName(b.origin)) + ", " +
                       (b.pilotPath.empty() ? std::string("\"pilotPath\": null")
                                            : cli_text::jsonPath("pilotPath", b.pilotPath)) +
                       ", \"pilot\": ";
    if (!p) return json + "null}";
    return json + "{\"name\": " + cli_text::jsonString(p->name) +
           ", \"rank\": " + valueJson(RankTitles, p->rank) +
           ", \"rating\": " + valueJson(RatingTitles, p->rating) +
           ", \"medal\": " + valueJson(MedalTitles, p->medal) +
           ", \"currentMission\": " + std::to_string(p->currentMission) +
           ", \"skipsUsed\": " + std::to_string(p->skippedMissions.size()) + "}}";
}

int listBackups(const Command& command, std::ostream& out, std::ostream& err) {
    const std::string& path = command.files.front();
    try {
        requireFileOrNothing(path);
        const std::vector<backups::Backup> list = backups::Store().list(path);
        // No file, or a path the system cannot follow (a link loop): in the system's words.
        std::error_code ec;
        const bool there =
            std::filesystem::exists(std::filesystem::status(os_file::fsPath(path), ec));
        if (list.empty() && !there) {
            err << "vandrel-pilot: " << shown(path) << ": " << ec.message()
                << ", and no backups of it\n";
            return ExitFile;
        }
        std::vector<std::string> objects;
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
        if (command.json) printJsonArray(objects, out);
        return 0;
    } catch (const NotAFile& e) {
        err << "vandrel-pilot: " << shown(path) << ": " << e.what() << "\n";
        return ExitFile;
    } catch (const std::exception& e) {
        err << "vandrel-pilot: " << reason(e) << "\n";
        return ExitFile;
    }
}

std::string changesJson(const std::vector<pilot_diff::Change>& changes) {
    std::string json;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const pilot_diff::Change& c = changes[i];
        // A number in decimal is a JSON number as it is written.
        auto value = [&c](const std::string& text) {
            return c.numbers ? text : cli_text::jsonUtf8(text);
        };
        json += (i ? ", " : "") + std::string("{\"attribute\": ") +
                cli_text::jsonUtf8(c.attribute) + ", \"before\": " + value(c.before) +
                ", \"after\": " + value(c.after) + "}";
    }
    return json;
}

std::string differenceJson(const pilot_diff::Difference& d) {
    std::string json = "{\"attributes\": [" + changesJson(d.attributes) + "], \"missions\": [";
    for (std::size_t i = 0; i < d.missions.size(); ++i) {
        const pilot_diff::MissionRange& m = d.missions[i];
        json += (i ? ", " : "") + std::string("{\"first\": ") + std::to_string(m.first) +
                ", \"last\": " + std::to_string(m.last) +
                ", \"before\": " + cli_text::jsonUtf8(m.before) +
                ", \"after\": " + cli_text::jsonUtf8(m.after) + "}";
    }
    return json + "], \"record\": [" + changesJson(d.record) +
           "], \"otherBytes\": " + std::to_string(d.otherBytes) + "}";
}

int diff(const Command& command, std::ostream& out, std::ostream& err) {
    const std::string a = command.files[0];
    std::string b = command.files[1];
    // A bare name that is no file here is a backup of A.
    std::error_code ec;
    if (!hasSeparator(b) && !std::filesystem::exists(os_file::fsPath(b), ec)) {
        try {
            b = backups::Store().find(a, b).value_or(b);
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
        out << differenceJson(d) << "\n";
    } else {
        for (const std::string& line : pilot_diff::lines(d)) out << line << "\n";
    }
    return d.empty() ? 0 : ExitProblems;
}

// The copy that restore writes over `path`: the one the command names (a bare name is a copy in
// the pilot's folder, anything else a path), or the newest of the pilot's own that is a pilot
// file. Nothing when there is none, said on `err`.
std::optional<std::string> copyToRestore(const Command& command, const std::string& path,
                                         const backups::Store& store, std::ostream& err) {
    if (command.backup) {
        const std::string& named = *command.backup;
        return hasSeparator(named) ? named : store.find(path, named).value_or(named);
    }
    const std::vector<backups::Backup> list = store.list(path);
    if (const backups::Backup* newest = backups::newestRestorable(list)) return newest->path;
    err << "vandrel-pilot: " << shown(path) << ": no backup of this pilot in "
        << shown(store.pilotFolder(path));
    if (!list.empty()) {
        err << "; name one of the " << list.size()
            << " that 'vandrel-pilot backups' lists to restore it";
    }
    err << "\n";
    return std::nullopt;
}

// A copy is a pilot file; anything else (the folder's pilot-path.txt, a text file named by
// mistake) would be written over the pilot. A damaged copy only when asked for.
bool mayRestore(const std::string& from, bool force, std::ostream& err) {
    if (os_file::fsPath(from).filename() == "pilot-path.txt") {
        err << "vandrel-pilot: " << shown(from)
            << ": the file that names a backups folder's pilot, not a copy; nothing restored\n";
        return false;
    }
    std::error_code ec;
    if (!force && std::filesystem::exists(os_file::fsPath(from), ec) &&
        !pilot_io::readPilotFileIfAny(from)) {
        err << "vandrel-pilot: " << shown(from)
            << ": not a pilot file; nothing restored (to restore it all the same, give "
               "--force)\n";
        return false;
    }
    return true;
}

// What a restore that failed once the file was open says: what the file may hold now, and
// which copy holds it as it was.
void restoreFailure(const std::string& path, const pilot_session::SaveError& e,
                    const backups::Store& store, std::ostream& err) {
    using Stage = pilot_session::SaveError::Stage;
    err << "vandrel-pilot: " << shown(path) << ": not restored: ";
    if (e.stage() == Stage::Backup) {
        // Nothing written: either no copy could be made, or the file changed meanwhile.
        err << (e.backup().empty() ? backupFailure(store) : std::string()) << reason(e) << "\n";
        return;
    }
    if (e.stage() == Stage::Create) {
        err << reason(e) << "; there is still no file\n";
        return;
    }
    err << reason(e);
    if (e.mayHaveWritten()) {
        // The copy's bytes went into the file before the failure.
        err << "; " << shown(fileName(path)) << " may now hold the copy in part";
    }
    err << "; "
        << (e.backup().empty() ? std::string("there was no file before")
                               : shown(e.backup()) + " holds the file as it was")
        << "\n";
}

int restore(const Command& command, std::ostream& out, std::ostream& err) {
    const std::string& path = command.files.front();
    backups::Store store;
    try {
        requireFileOrNothing(path);
        const std::optional<std::string> from = copyToRestore(command, path, store, err);
        if (!from || !mayRestore(*from, command.force, err)) return ExitFile;
        FileBinding file;
        file.assign(path);
        const pilot_session::RestoreResult result = pilot_session::restore(file, *from, store);
        out << "restored: " << shown(path) << " from " << shown(*from) << "\n";
        if (!result.backup.empty()) {
            out << "backup: " << shown(result.backup) << "\n";
        } else if (result.created) {
            out << "backup: none, there was no file\n";
        } else {
            out << "backup: none, the file held that already\n";
        }
        return 0;
    } catch (const NotAFile& e) {
        err << "vandrel-pilot: " << shown(path) << ": " << e.what() << "\n";
    } catch (const pilot_session::SaveError& e) {
        restoreFailure(path, e, store, err);
    } catch (const os_file::FileError& e) {
        err << "vandrel-pilot: " << shown(path)
            << ": not restored: " << (e.path() != path ? shown(e.path()) + ": " : "") << reason(e)
            << "\n";
    } catch (const std::exception& e) {
        err << "vandrel-pilot: " << shown(path) << ": not restored: " << reason(e) << "\n";
    }
    return ExitFile;
}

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
std::vector<std::string> foundJson(const pilot_finder::Result& result) {
    std::vector<std::string> objects;
    for (const pilot_finder::GameFolder& folder : result.folders) {
        for (const pilot_finder::FoundPilot& found : folder.pilots) {
            std::string json = "{";
            json +=
                cli_text::jsonPath("file", found.path) + ", " +
                cli_text::jsonPath("gameFolder", folder.path) + ", \"source\": " +
                cli_text::jsonUtf8(std::string(pilot_finder::sourceKey(folder.source))) + ", " +
                pilotJsonMembers(found.pilot) + ", " +
                (found.shadowedBy.empty() ? std::string("\"shadowedBy\": null")
                                          : cli_text::jsonPath("shadowedBy", found.shadowedBy)) +
                "}";
            objects.push_back(std::move(json));
        }
    }
    return objects;
}

int findPilots(const Command& command, std::ostream& out, std::ostream& err) {
    const pilot_finder::Environment environment = pilot_finder::Environment::ofThisProcess();
    const pilot_finder::Result result = pilot_finder::find(environment, command.files);
    if (command.json) {
        printJsonArray(foundJson(result), out);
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
    }
    for (const pilot_finder::Skipped& skipped : result.skipped) {
        // What could not be read in a folder the user named is said in any case.
        if (command.verbose || skipped.named) {
            err << "vandrel-pilot: skipped " << shown(skipped.place) << ": "
                << cli_text::printablePath(skipped.reason) << "\n";
        }
    }
    if (!any && !command.verbose) {
        err << "vandrel-pilot: no pilots found; searched:\n";
        for (const std::string& place : result.searched) err << "  " << shown(place) << "\n";
    }
    return 0;
}

}  // namespace

int run(const Command& command, std::ostream& out, std::ostream& err) {
    switch (command.kind) {
        case Kind::Help:
            out << (command.helpFor.empty() ? std::string(helpText) : commandHelp(command.helpFor));
            return 0;
        case Kind::Version:
            out << "vandrel-pilot " << VANDREL_VERSION << "\n";
            return 0;
        case Kind::Show:
            return show(command, out, err);
        case Kind::Check:
            return check(command, out, err);
        case Kind::Record:
            return record(command, out, err);
        case Kind::Set:
            return set(command, out, err);
        case Kind::Backups:
            return listBackups(command, out, err);
        case Kind::Restore:
            return restore(command, out, err);
        case Kind::Diff:
            return diff(command, out, err);
        case Kind::Find:
            return findPilots(command, out, err);
    }
    return ExitUsage;
}

}  // namespace cli
