// The game's service record of a pilot: its scores, shots and losses, its kills and assists in
// each place they were scored (by craft type and by the enemy's skill), and for each mission its
// status, how often it was flown, its best score and time and its bonus. Read only: the editor
// never writes it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pilot_io.h"
#include "pilot_layout.h"

namespace pilot_record {

struct Mission {
    int number = 0;  // 1 to 73
    int status = 0;  // the status byte: 0, 1, 2, or a value the game does not use
    std::int32_t flown = 0;
    std::int32_t bestScore = 0;
    std::int32_t bestTimeSeconds = 0;
    std::int32_t bonus = 0;

    // Flown, or passed in another way (completed without a flight, skipped): worth a line.
    bool played() const { return flown != 0 || status != 0; }
};

// Where kills and assists were scored, in the order the file keeps them.
enum class Place { TourOfDuty, Azzameen, Simulator };
inline constexpr std::array<Place, 3> Places = {Place::TourOfDuty, Place::Azzameen,
                                                Place::Simulator};
enum class Kind { Kills, Assists };
inline constexpr std::array<Kind, 2> Kinds = {Kind::Kills, Kind::Assists};

// "Tour of Duty", "Azzameen", "Combat simulator".
std::string_view placeText(Place place);
// "kills", "assists".
std::string_view kindText(Kind kind);

// A count for each craft type, indexed by the type's number; each place's table has a length of
// its own.
using CraftCounts = std::vector<std::int32_t>;
// A count for each of the enemy's skills, in the order of pilot_layout::SkillTitles.
using SkillCounts = std::array<std::int32_t, pilot_layout::Skills>;

// The kills, or the assists, of one place, as the game counts them twice. In a pilot the game
// left, the two add up to the same.
struct Tally {
    CraftCounts byCraft;
    SkillCounts bySkill{};

    std::int64_t total() const;  // by craft type
    std::int64_t totalBySkill() const;
};

struct PlaceRecord {
    Tally kills;
    Tally assists;

    const Tally& of(Kind kind) const { return kind == Kind::Kills ? kills : assists; }
};

// Where one place's kills or assists lie in the file.
struct Tables {
    std::uint64_t byCraftOffset;
    int craftTypes;
    std::uint64_t bySkillOffset;
};
Tables tablesOf(Place place, Kind kind);

struct Record {
    std::int32_t totalScore = 0;
    std::int32_t tourOfDutyScore = 0;
    std::int32_t azzameenScore = 0;
    std::int32_t simulatorScore = 0;
    std::int32_t lasersHit = 0;
    std::int32_t lasersFired = 0;
    std::int32_t warheadsHit = 0;
    std::int32_t warheadsFired = 0;
    std::int32_t craftLost = 0;
    std::int32_t totalBonus = 0;
    std::array<PlaceRecord, Places.size()> places{};
    std::array<Mission, pilot_layout::MissionSlots> missions{};

    const PlaceRecord& at(Place place) const { return places[static_cast<std::size_t>(place)]; }
};

// A pilot file's record; pilot_io::NotAPilotFile for content of another size.
Record read(const pilot_io::Bytes& content);

// The missions of one stage of the campaign, the one their titles name: "[Prologue]",
// "[Joining]", "[Battle 1]" to "[Battle 7]", and "Added missions" for the slots that an added
// campaign fills ("[Reserved 1]" on).
struct Battle {
    std::string stage;
    int missions = 0;
    int passed = 0;                // completed or skipped
    bool played = false;           // a mission in it flown or passed
    std::int64_t score = 0;        // the best scores' sum
    std::int64_t timeSeconds = 0;  // the best times' sum
    std::int64_t bonus = 0;
};

// Every stage, in the campaign's order.
std::vector<Battle> battles(const Record& record);

// The `types` counts at `offset`: a place's kills or assists, or the copy of the Tour of Duty's.
CraftCounts craftCountsAt(const pilot_io::Bytes& content, std::uint64_t offset, int types);

// "not flown", "completed", "skipped", or "unknown status".
std::string statusText(int status);
// 197 as "3:17", 7500 as "125:00"; a negative time as the number of seconds it holds.
std::string timeText(std::int64_t seconds);

// One field of the record: its name in the comparison's words, its offset, and where a Record
// holds it.
struct Field {
    const char* name;
    std::uint64_t offset;
    std::int32_t Record::*value;
};
// The pilot's own fields, in the order they are shown.
const std::vector<Field>& pilotFields();

}  // namespace pilot_record
