// The game's service record of a pilot: its scores, shots and losses, its kills and assists by
// craft type, and for each mission its status, how often it was flown, its best score and time
// and its bonus. Read only: the editor never writes it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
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

// A count for each craft type, indexed by the type's number.
using CraftCounts = std::array<std::int32_t, pilot_layout::CraftTypes>;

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
    CraftCounts kills{};
    CraftCounts assists{};
    std::array<Mission, pilot_layout::MissionSlots> missions{};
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

// The table of counts at `offset`: the kills, the assists or the copy of either.
CraftCounts craftCountsAt(const pilot_io::Bytes& content, std::uint64_t offset);
// The counts added up, wide enough for any 511 of them.
std::int64_t total(const CraftCounts& counts);

// "not flown", "completed", "skipped", or "unknown status".
std::string statusText(int status);
// 197 as "3:17", 7500 as "125:00"; a negative time as the number of seconds it holds.
std::string timeText(std::int64_t seconds);
// "4457 of 9172 hit, 48.6 %"; without the rate when nothing was fired.
std::string hitsText(std::int32_t hit, std::int32_t fired);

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
