#include "pilot_record.h"

#include <cstdio>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <string_view>

namespace pilot_record {

using namespace pilot_layout;

namespace {

// The little-endian 32-bit integer in the four bytes at `at`.
std::int32_t load(const std::uint8_t* at) {
    const std::uint32_t value =
        static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
        static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
    return static_cast<std::int32_t>(value);
}

}  // namespace

Record read(const pilot_io::Bytes& content) {
    if (content.size() != PilotFileSize) throw pilot_io::NotAPilotFile(content.size());
    // Every field lies within a pilot file's size: read without a check of each.
    const std::uint8_t* bytes = content.data();
    Record r;
    for (const Field& f : pilotFields()) r.*f.value = load(bytes + f.offset);
    for (Place place : Places) {
        PlaceRecord& scored = r.places[static_cast<std::size_t>(place)];
        for (Kind kind : Kinds) {
            const Tables at = tablesOf(place, kind);
            Tally& tally = kind == Kind::Kills ? scored.kills : scored.assists;
            tally.byCraft = craftCountsAt(content, at.byCraftOffset, at.craftTypes);
            for (std::size_t skill = 0; skill < tally.bySkill.size(); ++skill)
                tally.bySkill[skill] = load(bytes + at.bySkillOffset + 4 * skill);
        }
    }
    for (int n = 1; n <= MissionSlots; ++n) {
        // Each mission's record copied out whole, its fields then at fixed places: far fewer
        // checks where every pointer step is checked (a sanitizer's build).
        std::array<std::uint8_t, MissionRecordSize> record;
        std::memcpy(record.data(), bytes + missionRecordOffset(n), record.size());
        Mission& m = r.missions[static_cast<std::size_t>(n - 1)];
        m.number = n;
        m.status = record[RecordStatus];
        m.flown = load(record.data() + RecordFlown);
        m.bestScore = load(record.data() + RecordBestScore);
        m.bestTimeSeconds = load(record.data() + RecordBestTime);
        m.bonus = load(record.data() + RecordBonus);
    }
    return r;
}

CraftCounts craftCountsAt(const pilot_io::Bytes& content, std::uint64_t offset, int types) {
    if (content.size() != PilotFileSize) throw pilot_io::NotAPilotFile(content.size());
    CraftCounts counts(static_cast<std::size_t>(types));
    for (std::size_t type = 0; type < counts.size(); ++type) {
        counts[type] = load(content.data() + offset + 4 * type);
    }
    return counts;
}

std::string_view placeText(Place place) {
    switch (place) {
        case Place::TourOfDuty:
            return "Tour of Duty";
        case Place::Azzameen:
            return "Azzameen";
        case Place::Simulator:
            break;
    }
    return "Combat simulator";
}

std::string_view kindText(Kind kind) { return kind == Kind::Kills ? "kills" : "assists"; }

Tables tablesOf(Place place, Kind kind) {
    static constexpr std::uint64_t killsAt[] = {TourOfDutyKillsOffset, AzzameenKillsOffset,
                                                SimulatorKillsOffset};
    static constexpr int types[] = {TourOfDutyCraftTypes, AzzameenCraftTypes, SimulatorCraftTypes};
    const auto index = static_cast<std::size_t>(place);
    const bool assists = kind == Kind::Assists;
    // The skill tables: the three places' kills, then their assists.
    return {killsAt[index] + (assists ? AssistsAfterKills : 0), types[index],
            SkillTablesOffset + SkillTableSize * (index + (assists ? Places.size() : 0))};
}

std::int64_t Tally::total() const {
    return std::accumulate(byCraft.begin(), byCraft.end(), std::int64_t{0});
}

std::int64_t Tally::totalBySkill() const {
    return std::accumulate(bySkill.begin(), bySkill.end(), std::int64_t{0});
}

namespace {

// The stage that a mission's title begins with.
std::string stageOf(int number) {
    const std::string_view title = MissionTitles[static_cast<std::size_t>(number - 1)];
    if (title.rfind("[Reserved", 0) == 0) return "Added missions";
    return std::string(title.substr(0, title.find(']') + 1));
}

}  // namespace

std::vector<Battle> battles(const Record& record) {
    std::vector<Battle> list;
    for (const Mission& m : record.missions) {
        const std::string stage = stageOf(m.number);
        if (list.empty() || list.back().stage != stage) list.push_back({stage});
        Battle& b = list.back();
        ++b.missions;
        if (m.status == msCompleted || m.status == msSkipped) ++b.passed;
        b.played = b.played || m.played();
        b.score += m.bestScore;
        b.timeSeconds += m.bestTimeSeconds;
        b.bonus += m.bonus;
    }
    return list;
}

std::string statusText(int status) {
    switch (status) {
        case msNotCompleted:
            return "not flown";
        case msCompleted:
            return "completed";
        case msSkipped:
            return "skipped";
        default:
            // The game treats it as not flown.
            return "unknown status";
    }
}

std::string timeText(std::int64_t seconds) {
    if (seconds < 0) return std::to_string(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

const std::vector<Field>& pilotFields() {
    static const std::vector<Field> fields = {
        {"total score", TotalScoreOffset, &Record::totalScore},
        {"Tour of Duty score", TourOfDutyScoreOffset, &Record::tourOfDutyScore},
        {"Azzameen score", AzzameenScoreOffset, &Record::azzameenScore},
        {"Simulator score", SimulatorScoreOffset, &Record::simulatorScore},
        {"laser hits", LasersHitOffset, &Record::lasersHit},
        {"lasers fired", LasersFiredOffset, &Record::lasersFired},
        {"warhead hits", WarheadsHitOffset, &Record::warheadsHit},
        {"warheads fired", WarheadsFiredOffset, &Record::warheadsFired},
        {"craft lost", CraftLostOffset, &Record::craftLost},
        {"total bonus", TotalBonusOffset, &Record::totalBonus},
    };
    return fields;
}

}  // namespace pilot_record
