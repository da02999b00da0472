// Any 152076-byte content loads, every value it gives selects a valid entry, a save of what was
// loaded touches only the edited bytes, and loading the saved file gives the same values again.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "memory_file.h"
#include "pilot_io.h"
#include "pilot_layout.h"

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

const std::vector<std::uint64_t>& sortedFields() {
    static const std::vector<std::uint64_t> sorted = [] {
        std::vector<std::uint64_t> v = fields();
        std::sort(v.begin(), v.end());
        return v;
    }();
    return sorted;
}

// The input lands where it matters: the first bytes fill the name, rank, rating, medal and the
// mission statuses; what is left fills the rest of the file over and over.
std::vector<std::uint8_t> pilotFrom(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> pilot(PilotFileSize, 0);
    const std::size_t used = std::min(size, fields().size());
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
    for (std::size_t i = 0; i < used; ++i) pilot[fields()[i]] = data[i];
    return pilot;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> original = pilotFrom(data, size);
    fixture::MemoryFile file(original);
    const pilot_io::PilotRead read = pilot_io::readPilot(file);

    check(read.name.size() >= 1 && read.name.size() <= static_cast<std::size_t>(NameLength));
    check(read.rank >= 0 && read.rank < static_cast<int>(RankTitles.size()));
    check(read.rating >= 0 && read.rating < static_cast<int>(RatingTitles.size()));
    check(read.medal >= 0 && read.medal < static_cast<int>(MedalTitles.size()));
    check(read.currentMission >= 1 && read.currentMission <= MissionSlots);
    for (std::size_t i = 0; i < read.skippedMissions.size(); ++i) {
        check(read.skippedMissions[i] >= 1 && read.skippedMissions[i] < read.currentMission);
        check(i == 0 || read.skippedMissions[i - 1] < read.skippedMissions[i]);
    }

    pilot_io::PilotWrite write;
    write.name = pilot_io::displayedName(read.name);
    if (write.name.empty()) write.name = "X";
    write.rank = read.rank;
    write.rating = read.rating;
    write.medal = read.medal;
    write.currentMission = read.currentMission;
    write.keepSkips = true;
    write.skippedMissions = read.skippedMissions;
    pilot_io::writePilot(file, write);

    check(file.bytes.size() == PilotFileSize);
    // Everything between the listed offsets is as it was.
    std::size_t from = 0;
    for (std::uint64_t at : sortedFields()) {
        check(std::memcmp(original.data() + from, file.bytes.data() + from, at - from) == 0);
        from = at + 1;
    }
    check(std::memcmp(original.data() + from, file.bytes.data() + from, original.size() - from) ==
          0);

    const pilot_io::PilotRead again = pilot_io::readPilot(file);
    check(pilot_io::displayedName(again.name) == write.name);
    check(again.rank == read.rank && again.rating == read.rating && again.medal == read.medal);
    check(again.currentMission == read.currentMission);
    check(again.skippedMissions == read.skippedMissions);
    return 0;
}
