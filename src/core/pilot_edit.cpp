#include "pilot_edit.h"

#include <algorithm>
#include <stdexcept>

#include "pilot_layout.h"

namespace pilot_edit {

using namespace pilot_layout;
using pilot_io::ByteWrite;

namespace {

template <typename Table>
void requireEntry(int value, const Table& table, const char* what) {
    if (value < 0 || static_cast<std::size_t>(value) >= table.size()) {
        throw std::invalid_argument(std::string("No valid ") + what + " selected");
    }
}

bool has(const std::vector<Attribute>& list, Attribute a) {
    return std::find(list.begin(), list.end(), a) != list.end();
}

}  // namespace

Edit asLoaded(const pilot_io::Pilot& pilot) {
    return {pilot.name,  pilot.rank,           pilot.rating,
            pilot.medal, pilot.currentMission, !pilot.skippedMissions.empty()};
}

std::vector<Attribute> changed(const pilot_io::Pilot& loaded, const Edit& edit) {
    const Edit before = asLoaded(loaded);
    std::vector<Attribute> list;
    if (edit.name != before.name) list.push_back(Attribute::Name);
    if (edit.rank != before.rank) list.push_back(Attribute::Rank);
    if (edit.rating != before.rating) list.push_back(Attribute::Rating);
    if (edit.medal != before.medal) list.push_back(Attribute::Medal);
    if (edit.currentMission != before.currentMission || edit.keepSkips != before.keepSkips) {
        list.push_back(Attribute::Missions);
    }
    return list;
}

void validate(const pilot_io::Pilot& loaded, const Edit& edit) {
    const std::vector<Attribute> what = changed(loaded, edit);
    if (has(what, Attribute::Name) &&
        (edit.name.empty() || edit.name.size() > static_cast<std::size_t>(NameLength) ||
         edit.name.find('\0') != std::string::npos)) {
        throw std::invalid_argument("The name must have 1 to 12 characters");
    }
    if (has(what, Attribute::Rank)) requireEntry(edit.rank, RankTitles, "rank");
    if (has(what, Attribute::Rating)) requireEntry(edit.rating, RatingTitles, "rating");
    if (has(what, Attribute::Medal)) requireEntry(edit.medal, MedalTitles, "medal");
    if (has(what, Attribute::Missions)) {
        requireEntry(edit.currentMission - 1, MissionTitles, "current mission");
    }
}

std::vector<ByteWrite> missionWrites(int currentMission, bool keepSkips,
                                     const std::vector<int>& skipped) {
    std::vector<ByteWrite> writes;
    for (int n = 1; n <= MissionSlots; ++n) {
        std::uint8_t status = msNotCompleted;
        if (n < currentMission) {
            bool wasSkipped = std::find(skipped.begin(), skipped.end(), n) != skipped.end();
            status = keepSkips && wasSkipped ? msSkipped : msCompleted;
        }
        writes.push_back({missionStatusOffset(n), status});
    }
    return writes;
}

std::vector<ByteWrite> plan(const pilot_io::Pilot& loaded, const Edit& edit) {
    validate(loaded, edit);
    const std::vector<Attribute> what = changed(loaded, edit);
    std::vector<ByteWrite> writes;
    if (has(what, Attribute::Name)) {
        for (int i = 0; i < NameLength; ++i) {
            std::size_t at = static_cast<std::size_t>(i);
            auto byte = at < edit.name.size() ? static_cast<std::uint8_t>(edit.name[at]) : 0;
            writes.push_back({NameOffset + at, static_cast<std::uint8_t>(byte)});
        }
    }
    if (has(what, Attribute::Rank)) {
        writes.push_back({RankOffset, static_cast<std::uint8_t>(edit.rank)});
    }
    if (has(what, Attribute::Rating)) {
        writes.push_back({RatingOffset, static_cast<std::uint8_t>(edit.rating)});
    }
    if (has(what, Attribute::Medal)) {
        writes.push_back({MedalOffset, static_cast<std::uint8_t>(edit.medal)});
    }
    if (has(what, Attribute::Missions)) {
        auto missions = missionWrites(edit.currentMission, edit.keepSkips, loaded.skippedMissions);
        writes.insert(writes.end(), missions.begin(), missions.end());
    }
    return writes;
}

}  // namespace pilot_edit
