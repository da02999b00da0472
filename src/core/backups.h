// Copies of a pilot file made before every write into it, in a folder of the program's own:
//   Linux:   ${XDG_DATA_HOME:-$HOME/.local/share}/vandrel/backups/
//   Windows: %APPDATA%\vandrel\backups
// A pilot is the file that the system opens for its path (os_file::resolvedPath): reached through
// links or "..", it is the same pilot with the same folder. Each pilot has a folder of its own
// there, named after its file and a 64-bit digest of that path (KEYAN-3f9c1a2b0d4e5f60), made
// with pilot-path.txt in it, which holds the path exactly, and used only when that file names the
// pilot. The copies in it are named <base name>-<sequence>-<UTC time>.plt
// (KEYAN-0007-20261216T141800Z.plt), the base name cut short where the whole would not fit the
// system's limit. The sequence, of at most 18 digits, orders them, whatever the clock or the time
// zone did (copies after one numbered 999999999999999999 keep that number and go by their time,
// each stamped later than the one before it); the 20 newest are kept. Folders named with the 32-bit
// digest of earlier versions (KEYAN-3f9c1a2b) are used as they are. The copies that a wrapped
// game's flight keeps end in -before-playing.plt or -after-playing.plt and share the sequence;
// they are kept for the pilot's last 50 flights, apart from the 20 made before writes. Version 1.0
// kept every copy in the backups folder itself (KEYAN-20261216-141800.plt, local time), whatever
// folder the pilot was in: those are listed, never pruned.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "os_file.h"

namespace backups {

using Clock = std::function<std::chrono::system_clock::time_point()>;
// A copy's time, to the second its name gives: in seconds, a stamp of any year a name can hold
// is one, where the clock's nanoseconds end in 2262.
using TimePoint = std::chrono::sys_seconds;

// What a process's environment says of where this user's backups go. The program entry reads
// it from its own process and hands it in; nothing else here reads the environment.
struct Environment {
    std::string home;         // $HOME
    std::string xdgDataHome;  // $XDG_DATA_HOME
    std::string appData;      // %APPDATA%, on Windows

    // This process's: on Windows APPDATA, elsewhere the others.
    static Environment ofThisProcess();
};

// The folder for this user that `environment` names; throws std::runtime_error, saying why and
// what to set, when it names none: a variable that is not set, or a relative path, which would
// put the backups wherever the program was started.
std::string defaultFolder(const Environment& environment);

// Why a copy was made: before a write into the pilot (a save, a restore), or around a flight of
// the game, which writes the pilot itself.
enum class Kind {
    BeforeWrite,
    BeforePlaying,
    AfterPlaying,
};

enum class Origin {
    Own,             // this pilot's own copies
    EarlierVersion,  // left by version 1.0, which did not record the pilot's folder
    Elsewhere,       // of a pilot with the same file name in another folder
};

struct Backup {
    std::string path;
    Origin origin = Origin::Own;
    TimePoint made;
    // The order within its folder: higher is newer. For an earlier version's copy, 1 for the
    // first of its second, 2 for the one with -2, ...
    std::uint64_t sequence = 0;
    // The pilot it is a copy of; empty for an earlier version's copy.
    std::string pilotPath;
    // It has a pilot file's size: a copy of a damaged file has not.
    bool isPilotFile = true;
    Kind kind = Kind::BeforeWrite;
};

// A pilot that has copies of its own.
struct Pilot {
    std::string path;
    TimePoint newest;
};

inline constexpr std::size_t Kept = 20;
// The flights whose copies are kept, counted apart from the copies made before writes: a flight
// keeps one before playing and, when the game changed the pilot, one after.
inline constexpr std::size_t KeptFlights = 50;

// The largest file that is copied: far larger than any pilot file. A larger one, which only a
// damaged pilot is, is kept by renaming it instead.
inline constexpr std::uint64_t LargestCopy = std::uint64_t{64} << 20;

class Store {
  public:
    // The folder that `environment` names; where it names none, every copy fails, saying why.
    explicit Store(const Environment& environment, Clock clock = std::chrono::system_clock::now,
                   os_file::Opener create = os_file::createNew);
    // The copies in `folder`.
    explicit Store(std::string folder, Clock clock = std::chrono::system_clock::now,
                   os_file::Opener create = os_file::createNew);

    // Throws std::runtime_error with the reason where the environment names none.
    std::string folder() const;
    // The same, or nullopt where the environment names none: what a failure names the folder by.
    std::optional<std::string> knownFolder() const;
    // The folder that holds the pilot's own copies, whether or not it exists yet.
    std::string pilotFolder(const std::string& pilotPath) const;

    // Writes `content` as a new backup of the pilot at `pilotPath` and flushes it, and its entry in
    // the folder, to the device; creates the folders when missing. Returns the backup's path. On a
    // failure nothing of the new backup is left behind, and the FileError carries the reason.
    std::string make(const std::string& pilotPath, const std::vector<std::uint8_t>& content,
                     Kind kind = Kind::BeforeWrite);
    // The same for the whole of the open file `from`, whatever its size, copied part by part;
    // where the device has no room for it, no copy is begun.
    std::string copy(const std::string& pilotPath, os_file::File& from,
                     Kind kind = Kind::BeforeWrite);

    // The pilot's own copies, newest first; then an earlier version's copies of a pilot with its
    // file name, newest first; then those of pilots with its file name in other folders.
    std::vector<Backup> list(const std::string& pilotPath) const;

    // The pilots with copies of their own, the one with the newest copy first.
    std::vector<Pilot> pilots() const;

    // A copy of the pilot by its file name alone: in the pilot's folder, else one left by an
    // earlier version.
    std::optional<std::string> find(const std::string& pilotPath, const std::string& name) const;

    // Deletes the pilot's own copies made before writes but the `keep` newest, the copies of its
    // flights but those of the KeptFlights last, and never `justMade` nor the newest copy that is a
    // pilot file, as far as it can; never throws a FileError, since it runs after a save that has
    // succeeded. Copies of other pilots and of an earlier version are never touched. When
    // `justMade` is the last copy that make() returned, the folder's files are those make() saw,
    // with it: the folder is not read again.
    void prune(const std::string& pilotPath, const std::string& justMade = {},
               std::size_t keep = Kept);

  private:
    // A pilot's own folder, and the names of the regular files in it when it was looked at.
    struct Folder {
        std::string path;
        std::vector<std::string> names;
    };
    // Of the pilot whose path is `resolved`, as os_file::resolvedPath gives it.
    std::optional<Folder> findPilotFolder(const std::string& resolved) const;
    Folder makePilotFolder(const std::string& resolved);
    // make() and copy(): a new copy of `size` bytes that `write` writes into the file made.
    std::string newCopy(const std::string& pilotPath, std::uint64_t size, Kind kind,
                        const std::function<void(os_file::File&)>& write);

    std::string folder_;
    // Why there is no folder, when folder_ is empty.
    std::string noFolder_;
    Clock clock_;
    os_file::Opener create_;
    // The last copy made, and the names of the files in its folder then, itself among them.
    struct Made {
        std::string path;
        std::vector<std::string> names;
        bool isPilotFile = false;
    };
    Made lastMade_;
};

// The newest own copy that is a pilot file: what a restore takes unless told otherwise.
const Backup* newestRestorable(const std::vector<Backup>& list);

// When a copy was made, in local time: "2026-12-16 14:18:00".
std::string madeText(TimePoint made);
// The same in short, "17 Dec 21:04", for a copy's reason.
std::string shortMadeText(TimePoint made);
// Why the copy was made, as a list says it: "before playing, 17 Dec 21:04"; empty for a copy made
// before a write, which every list has always shown.
std::string reasonText(const Backup& backup);

// The base name that a pilot's backups carry: the file name, without the extension, of the file
// that the system opens for the path.
std::string baseName(const std::string& pilotPath);

}  // namespace backups
