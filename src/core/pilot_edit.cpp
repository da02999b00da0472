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

bool isBlankName(std::string_view name) {
    // 0xA0 is Windows-1252's no-break space.
    return name.find_first_not_of(" \xA0") == std::string_view::npos;
}

void validate(const pilot_io::Pilot& loaded, const Edit& edit) {
    const std::vector<Attribute> what = changed(loaded, edit);
    if (has(what, Attribute::Name) &&
        (isBlankName(edit.name) || edit.name.size() > static_cast<std::size_t>(NameLength) ||
         edit.name.find('\0') != std::string::npos)) {
        throw std::invalid_argument("The name must have 1 to 12 characters, not only spaces");
    }
    if (has(what, Attribute::Rank)) requireEntry(edit.rank, RankTitles, "rank");
    if (has(what, Attribute::Rating)) requireEntry(edit.rating, RatingTitles, "rating");
    if (has(what, Attribute::Medal)) requireEntry(edit.medal, MedalTitles, "medal");
    if (has(what, Attribute::Missions)) {
        requireEntry(edit.currentMission - 1, MissionTitles, "current mission");
    }
}

namespace {

// The statuses of 1 to 73 that the edit's current mission and skips give `basis`.
std::vector<std::uint8_t> missionStatuses(const pilot_io::Pilot& loaded, const Edit& edit,
                                          const pilot_io::Bytes& basis) {
    const pilot_io::Pilot now = pilot_io::parse(basis);
    std::vector<std::uint8_t> status(MissionSlots + 1);
    for (int n = 1; n <= MissionSlots; ++n) status[n] = basis[missionStatusOffset(n)];
    const bool moved = edit.currentMission != loaded.currentMission;
    const bool skipsChanged = edit.keepSkips != asLoaded(loaded).keepSkips;
    const int current = moved ? edit.currentMission : now.currentMission;
    if (current > now.currentMission) {
        for (int n = now.currentMission; n < current; ++n) status[n] = msCompleted;
    } else if (current < now.currentMission) {
        for (int n = current; n <= MissionSlots; ++n) status[n] = msNotCompleted;
        // Back onto a hole: the mission before the chosen one must count as passed, or the file
        // would read as an earlier current mission than the one the player chose.
        const std::uint8_t before = current > 1 ? status[current - 1] : msCompleted;
        if (before != msCompleted && before != msSkipped) status[current - 1] = msCompleted;
    }
    if (skipsChanged && !edit.keepSkips) {
        for (int n = 1; n < current; ++n) {
            if (status[n] == msSkipped) status[n] = msCompleted;
        }
    }
    return status;
}

}  // namespace

std::vector<ByteWrite> plan(const pilot_io::Pilot& loaded, const Edit& edit,
                            const pilot_io::Bytes& basis) {
    validate(loaded, edit);
    if (basis.size() != PilotFileSize) throw pilot_io::NotAPilotFile(basis.size());
    const std::vector<Attribute> what = changed(loaded, edit);
    std::vector<ByteWrite> writes;
    auto write = [&](std::uint64_t offset, std::uint8_t value) {
        if (basis[offset] != value) writes.push_back({offset, value});
    };
    if (has(what, Attribute::Name)) {
        for (int i = 0; i < NameLength; ++i) {
            std::size_t at = static_cast<std::size_t>(i);
            auto byte = at < edit.name.size() ? static_cast<std::uint8_t>(edit.name[at]) : 0;
            write(NameOffset + at, static_cast<std::uint8_t>(byte));
        }
    }
    if (has(what, Attribute::Rank)) write(RankOffset, static_cast<std::uint8_t>(edit.rank));
    if (has(what, Attribute::Rating)) write(RatingOffset, static_cast<std::uint8_t>(edit.rating));
    if (has(what, Attribute::Medal)) write(MedalOffset, static_cast<std::uint8_t>(edit.medal));
    if (has(what, Attribute::Missions)) {
        const std::vector<std::uint8_t> status = missionStatuses(loaded, edit, basis);
        for (int n = 1; n <= MissionSlots; ++n) write(missionStatusOffset(n), status[n]);
    }
    return writes;
}

std::vector<Attribute> undone(const pilot_io::Pilot& before, const pilot_io::Pilot& saved,
                              const pilot_io::Pilot& now) {
    const Edit b = asLoaded(before), s = asLoaded(saved), n = asLoaded(now);
    const std::size_t skipsBefore = before.skippedMissions.size();
    std::vector<Attribute> list;
    if (s.name != b.name && n.name == b.name) list.push_back(Attribute::Name);
    if (s.rank != b.rank && n.rank == b.rank) list.push_back(Attribute::Rank);
    if (s.rating != b.rating && n.rating == b.rating) list.push_back(Attribute::Rating);
    if (s.medal != b.medal && n.medal == b.medal) list.push_back(Attribute::Medal);
    if ((s.currentMission != b.currentMission && n.currentMission == b.currentMission) ||
        (saved.skippedMissions.size() != skipsBefore &&
         now.skippedMissions.size() == skipsBefore)) {
        list.push_back(Attribute::Missions);
    }
    return list;
}

Edit rebased(const Edit& edit, const std::vector<Attribute>& keep, const pilot_io::Pilot& now) {
    Edit result = asLoaded(now);
    if (has(keep, Attribute::Name)) result.name = edit.name;
    if (has(keep, Attribute::Rank)) result.rank = edit.rank;
    if (has(keep, Attribute::Rating)) result.rating = edit.rating;
    if (has(keep, Attribute::Medal)) result.medal = edit.medal;
    if (has(keep, Attribute::Missions)) {
        result.currentMission = edit.currentMission;
        result.keepSkips = edit.keepSkips;
    }
    return result;
}

pilot_io::Bytes planned(const pilot_io::Pilot& loaded, const Edit& edit,
                        const pilot_io::Bytes& basis) {
    pilot_io::Bytes after = basis;
    pilot_io::apply(after, plan(loaded, edit, basis));
    return after;
}

}  // namespace pilot_edit
