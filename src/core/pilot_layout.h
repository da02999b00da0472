// Where a pilot's editable attributes lie in an X-Wing Alliance pilot file (.plt), how wide they
// are, and what their values mean. The reader and the writer both follow this one description.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace pilot_layout {

// A file is a pilot file if and only if it has exactly this size; there is no signature.
inline constexpr std::uint64_t PilotFileSize = 152076;

inline constexpr std::uint64_t NameOffset = 0;
inline constexpr int NameLength = 12;
inline constexpr std::uint64_t MissionTableOffset = 44302;
inline constexpr std::uint64_t MissionRecordSize = 48;
inline constexpr int MissionSlots = 73;
inline constexpr std::uint64_t RatingOffset = 69278;
inline constexpr std::uint64_t RankOffset = 69282;
inline constexpr std::uint64_t MedalOffset = 69286;

// Mission status, the first byte of each mission record.
inline constexpr std::uint8_t msNotCompleted = 0;
inline constexpr std::uint8_t msCompleted = 1;
inline constexpr std::uint8_t msSkipped = 2;

// Offset of the status byte of mission n, counted from 1.
constexpr std::uint64_t missionStatusOffset(int n) {
    return MissionTableOffset + MissionRecordSize * static_cast<std::uint64_t>(n - 1);
}

// The game's service record, read only: little-endian 32-bit integers. Each mission's 48-byte
// record holds the mission's status at 0x14 (0, 1 or 2), of which the editor reads and writes
// the first byte.
inline constexpr std::uint64_t MissionRecordOffset = 44282;
inline constexpr std::uint64_t RecordFlown = 0x04;
inline constexpr std::uint64_t RecordStatus = 0x14;
inline constexpr std::uint64_t RecordBestScore = 0x1C;
inline constexpr std::uint64_t RecordBestTime = 0x20;  // seconds
inline constexpr std::uint64_t RecordBonus = 0x2C;
static_assert(MissionRecordOffset + RecordStatus == MissionTableOffset);

constexpr std::uint64_t missionRecordOffset(int n) {
    return MissionRecordOffset + MissionRecordSize * static_cast<std::uint64_t>(n - 1);
}

inline constexpr std::uint64_t TotalScoreOffset = 0x0E;
inline constexpr std::uint64_t TourOfDutyScoreOffset = 0x9E;
inline constexpr std::uint64_t AzzameenScoreOffset = 0xA2;
inline constexpr std::uint64_t SimulatorScoreOffset = 0xA6;
inline constexpr std::uint64_t LasersHitOffset = 0x4D36;
inline constexpr std::uint64_t LasersFiredOffset = 0x4D42;
inline constexpr std::uint64_t WarheadsHitOffset = 0x4D4E;
inline constexpr std::uint64_t WarheadsFiredOffset = 0x4D5A;
inline constexpr std::uint64_t CraftLostOffset = 0x4D66;
inline constexpr std::uint64_t TotalBonusOffset = 0x1144E;

// Kills and assists where they were scored: a 32-bit count for each craft type (the type's
// number is its index; the craft's names are the install's, not the pilot's), a table for each
// of the three places, each running up to the next. The assists lie 0x1800 after the kills, as
// the same three tables: the simulator's assists run as far as its kills. The file's second half
// holds a copy of the Tour of Duty's two tables.
inline constexpr std::uint64_t TourOfDutyKillsOffset = 0xD2;
inline constexpr std::uint64_t AzzameenKillsOffset = 0x8CE;
inline constexpr std::uint64_t SimulatorKillsOffset = 0x10D2;
inline constexpr std::uint64_t TourOfDutyAssistsOffset = 0x18D2;
inline constexpr std::uint64_t AzzameenAssistsOffset = 0x20CE;
inline constexpr std::uint64_t SimulatorAssistsOffset = 0x28D2;
inline constexpr std::uint64_t AssistsAfterKills = TourOfDutyAssistsOffset - TourOfDutyKillsOffset;
inline constexpr int TourOfDutyCraftTypes = (AzzameenKillsOffset - TourOfDutyKillsOffset) / 4;
inline constexpr int AzzameenCraftTypes = (SimulatorKillsOffset - AzzameenKillsOffset) / 4;
inline constexpr int SimulatorCraftTypes = (TourOfDutyAssistsOffset - SimulatorKillsOffset) / 4;
static_assert(TourOfDutyCraftTypes == 511 && AzzameenCraftTypes == 513 &&
              SimulatorCraftTypes == 512);
static_assert(AzzameenAssistsOffset == AzzameenKillsOffset + AssistsAfterKills &&
              SimulatorAssistsOffset == SimulatorKillsOffset + AssistsAfterKills);
inline constexpr std::uint64_t TourOfDutyKillsCopyOffset = 0x1148A;
inline constexpr std::uint64_t TourOfDutyAssistsCopyOffset = 0x12C8A;
static_assert(TourOfDutyAssistsCopyOffset + 4ULL * TourOfDutyCraftTypes <= PilotFileSize);

// The same six counted by the enemy's skill, six 32-bit counts each, in the order kills of the
// Tour of Duty, Azzameen and the simulator, then their assists alike. The game's missions give
// their craft six skills; the sixth's craft cannot be destroyed, and its count stays zero.
inline constexpr int Skills = 6;
inline constexpr std::uint64_t SkillTablesOffset = 0x4C52;
inline constexpr std::uint64_t SkillTableSize = 4ULL * Skills;
static_assert(SimulatorAssistsOffset + 4ULL * SimulatorCraftTypes <= SkillTablesOffset);
static_assert(SkillTablesOffset + 6 * SkillTableSize <= LasersHitOffset);

// In each table the position of a text is the byte value stored for it.
inline constexpr std::array<std::string_view, 9> RankTitles = {
    "Recruit", "Flight Cadet",  "Flight Officer", "Lieutenant JG", "Lieutenant",
    "Captain", "Lt. Commander", "Commander",      "General",
};

inline constexpr std::array<std::string_view, 32> RatingTitles = {
    "Target Drone",    "Ground Crew",     "Unrated",         "Certified",       "Marksman 4th",
    "Marksman 3rd",    "Marksman 2nd",    "Marksman 1st",    "Expert 4th",      "Expert 3rd",
    "Expert 2nd",      "Expert 1st",      "Ace 4th",         "Ace 3rd",         "Ace 2nd",
    "Ace 1st",         "Top Ace 4th",     "Top Ace 3rd",     "Top Ace 2nd",     "Top Ace 1st",
    "Jedi 4th",        "Jedi 3rd",        "Jedi 2nd",        "Jedi 1st",        "Jedi Master",
    "Reserved Rating", "Reserved Rating", "Reserved Rating", "Reserved Rating", "Reserved Rating",
    "Reserved Rating", "Reserved Rating",
};

inline constexpr std::array<std::string_view, 7> MedalTitles = {
    "None",
    "Kalidor Crescent",
    "Kalidor Crescent: Bronze Cluster",
    "Kalidor Crescent: Silver Talon",
    "Kalidor Crescent: Silver Scimitar",
    "Kalidor Crescent: Golden Wings",
    "Kalidor Crescent: Diamond Eyes",
};

// The enemy's skills, in the order of their counts, named as the game's missions name their
// craft's skills: the order and the sixth count that stays zero fit them, though nothing in the
// file names them.
inline constexpr std::array<std::string_view, Skills> SkillTitles = {
    "Novice", "Officer", "Veteran", "Ace", "Top Ace", "Super Ace",
};

// Entry i is the title of mission i + 1. Three titles end in a space that belongs to them.
inline constexpr std::array<std::string_view, MissionSlots> MissionTitles = {
    "[Prologue] Aeron's Lesson: Transport Operations",
    "[Prologue] Emon's Lesson: Weapons",
    "[Prologue] Aeron's Error: Data Recovery",
    "[Prologue] Sticking it to the Viraxos: Covert Delivery",
    "[Prologue] Black Market Bacta: Cargo Transfer",
    "[Prologue] Rebel Rendezvous: Aid to the Alliance",
    "[Prologue] Nowhere To Go?: Escape Imperial Attack",
    "[Joining] Deep Space Strike Evaluation",
    "[Joining] Starfighter Superiority Evaluation",
    "[Battle 1] Convoy Attack",
    "[Battle 1] Rescue Uncle Antan",
    "[Battle 1] Reconnaissance of Imperial Task Force",
    "[Battle 1] Rescue Echo Base Prisoners",
    "[Battle 1] Recover Imperial Probe",
    "[Battle 1] Stop Resupply of ISD Corrupter",
    "[Battle 1] Destroy Imperial Sensor Net",
    "[Battle 2] Flight Staff Transfer",
    "[Battle 2] Ensnare Imperial Prototypes",
    "[Battle 2] Kill K'Armyn Viraxo ",
    "[Battle 2] Raid Production Facility",
    "[Battle 2] Defend CRS Liberty",
    "[Battle 2] Destroy Imperial Research Facility ",
    "[Battle 3] Liberate Slave Convoy",
    "[Battle 3] Supply Rebels with Warheads",
    "[Battle 3] Recon Imperial Research Facility",
    "[Battle 3] Investigate Imperial Communications Array",
    "[Battle 3] Plant Listening Device",
    "[Battle 3] Rendezvous with Defector",
    "[Battle 3] Scramble!",
    "[Battle 4] Shipment to Mining Colony",
    "[Battle 4] Reconnaissance of Imperial Convoy",
    "[Battle 4] Mining Colony Under Siege: Rescue Aeron",
    "[Battle 4] Capture the Freighter Suprosa",
    "[Battle 4] Abandon Rebel Base at Kothlis",
    "[Battle 4] Protect Imperial Computer",
    "[Battle 5] Protect Alliance-Smuggler Meeting",
    "[Battle 5] Attack Imperial Convoy",
    "[Battle 5] Break Emon Out of Brig",
    "[Battle 5] Protect Smuggler Retreat",
    "[Battle 5] Rescue Smugglers",
    "[Battle 5] Recover Family Data Core ",
    "[Battle 5] Attack Pirate Base",
    "[Battle 6] Meet with Bothan Delegation",
    "[Battle 6] Locate Mercenary Base",
    "[Battle 6] Raid Mercenary Base",
    "[Battle 6] Rescue Bothan Spies",
    "[Battle 6] Steal Imperial Shuttle",
    "[Battle 6] Escort Rebel Fleet",
    "[Battle 6] Family Reunion",
    "[Battle 7] Battle of Endor",
    "[Battle 7] Phase 2: That Thing's Operational!",
    "[Battle 7] Phase 3: The Shield Is Down!",
    "[Battle 7] Phase 4: Death Star Tunnel Run",
    "[Reserved 1]",
    "[Reserved 2]",
    "[Reserved 3]",
    "[Reserved 4]",
    "[Reserved 5]",
    "[Reserved 6]",
    "[Reserved 7]",
    "[Reserved 8]",
    "[Reserved 9]",
    "[Reserved 10]",
    "[Reserved 11]",
    "[Reserved 12]",
    "[Reserved 13]",
    "[Reserved 14]",
    "[Reserved 15]",
    "[Reserved 16]",
    "[Reserved 17]",
    "[Reserved 18]",
    "[Reserved 19]",
    "[Reserved 20]",
};

}  // namespace pilot_layout
