// What the user asks of a pilot, compared with what its file held at load: only the attributes
// that differ are written, so that everything else in the file, including values the editor does
// not know, stays as it is.
#pragma once

#include <string>
#include <string_view>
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

// Whether a name's bytes show no name: none, or only spaces (a no-break space too). The game
// lists such a pilot with nothing to tell it by, and both programs refuse to save one.
bool isBlankName(std::string_view name);

// Throws std::invalid_argument, before anything is written, when a changed value has no place in
// the file: a blank name or one of more than 12 bytes, a value outside its table, a mission
// outside 1-73. An unchanged value is kept as it is, whatever it is.
void validate(const pilot_io::Pilot& loaded, const Edit& edit);

// The bytes a save writes into a file that holds `basis`, in the file's order of fields: for each
// attribute that `edit` changes from `loaded`, those of its bytes that `basis` does not hold yet.
// The current mission and the skips are worked out against `basis`, which may have moved on since
// the load (the game flew missions): a current mission left as loaded keeps the one `basis`
// has; moving it forward marks only the missions passed over as completed; moving it back marks
// every mission from the new current one on as not completed; a skips reset marks the skipped
// missions before the current one completed. No other status byte is written: the holes that the
// game leaves before the current mission stay. `basis` must be a pilot file's content.
std::vector<pilot_io::ByteWrite> plan(const pilot_io::Pilot& loaded, const Edit& edit,
                                      const pilot_io::Bytes& basis);

// The attributes that a save changed, from `before` to `saved`, and that `now` holds again as
// they were before it: the game, which keeps the pilot in its memory, wrote it when it exited.
std::vector<Attribute> undone(const pilot_io::Pilot& before, const pilot_io::Pilot& saved,
                              const pilot_io::Pilot& now);

// The edit of `now` that has the attributes in `keep` as `edit` has them, and every other as
// `now` has it.
Edit rebased(const Edit& edit, const std::vector<Attribute>& keep, const pilot_io::Pilot& now);

// `basis` with the plan written into it.
pilot_io::Bytes planned(const pilot_io::Pilot& loaded, const Edit& edit,
                        const pilot_io::Bytes& basis);

}  // namespace pilot_edit
