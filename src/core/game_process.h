// Whether X-Wing Alliance is running: the game writes the pilot from its memory when it exits,
// over whatever another program saved meanwhile.
#pragma once

#include <string>
#include <string_view>

namespace game_process {

inline constexpr std::string_view GameExecutable = "XWingAlliance.exe";

// Whether a process of this user's or another's runs the program `executable`: the base name of
// the program it was started as (its first argument, a Windows path under Wine and Proton) or of
// the file it executes, matched without regard to case; any other argument never counts (a
// `tail -f XWingAlliance.exe` is not the game). False where the processes cannot be listed.
bool running(std::string_view executable = GameExecutable);

// What can be seen of the game: whether it runs and, when it does, which run of it (one process,
// by its id and the time it started), so that what one run of the game holds in its memory is
// told from the next run's.
struct State {
    enum class Seen { Running, NotRunning, Unknown };
    Seen seen = Seen::Unknown;
    std::string run;

    bool operator==(const State&) const = default;
};
State state(std::string_view executable = GameExecutable);

// The warning before a save while the game runs, for the pilot file `fileName`.
std::string runningWarning(const std::string& fileName);

}  // namespace game_process
