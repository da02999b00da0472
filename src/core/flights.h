// Every flight of the game kept: the pilots of the game being started, a copy of each as it was
// before playing and, for each that the game changed, one as it is after, what the flight changed
// (its debrief), and the flights' log:
//   Linux:   ${XDG_STATE_HOME:-$HOME/.local/state}/vandrel/flights.log
//   Windows: %LOCALAPPDATA%\vandrel\flights.log
// one entry a flight, the newest last.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backups.h"
#include "pilot_finder.h"
#include "pilot_io.h"

namespace flights {

using TimePoint = std::chrono::system_clock::time_point;

// Steam's number for X-Wing Alliance.
inline constexpr std::string_view SteamAppId = "361670";

// How the game is being started: what tells which game folder it is.
struct Launch {
    std::vector<std::string> arguments;  // the program, then its arguments
    std::string workingFolder;
    std::string steamAppId;        // $SteamAppId
    std::string steamInstallPath;  // $STEAM_COMPAT_INSTALL_PATH
};

// The game folders of the game being started: the folder of a .exe among the arguments that is
// a game folder (a Windows path under Wine, Z:\…, read as the Linux path it is), else the working
// folder when it holds the game, else Steam's install folder of this game, else every game folder
// that `environment` names.
std::vector<std::string> gameFolders(const Launch& launch,
                                     const pilot_finder::Environment& environment);

// The pilot files in those folders, as the finder lists them (a VirtualStore copy that the game
// reads instead among them on Windows), each once.
std::vector<std::string> pilotsOf(const std::vector<std::string>& folders,
                                  const pilot_finder::Environment& environment);

// A pilot as it was before playing.
struct Before {
    std::string path;
    std::vector<std::string> problems;  // what check found then
    // The copy that holds it: made before playing, or the pilot's newest copy when that holds
    // these very bytes already. Empty when none could be made, and `failure` says why; the
    // pilot's bytes are then held in `content`, and only then.
    std::string copy;
    std::string failure;
    pilot_io::Bytes content;
};

// Each pilot file at `pilots` read, and kept in `store`. One that cannot be read or is no pilot
// file is left out: there is nothing of it to keep.
std::vector<Before> keepBefore(const std::vector<std::string>& pilots, backups::Store& store);

// What a flight did to one pilot.
struct PilotFlight {
    enum class State {
        Unchanged,
        Changed,
        NotAPilotFile,  // the file is there, of another size
        Gone,           // no file at the path
        Unreadable,     // it cannot be read: `failure` says why
    };
    std::string path;
    State state = State::Unchanged;
    std::string before;      // the copy that holds it as it was before playing
    std::string after;       // the copy made after playing, when it changed
    std::uint64_t size = 0;  // NotAPilotFile: its size
    // What changed, a line each: missions flown and passed, what was gained, rank, rating and
    // medal.
    std::vector<std::string> changes;
    // What check finds now that it did not before playing.
    std::vector<std::string> newProblems;
    // A copy that could not be made, or a read that failed.
    std::string failure;

    // It is damaged, or gone: it needs the copy from before playing back.
    bool harmed() const {
        return state == State::NotAPilotFile || state == State::Gone || !newProblems.empty();
    }
};

// The pilot as it is now, against `before`, kept in `store` when it changed.
PilotFlight afterFlight(const Before& before, backups::Store& store);

// What changed from `before` to `after`, two pilot files' contents: "2 missions flown, 1 passed
// (mission 14)", "gained: Tour of Duty score +1 250, total score +1 250, kills +12, assists +3",
// then each attribute that changed, "rank: Flight Officer → Lieutenant JG". None when nothing
// that a player follows changed.
std::vector<std::string> changes(const pilot_io::Bytes& before, const pilot_io::Bytes& after);

struct Flight {
    TimePoint started;
    TimePoint ended;
    std::string program;  // the file name of the program run
    std::string status;   // "exit 0", "killed by SIGKILL", ...
    std::vector<PilotFlight> pilots;
};

// How a path is written: the log and a terminal escape them each in their own way.
using PathText = std::function<std::string(const std::string&)>;

// The debrief, a line each: the flight, then each pilot by its path and what the flight did to
// it, and for one that is harmed, the copy from before playing and the command that restores it.
std::vector<std::string> debrief(const Flight& flight, const PathText& shown);

// The log's path, from the environment; nothing when it names no folder for it.
std::optional<std::string> logPath(const pilot_finder::Environment& environment);

// Adds the flight's debrief to the log at `path`, its folders made when missing; paths are
// written with "%" and control characters as %XX. Throws os_file::FileError.
void log(const std::string& path, const Flight& flight);

// A flight of one pilot, as the log has it.
struct Logged {
    std::string when;                // "2026-12-17 21:04:12 to 22:10:40"
    std::string status;              // "exit 0"
    std::vector<std::string> lines;  // what it did to the pilot, without the copies' lines
};

// The pilot's flights in the log at `path`, the newest first, at most `count`; none when there
// is no log. Paths are compared as the system resolves them.
std::vector<Logged> recent(const std::string& path, const std::string& pilotPath,
                           std::size_t count);

}  // namespace flights
