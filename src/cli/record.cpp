// record: the service record the game keeps, as text, JSON, or a CSV row for each mission of
// each pilot.
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "csv.h"
#include "output.h"
#include "pilot_layout.h"
#include "pilot_record.h"

namespace cli {

using namespace pilot_layout;
using pilot_diff::groupedSigned;

namespace {

// The name beside the record: the record itself holds none.
struct Read {
    std::string name;  // Windows-1252
    pilot_record::Record record;
};

Read readRecord(const std::string& path) {
    const pilot_io::Bytes content = readPilot(path);
    return {pilot_io::parse(content).name, pilot_record::read(content)};
}

std::string titleText(int mission) {
    return cli_text::printable(MissionTitles[static_cast<std::size_t>(mission - 1)]);
}

// "4 457 of 9 172 hit, 48.6 %"; without the rate when nothing was fired.
std::string hitsText(std::int32_t hit, std::int32_t fired) {
    std::string text = groupedSigned(hit) + " of " + groupedSigned(fired) + " hit";
    if (fired > 0) {
        char rate[32];
        std::snprintf(rate, sizeof rate, ", %.1f %%", 100.0 * hit / fired);
        text += rate;
    }
    return text;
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
            << groupedSigned(b.score) << ", time " << pilot_record::timeText(b.timeSeconds)
            << ", bonus " << groupedSigned(b.bonus);
    }
    out << (any ? "\n" : " none\n");
}

void recordText(const std::string& path, const Read& read, std::ostream& out) {
    const pilot_record::Record& r = read.record;
    out << "file: " << shown(path) << "\n"
        << "total score: " << groupedSigned(r.totalScore) << "\n"
        << "Tour of Duty score: " << groupedSigned(r.tourOfDutyScore) << "\n"
        << "Azzameen score: " << groupedSigned(r.azzameenScore) << "\n"
        << "Simulator score: " << groupedSigned(r.simulatorScore) << "\n"
        << "lasers: " << hitsText(r.lasersHit, r.lasersFired) << "\n"
        << "warheads: " << hitsText(r.warheadsHit, r.warheadsFired) << "\n"
        << "craft lost: " << groupedSigned(r.craftLost) << "\n"
        << "total bonus: " << groupedSigned(r.totalBonus) << "\n"
        << "kills: " << groupedSigned(pilot_record::total(r.kills))
        << ", assists: " << groupedSigned(pilot_record::total(r.assists)) << "\n";
    battlesText(r, out);
    out << "missions flown or completed:";
    bool any = false;
    for (const pilot_record::Mission& m : r.missions) {
        if (!m.played()) continue;
        any = true;
        out << "\n  " << missionText(m.number) << ": " << pilot_record::statusText(m.status)
            << ", flown " << groupedSigned(m.flown) << ", best score " << groupedSigned(m.bestScore)
            << ", best time " << pilot_record::timeText(m.bestTimeSeconds) << ", bonus "
            << groupedSigned(m.bonus);
    }
    out << (any ? "\n" : " none\n");
}

// [{"craftType": 1, "count": 77}, ...]: the types with a count, since their names are the
// install's.
Json craftCountsJson(const pilot_record::CraftCounts& counts) {
    Json json = Json::array();
    for (std::size_t type = 0; type < counts.size(); ++type) {
        if (counts[type] == 0) continue;
        Json count = Json::object();
        count["craftType"] = type;
        count["count"] = counts[type];
        json.push_back(std::move(count));
    }
    return json;
}

Json battlesJson(const pilot_record::Record& r) {
    Json json = Json::array();
    for (const pilot_record::Battle& b : pilot_record::battles(r)) {
        if (!b.played) continue;
        Json battle = Json::object();
        battle["stage"] = cli_text::jsonUtf8(b.stage);
        battle["passed"] = b.passed;
        battle["missions"] = b.missions;
        battle["score"] = b.score;
        battle["timeSeconds"] = b.timeSeconds;
        battle["bonus"] = b.bonus;
        json.push_back(std::move(battle));
    }
    return json;
}

Json missionsJson(const pilot_record::Record& r) {
    Json json = Json::array();
    for (const pilot_record::Mission& m : r.missions) {
        if (!m.played()) continue;
        Json mission = Json::object();
        mission["number"] = m.number;
        mission["title"] =
            cli_text::jsonString(MissionTitles[static_cast<std::size_t>(m.number - 1)]);
        mission["status"] = cli_text::jsonUtf8(pilot_record::statusText(m.status));
        mission["flown"] = m.flown;
        mission["bestScore"] = m.bestScore;
        mission["bestTimeSeconds"] = m.bestTimeSeconds;
        mission["bonus"] = m.bonus;
        json.push_back(std::move(mission));
    }
    return json;
}

Json recordJson(const std::string& path, const Read& read) {
    const pilot_record::Record& r = read.record;
    Json json = Json::object();
    cli_text::addPath(json, "file", path);
    json["name"] = cli_text::jsonString(read.name);
    json["totalScore"] = r.totalScore;
    json["tourOfDutyScore"] = r.tourOfDutyScore;
    json["azzameenScore"] = r.azzameenScore;
    json["simulatorScore"] = r.simulatorScore;
    json["lasersHit"] = r.lasersHit;
    json["lasersFired"] = r.lasersFired;
    json["warheadsHit"] = r.warheadsHit;
    json["warheadsFired"] = r.warheadsFired;
    json["craftLost"] = r.craftLost;
    json["totalBonus"] = r.totalBonus;
    json["killsTotal"] = pilot_record::total(r.kills);
    json["assistsTotal"] = pilot_record::total(r.assists);
    json["kills"] = craftCountsJson(r.kills);
    json["assists"] = craftCountsJson(r.assists);
    json["battles"] = battlesJson(r);
    json["missions"] = missionsJson(r);
    return json;
}

// A header, then a row for each of the 73 missions of each pilot that can be read, led by its
// file as given and its name; the others are reported on `err`.
int recordCsv(const Command& command, std::ostream& out, std::ostream& err) {
    int status = 0;
    out << csv::record({"file", "name", "number", "title", "status", "flown", "bestScore",
                        "bestTimeSeconds", "bonus"});
    for (const std::string& path : command.files) {
        Read read;
        try {
            read = readRecord(path);
        } catch (const std::exception& e) {
            err << "vandrel-pilot: " << readFailure(path, e) << "\n";
            status = ExitFile;
            continue;
        }
        const std::string name = pilot_diff::nameText(read.name);
        for (const pilot_record::Mission& m : read.record.missions) {
            out << csv::record({shown(path), name, std::to_string(m.number), titleText(m.number),
                                pilot_record::statusText(m.status), std::to_string(m.flown),
                                std::to_string(m.bestScore), std::to_string(m.bestTimeSeconds),
                                std::to_string(m.bonus)});
        }
    }
    return status;
}

}  // namespace

int record(const Command& command, std::ostream& out, std::ostream& err) {
    if (command.csv) return recordCsv(command, out, err);
    return eachFile(command, out, err, readRecord, recordText, recordJson);
}

namespace {

constexpr Option RecordOptions[] = {{"--json"}, {"--csv"}};

Command readRecord(const Words& words) {
    Command command;
    jsonOrCsv(words, command, "record");
    if (words.operands.empty()) throw UsageError("record needs at least one FILE");
    command.files = words.operands;
    return command;
}

}  // namespace

extern const CommandEntry RecordCommand = {
    "record",
    "the service record: scores, shots, kills, battles and missions",
    RecordOptions,
    "[--json | --csv] FILE...",
    "the service record: scores, shots, craft lost, bonus, kills,\n"
    "the campaign by battle, and each mission flown or completed;\n"
    "--csv: a row for each of the 73 missions of each pilot\n",
    readRecord,
    record,
};

}  // namespace cli
