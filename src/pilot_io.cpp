#include "pilot_io.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "pilot_layout.h"

namespace pilot_io {

using namespace pilot_layout;

namespace {

template <typename Table>
int entryOrFirst(std::uint8_t value, const Table& table) {
    return value < table.size() ? value : 0;
}

std::uint8_t readAt(os_file::File& file, std::uint64_t offset) {
    file.seek(offset);
    return file.readByte();
}

void writeAt(os_file::File& file, std::uint64_t offset, std::uint8_t value) {
    file.seek(offset);
    file.writeByte(value);
}

template <typename Table>
void requireEntry(int index, const Table& table, const char* what) {
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) {
        throw std::invalid_argument(std::string("No valid ") + what + " selected");
    }
}

}  // namespace

std::string displayedName(const std::string& nameField) {
    return nameField.substr(0, nameField.find('\0'));
}

PilotRead readPilot(os_file::File& file) {
    PilotRead pilot;
    file.seek(NameOffset);
    for (int i = 0; i < NameLength; ++i) {
        char c = static_cast<char>(file.readByte());
        pilot.name.push_back(c);
        if (c == '\0') break;
    }
    pilot.rank = entryOrFirst(readAt(file, RankOffset), RankTitles);
    // All 32 ratings, including the seven reserved ones, so that a reserved rating survives a
    // load and save unchanged.
    pilot.rating = entryOrFirst(readAt(file, RatingOffset), RatingTitles);
    pilot.medal = entryOrFirst(readAt(file, MedalOffset), MedalTitles);

    // The scan stops at mission 73 whatever its status: with missions 1 to 72 done, the current
    // mission is the last one.
    int mission = 1;
    std::uint8_t status = readAt(file, missionStatusOffset(mission));
    while ((status == msCompleted || status == msSkipped) && mission < MissionSlots) {
        if (status == msSkipped) pilot.skippedMissions.push_back(mission);
        status = readAt(file, missionStatusOffset(mission + 1));
        ++mission;
    }
    pilot.currentMission = mission;
    return pilot;
}

void validate(const PilotWrite& pilot) {
    if (pilot.name.empty() || pilot.name.size() > static_cast<std::size_t>(NameLength)) {
        throw std::invalid_argument("The name must have 1 to 12 characters");
    }
    requireEntry(pilot.rank, RankTitles, "rank");
    requireEntry(pilot.rating, RatingTitles, "rating");
    requireEntry(pilot.medal, MedalTitles, "medal");
    requireEntry(pilot.currentMission - 1, MissionTitles, "current mission");
}

void writePilot(os_file::File& file, const PilotWrite& pilot) {
    validate(pilot);

    for (int i = 0; i < NameLength; ++i) {
        std::size_t at = static_cast<std::size_t>(i);
        std::uint8_t byte = at < pilot.name.size() ? static_cast<std::uint8_t>(pilot.name[at]) : 0;
        writeAt(file, NameOffset + at, byte);
    }
    writeAt(file, RankOffset, static_cast<std::uint8_t>(pilot.rank));
    writeAt(file, RatingOffset, static_cast<std::uint8_t>(pilot.rating));
    writeAt(file, MedalOffset, static_cast<std::uint8_t>(pilot.medal));

    for (int n = 1; n <= MissionSlots; ++n) {
        std::uint8_t status = msNotCompleted;
        if (n < pilot.currentMission) {
            bool skipped = std::find(pilot.skippedMissions.begin(), pilot.skippedMissions.end(),
                                     n) != pilot.skippedMissions.end();
            status = pilot.keepSkips && skipped ? msSkipped : msCompleted;
        }
        writeAt(file, missionStatusOffset(n), status);
    }
}

}  // namespace pilot_io
