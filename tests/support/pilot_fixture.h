// Pilot files that a test builds itself, in a temporary folder of its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

using Bytes = std::vector<std::uint8_t>;

// A file's content: `size` bytes, all zero or seeded noise.
Bytes zeroPilot(std::size_t size = 152076);
Bytes noisePilot(std::uint32_t seed, std::size_t size = 152076);

// Sets the name field: the bytes of `name`, then zeros up to 12 bytes.
void setName(Bytes& pilot, const std::string& name);
// Sets the status bytes of missions 1, 2, ... from `statuses`, and those after them to 0.
void setMissions(Bytes& pilot, const std::vector<std::uint8_t>& statuses);

// The pilot that most stories start from: noise from `seed`, named Keyan, with the rank, rating
// and medal given (the noise's where none is) and the statuses of missions 1, 2, ... (0 after).
struct Keyan {
    std::uint32_t seed = 0;
    std::optional<std::uint8_t> rank = std::nullopt, rating = std::nullopt, medal = std::nullopt;
    std::vector<std::uint8_t> missions = {};
};
Bytes keyan(const Keyan& pilot);

// Pilots shaped as the game leaves them: records whose totals add up (the Tour of Duty score is
// the sum of the best scores, the total score that plus the Azzameen and Simulator scores, the
// total bonus the sum of the bonuses, each place's kills and assists by craft type the same as
// by the enemy's skill), no more hits than shots.
struct Flight {
    int mission;
    std::int32_t flown = 1;
    std::int32_t status = 1;  // completed
    std::int32_t bestScore = 0;
    std::int32_t bestTime = 0;
    std::int32_t bonus = 0;
};
struct GamePilot {
    std::string name = "Tavi Rennek";
    std::uint8_t rank = 0, rating = 2, medal = 0;  // a new pilot: Recruit, Unrated, None
    std::vector<Flight> flights;
    std::int32_t azzameenScore = 0, simulatorScore = 0;
    std::int32_t lasersHit = 0, lasersFired = 0, warheadsHit = 0, warheadsFired = 0;
    std::int32_t craftLost = 0;
    // Each place's kills and assists by craft type, written into its tables (the Tour of Duty's
    // copy alike) and spread over the enemy's first five skills to the same sums, the sixth
    // left at zero.
    struct Scored {
        std::vector<std::pair<int, std::int32_t>> kills, assists;
    };
    Scored tourOfDuty, azzameen, simulator;
};
Bytes gamePilot(const GamePilot& pilot);
// Flights of missions first to last, each flown once and completed, with scores and times.
std::vector<Flight> flown(int first, int last);
// The campaign pilot at Battle 4: a Lieutenant, Marksman 2nd, Silver Scimitar, who flew and
// completed missions 4 to 7 and 10 to 30; 1 to 3 and 8 to 9 were never flown (holes). 275 Tour
// of Duty kills, 77 of them of craft type 1, and 84 assists; 9 kills and 2 assists in the combat
// simulator.
Bytes campaignPilot();
// The campaign pilot as one who played everywhere: an Azzameen score of 2 600, and 275, 26 and
// 50 kills and 84, 2 and 15 assists in the Tour of Duty, Azzameen and the combat simulator, the
// last craft type of the Azzameen and simulator tables among them.
GamePilot everyPlace();
// A pilot of an added campaign: missions 1 to 53 completed without a flight, 54 to 58 flown.
Bytes addedCampaignPilot();
// The little-endian 32-bit value at `offset`.
void set32(Bytes& pilot, std::size_t offset, std::int32_t value);

// A path as the file layer takes it: UTF-8, on every system.
std::string utf8(const std::filesystem::path& path);

Bytes readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const Bytes& bytes);

// The offsets a save may change: the name field, rank, rating, medal, the mission status bytes.
const std::set<std::size_t>& writableOffsets();
// The status bytes of missions 1 to 73.
std::vector<std::uint8_t> statuses(const Bytes& pilot);

// The offsets at which two contents differ.
std::vector<std::size_t> differences(const Bytes& a, const Bytes& b);

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // `name` in UTF-8, on every system.
    std::filesystem::path file(const std::string& name) const;
    // Writes a file into the folder and returns its path.
    std::filesystem::path write(const std::string& name, const Bytes& bytes) const;

  private:
    std::filesystem::path path_;
};

// Makes a file unwritable for as long as the object lives. Root on Linux ignores permission bits,
// so for root the file is made immutable instead; on Windows the file is made read-only.
class Unwritable {
  public:
    explicit Unwritable(std::filesystem::path path);
    ~Unwritable();
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;

  private:
    void setImmutable(bool on) const;
    std::filesystem::path path_;
    bool immutable_;
};

}  // namespace fixture
