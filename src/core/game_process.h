// Whether X-Wing Alliance is running: the game writes the pilot from its memory when it exits,
// over whatever another program saved meanwhile.
#pragma once

#include <string_view>

namespace game_process {

inline constexpr std::string_view GameExecutable = "XWingAlliance.exe";

// Whether a process of this user's or another's runs the program `executable`, its name matched
// without regard to case, also under Wine and Proton (where the Windows path is among the
// process's arguments). False where the processes cannot be listed.
bool running(std::string_view executable = GameExecutable);

}  // namespace game_process
