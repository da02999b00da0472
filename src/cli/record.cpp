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
#include "pilot_summary.h"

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

// "Novice 55, Officer 55, Veteran 55, Ace 55, Top Ace 55, Super Ace 0".
std::string skillsText(const pilot_record::SkillCounts& counts) {
    std::string text;
    for (std::size_t skill = 0; skill < counts.size(); ++skill) {
        text += (skill == 0 ? "" : ", ") + std::string(SkillTitles[skill]) + " " +
                groupedSigned(counts[skill]);
    }
    return text;
}

// "Tour of Duty kills: 275, assists: 84" for each place, and for a place with any count, its
// kills and assists by the enemy's skill.
void talliesText(const pilot_record::Record& r, std::ostream& out) {
    for (pilot_record::Place place : pilot_record::Places) {
        const pilot_record::PlaceRecord& scored = r.at(place);
        out << pilot_record::placeText(place) << " kills: " << groupedSigned(scored.kills.total())
            << ", assists: " << groupedSigned(scored.assists.total()) << "\n";
        bool any = false;
        for (pilot_record::Kind kind : pilot_record::Kinds) {
            const pilot_record::Tally& t = scored.of(kind);
            any = any || t.total() != 0 || t.bySkill != pilot_record::SkillCounts{};
        }
        if (!any) continue;
        for (pilot_record::Kind kind : pilot_record::Kinds) {
            out << "  " << pilot_record::kindText(kind)
                << " by skill: " << skillsText(scored.of(kind).bySkill) << "\n";
        }
    }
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
        << "total bonus: " << groupedSigned(r.totalBonus) << "\n";
    talliesText(r, out);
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

// The total by craft type, each skill's count, and the craft types with a count.
Json tallyJson(const pilot_record::Tally& t) {
    Json bySkill = Json::array();
    for (std::size_t skill = 0; skill < t.bySkill.size(); ++skill) {
        Json count = Json::object();
        count["skill"] = cli_text::jsonString(SkillTitles[skill]);
        count["count"] = t.bySkill[skill];
        bySkill.push_back(std::move(count));
    }
    Json json = Json::object();
    json["total"] = t.total();
    json["bySkill"] = std::move(bySkill);
    json["byCraftType"] = craftCountsJson(t.byCraft);
    return json;
}

Json placesJson(const pilot_record::Record& r) {
    Json json = Json::array();
    for (pilot_record::Place place : pilot_record::Places) {
        Json scored = Json::object();
        scored["place"] = cli_text::jsonUtf8(std::string(pilot_record::placeText(place)));
        scored["kills"] = tallyJson(r.at(place).kills);
        scored["assists"] = tallyJson(r.at(place).assists);
        json.push_back(std::move(scored));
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
    json["places"] = placesJson(r);
    json["battles"] = battlesJson(r);
    json["missions"] = missionsJson(r);
    return json;
}

// A header, then a row for each of the 73 missions of each pilot that can be read, led by its
// file as given and its name, and ended by its kills and assists in each place; the others are
// reported on `err`.
int recordCsv(const Command& command, std::ostream& out, std::ostream& err) {
    int status = 0;
    std::vector<std::string> header = {"file",  "name",      "number",          "title", "status",
                                       "flown", "bestScore", "bestTimeSeconds", "bonus"};
    header.insert(header.end(), pilot_summary::TallyColumns.begin(),
                  pilot_summary::TallyColumns.end());
    out << csv::record(header);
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
        const std::vector<std::string> tallies = pilot_summary::tallyCells(read.record);
        for (const pilot_record::Mission& m : read.record.missions) {
            std::vector<std::string> row = {shown(path),
                                            name,
                                            std::to_string(m.number),
                                            titleText(m.number),
                                            pilot_record::statusText(m.status),
                                            std::to_string(m.flown),
                                            std::to_string(m.bestScore),
                                            std::to_string(m.bestTimeSeconds),
                                            std::to_string(m.bonus)};
            row.insert(row.end(), tallies.begin(), tallies.end());
            out << csv::record(row);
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
