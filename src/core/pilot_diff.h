// What differs between two pilot files, in the words that the editor and the command-line tool
// both use: each of the six attributes that differs, the missions whose status changes (as
// ranges), the fields of the game's service record that differ, the kills and assists of each
// place that differ, and how many other bytes differ.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pilot_io.h"
#include "pilot_record.h"

namespace pilot_diff {

// One attribute, with its values as text (UTF-8): "rank", "Commander", "Captain".
struct Change {
    std::string attribute;
    std::string before;
    std::string after;
    // Both values are counts or scores in decimal ("current mission", "total score"), not titles,
    // names or times.
    bool numbers = false;
};

// Missions first to last (1 to 73), whose status went from `before` to `after` ("completed",
// "skipped", "not flown", or "unknown status" for a value the game does not use).
struct MissionRange {
    int first = 0;
    int last = 0;
    std::string before;
    std::string after;
};

// One count of a tally that differs: `index` is the craft type's number, or the skill's place in
// pilot_layout::SkillTitles.
struct CountChange {
    int index = 0;
    std::int32_t before = 0;
    std::int32_t after = 0;

    bool operator==(const CountChange&) const = default;
};

// The kills or the assists of one place, where any of their counts differs: the totals (by craft
// type; the same when only their spread changed), and each count by craft type and by the
// enemy's skill that differs, in order.
struct TallyChange {
    pilot_record::Place place = pilot_record::Place::TourOfDuty;
    pilot_record::Kind kind = pilot_record::Kind::Kills;
    std::int64_t before = 0;
    std::int64_t after = 0;
    std::vector<CountChange> byCraft;
    std::vector<CountChange> bySkill;

    std::int64_t gained() const { return after - before; }
};

struct Difference {
    std::vector<Change> attributes;
    std::vector<MissionRange> missions;
    // "total score", "mission 12 best score": the service record, which no save writes.
    std::vector<Change> record;
    // In the order of pilot_record::Places, the kills before the assists of each.
    std::vector<TallyChange> tallies;
    std::size_t otherBytes = 0;

    bool empty() const {
        return attributes.empty() && missions.empty() && record.empty() && tallies.empty() &&
               otherBytes == 0;
    }
    // The change of one place's kills or assists, if any of their counts differs.
    const TallyChange* tally(pilot_record::Place place, pilot_record::Kind kind) const;
};

// Both must be a pilot file's content (pilot_io::NotAPilotFile otherwise).
Difference compare(const pilot_io::Bytes& before, const pilot_io::Bytes& after);

// "rank: Commander → Captain", "missions 5–39: completed → not flown", "total score: 67 559 →
// 70 000", "Tour of Duty kills: 275 → 280", "Tour of Duty kills of craft type 5: 120 → 125",
// "Tour of Duty kills of Ace enemies: 40 → 45", "1 204 other bytes": counts and scores grouped,
// as every number shown to a reader.
std::vector<std::string> lines(const Difference& difference);
// The lines joined by "; ", the bytes that no line names said for what they are: "rank: Commander
// → Captain, and 2 other bytes of the file that Vandrel does not show".
std::string summary(const Difference& difference);

enum class Tense { Asking, Done };

// What writing `after` over `before` takes from the pilot's progress, asked before a save:
// "Saving marks missions 5 to 7 and 10 to 39 as not flown, the 2 skipped ones among them, which
// then no longer count as skips used." (only the missions that were completed or skipped), or
// said once it is done: "Saved: missions 5 to 7 and 10 to 39 are now not flown, ..."; nothing
// when no mission becomes not flown. A mission not passed that becomes completed, the one before
// the new current mission, is named too: "..., and marks mission 9 completed so that the pilot is
// at mission 10." Skips that become completed (a skips reset) take no progress.
std::optional<std::string> lostProgress(const pilot_io::Bytes& before, const pilot_io::Bytes& after,
                                        Tense tense = Tense::Asking);

// A count as the comparison words it: 1204 as "1 204".
std::string grouped(std::uint64_t n);
// A number that may be negative, grouped alike: -1204 as "-1 204".
std::string groupedSigned(std::int64_t n);

// What a stored value is called when its table has no title for it: "Unknown", and where that
// word stands alone in place of a title, "Unknown (N)".
inline constexpr std::string_view UnknownTitle = "Unknown";
std::string unknownEntry(int value);

// A stored value as its title, or its unknown entry when its table has none; the name's bytes as
// text, with control characters as \xNN and a backslash as \\.
std::string rankText(int value);
std::string ratingText(int value);
std::string medalText(int value);
std::string nameText(const std::string& cp1252Bytes);

}  // namespace pilot_diff
