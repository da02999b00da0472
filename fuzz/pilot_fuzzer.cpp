// Any 152076-byte content parses into values the window can show, its record and check read it
// without fault, a plan for any edit writes only bytes of the attributes that changed, each of
// them a byte that differs, and parsing the result gives the edited values back.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>
#include <vector>

#include "pilot_check.h"
#include "pilot_diff.h"
#include "pilot_edit.h"
#include "pilot_io.h"
#include "pilot_layout.h"
#include "pilot_record.h"

using namespace pilot_layout;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The offsets a save may write, in the order the input fills them.
const std::vector<std::uint64_t>& fields() {
    static const std::vector<std::uint64_t> list = [] {
        std::vector<std::uint64_t> v;
        for (int i = 0; i < NameLength; ++i) v.push_back(NameOffset + static_cast<unsigned>(i));
        v.insert(v.end(), {RatingOffset, RankOffset, MedalOffset});
        for (int n = 1; n <= MissionSlots; ++n) v.push_back(missionStatusOffset(n));
        return v;
    }();
    return list;
}

// The input lands where it matters: the first bytes fill the name, rank, rating, medal and the
// mission statuses, the next ones choose an edit; what is left fills the rest of the file over
// and over.
constexpr std::size_t EditBytes = 6;

std::vector<std::uint8_t> pilotFrom(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> pilot(PilotFileSize, 0);
    const std::size_t used = std::min(size, fields().size() + EditBytes);
    if (size > used) {
        // Copies the tail once, then doubles what is filled: a byte loop would dominate a run.
        std::size_t filled = std::min(size - used, pilot.size());
        std::memcpy(pilot.data(), data + used, filled);
        while (filled < pilot.size()) {
            std::size_t n = std::min(filled, pilot.size() - filled);
            std::memcpy(pilot.data() + filled, pilot.data(), n);
            filled += n;
        }
    }
    for (std::size_t i = 0; i < std::min(used, fields().size()); ++i) pilot[fields()[i]] = data[i];
    return pilot;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> original = pilotFrom(data, size);
    const pilot_io::Pilot read = pilot_io::parse(original);

    check(read.name.size() <= static_cast<std::size_t>(NameLength));
    check(read.name.find('\0') == std::string::npos);
    check(read.currentMission >= 1 && read.currentMission <= MissionSlots);
    for (std::size_t i = 0; i < read.skippedMissions.size(); ++i) {
        check(read.skippedMissions[i] >= 1 && read.skippedMissions[i] < read.currentMission);
        check(i == 0 || read.skippedMissions[i - 1] < read.skippedMissions[i]);
    }
    const pilot_record::Record record = pilot_record::read(original);
    for (const pilot_record::Mission& m : record.missions) {
        check(m.status == original[missionStatusOffset(m.number)]);
    }
    for (const std::string& problem : pilot_check::problems(original)) check(!problem.empty());

    // An edit chosen by the input: each attribute kept or set to a value of its table.
    const std::uint8_t* choice = size > fields().size() ? data + fields().size() : nullptr;
    auto pick = [&](std::size_t i) -> int {
        return choice && size > fields().size() + i ? choice[i] : -1;
    };
    pilot_edit::Edit edit = pilot_edit::asLoaded(read);
    if (pick(0) >= 0 && pick(0) % 2) edit.name = "X" + std::to_string(pick(0));
    if (pick(1) >= 0) edit.rank = pick(1) % static_cast<int>(RankTitles.size());
    if (pick(2) >= 0) edit.rating = pick(2) % static_cast<int>(RatingTitles.size());
    if (pick(3) >= 0) edit.medal = pick(3) % static_cast<int>(MedalTitles.size());
    if (pick(4) >= 0) edit.currentMission = 1 + pick(4) % MissionSlots;
    if (pick(5) >= 0) edit.keepSkips = pick(5) % 2;

    const auto changed = pilot_edit::changed(read, edit);
    std::vector<pilot_io::ByteWrite> writes;
    try {
        writes = pilot_edit::plan(read, edit, original);
    } catch (const std::invalid_argument&) {
        // Only an unchanged empty name may be refused, and it never is: it is not changed.
        check(false);
    }
    std::vector<std::uint8_t> saved = original;
    pilot_io::apply(saved, writes);

    // Only the bytes of changed attributes differ.
    std::set<std::uint64_t> allowed;
    for (const auto& w : writes) {
        allowed.insert(w.offset);
        check(original[w.offset] != w.value);
    }
    for (std::size_t i = 0; i < saved.size(); ++i)
        check(saved[i] == original[i] || allowed.count(i));
    if (!writes.empty()) check(!changed.empty());
    const pilot_diff::Difference difference = pilot_diff::compare(original, saved);
    check(difference.empty() == writes.empty());
    check(difference.otherBytes == 0 && difference.record.empty());
    pilot_diff::lostProgress(original, saved);

    const pilot_io::Pilot again = pilot_io::parse(saved);
    check(again.name == edit.name);
    check(again.rank == edit.rank && again.rating == edit.rating && again.medal == edit.medal);
    if (edit.currentMission != read.currentMission) {
        check(again.currentMission == edit.currentMission);
    } else if (std::find(changed.begin(), changed.end(), pilot_edit::Attribute::Missions) !=
               changed.end()) {
        check(again.currentMission == read.currentMission);
        if (!edit.keepSkips) check(again.skippedMissions.empty());
    } else {
        check(again.currentMission == read.currentMission);
        check(again.skippedMissions == read.skippedMissions);
    }
    return 0;
}
