// What the user asks of a pilot, compared with what its file held at load: only the attributes
// that differ are written, so that everything else in the file, including values the editor does
// not know, stays as it is.
#pragma once

#include <string>
#include <vector>

#include "pilot_io.h"

namespace pilot_edit {

// The six boxes: the name's bytes, the stored rank, rating and medal values, the current mission,
// and whether the skipped missions found at load stay skipped (the skips list's second entry).
struct Edit {
    std::string name;
    int rank = 0;
    int rating = 0;
    int medal = 0;
    int currentMission = 1;
    bool keepSkips = false;

    bool operator==(const Edit&) const = default;
};

// The boxes as a load of `pilot` fills them.
Edit asLoaded(const pilot_io::Pilot& pilot);

// The attributes that a save writes as a group.
enum class Attribute { Name, Rank, Rating, Medal, Missions };

std::vector<Attribute> changed(const pilot_io::Pilot& loaded, const Edit& edit);

// Throws std::invalid_argument, before anything is written, when a changed value has no place in
// the file: a name of no or more than 12 bytes, a value outside its table, a mission outside 1-73.
// An unchanged value is kept as it is, whatever it is.
void validate(const pilot_io::Pilot& loaded, const Edit& edit);

// The bytes a save writes, in the file's order of fields: the 12-byte name field with its zero
// padding, rank, rating, medal, and all 73 mission statuses; each only if its attribute changed.
std::vector<pilot_io::ByteWrite> plan(const pilot_io::Pilot& loaded, const Edit& edit);

// The 73 mission statuses for a current mission: completed before it (skipped where `skipped`
// holds the mission and `keepSkips` is set), not completed from it on.
std::vector<pilot_io::ByteWrite> missionWrites(int currentMission, bool keepSkips,
                                               const std::vector<int>& skipped);

}  // namespace pilot_edit
