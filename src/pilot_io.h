// Reading and writing a pilot's editable attributes, byte by byte at the positions of
// pilot_layout. Every other byte of the file is left as it is.
#pragma once

#include <string>
#include <vector>

#include "os_file.h"

namespace pilot_io {

struct PilotRead {
    // The name field's bytes up to and including its first zero, at most 12 bytes.
    std::string name;
    // Entries to select in the lists; a stored value outside a list's range reads as 0.
    int rank = 0;
    int rating = 0;
    int medal = 0;
    // The first mission that is neither completed nor skipped, 1 to 73.
    int currentMission = 1;
    // Missions before the current one that were skipped, in increasing order.
    std::vector<int> skippedMissions;
};

// The name without the zero that ends it, as the name box shows it.
std::string displayedName(const std::string& nameField);

// Positioned single-byte reads: name, rank, rating, medal, then missions 1 upward.
PilotRead readPilot(os_file::File& file);

struct PilotWrite {
    std::string name;  // 1 to 12 bytes
    int rank = 0;
    int rating = 0;
    int medal = 0;
    int currentMission = 1;  // 1 to 73
    // Whether the missions in skippedMissions keep their skipped status, or count as completed.
    bool keepSkips = false;
    std::vector<int> skippedMissions;
};

// Throws std::invalid_argument, before writing anything, when a value has no place in the file.
void validate(const PilotWrite& pilot);

// Validates, then writes in this order, each byte after a positioning: the 12-byte name field,
// rank, rating, medal, and the status of missions 1 to 73.
void writePilot(os_file::File& file, const PilotWrite& pilot);

}  // namespace pilot_io
