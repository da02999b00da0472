#include "pilot_record.h"

#include <cstdio>
#include <numeric>
#include <stdexcept>
#include <string_view>

namespace pilot_record {

using namespace pilot_layout;

std::int32_t int32At(const pilot_io::Bytes& content, std::uint64_t offset) {
    if (offset > content.size() || content.size() - offset < 4) {
        throw std::out_of_range("a record field lies beyond the end of the file");
    }
    const std::uint8_t* at = content.data() + offset;
    const std::uint32_t value =
        static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
        static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
    return static_cast<std::int32_t>(value);
}

Record read(const pilot_io::Bytes& content) {
    if (content.size() != PilotFileSize) throw pilot_io::NotAPilotFile(content.size());
    Record r;
    r.totalScore = int32At(content, TotalScoreOffset);
    r.tourOfDutyScore = int32At(content, TourOfDutyScoreOffset);
    r.azzameenScore = int32At(content, AzzameenScoreOffset);
    r.simulatorScore = int32At(content, SimulatorScoreOffset);
    r.lasersHit = int32At(content, LasersHitOffset);
    r.lasersFired = int32At(content, LasersFiredOffset);
    r.warheadsHit = int32At(content, WarheadsHitOffset);
    r.warheadsFired = int32At(content, WarheadsFiredOffset);
    r.craftLost = int32At(content, CraftLostOffset);
    r.totalBonus = int32At(content, TotalBonusOffset);
    r.kills = craftCountsAt(content, KillsOffset);
    r.assists = craftCountsAt(content, AssistsOffset);
    for (int n = 1; n <= MissionSlots; ++n) {
        const std::uint64_t at = missionRecordOffset(n);
        Mission& m = r.missions[static_cast<std::size_t>(n - 1)];
        m.number = n;
        m.status = content[missionStatusOffset(n)];
        m.flown = int32At(content, at + RecordFlown);
        m.bestScore = int32At(content, at + RecordBestScore);
        m.bestTimeSeconds = int32At(content, at + RecordBestTime);
        m.bonus = int32At(content, at + RecordBonus);
    }
    return r;
}

CraftCounts craftCountsAt(const pilot_io::Bytes& content, std::uint64_t offset) {
    CraftCounts counts{};
    for (std::size_t type = 0; type < counts.size(); ++type) {
        counts[type] = int32At(content, offset + 4 * type);
    }
    return counts;
}

std::int64_t total(const CraftCounts& counts) {
    return std::accumulate(counts.begin(), counts.end(), std::int64_t{0});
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

std::string hitsText(std::int32_t hit, std::int32_t fired) {
    std::string text = std::to_string(hit) + " of " + std::to_string(fired) + " hit";
    if (fired > 0) {
        char rate[32];
        std::snprintf(rate, sizeof rate, ", %.1f %%", 100.0 * hit / fired);
        text += rate;
    }
    return text;
}

const std::vector<Field>& pilotFields() {
    static const std::vector<Field> fields = {
        {"total score", TotalScoreOffset},       {"Tour of Duty score", TourOfDutyScoreOffset},
        {"Azzameen score", AzzameenScoreOffset}, {"Simulator score", SimulatorScoreOffset},
        {"laser hits", LasersHitOffset},         {"lasers fired", LasersFiredOffset},
        {"warhead hits", WarheadsHitOffset},     {"warheads fired", WarheadsFiredOffset},
        {"craft lost", CraftLostOffset},         {"total bonus", TotalBonusOffset},
    };
    return fields;
}

}  // namespace pilot_record
