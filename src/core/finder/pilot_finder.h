// Where the game's pilots are on this computer. The finder first works out the places that
// launchers and Wine keep games in (Steam's libraries from libraryfolders.vdf and the app
// manifest, Proton's and Wine's prefixes, Heroic's installed.json, Lutris's and Bottles' folders,
// and on Windows the registry), then looks at fixed paths under each, a level or two deep. It
// never walks the home folder or a disk, so its cost grows with the places it knows, not with the
// size of the home. A game folder holds XWingAlliance.exe (in any case) and its pilots, the
// 152076-byte .plt files directly in it and in UserData/<name>/Pilot/.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "pilot_io.h"
#include "pilot_summary.h"

namespace pilot_finder {

enum class Source {
    Steam,         // a Steam library's steamapps/common
    SteamFlatpak,  // the same, of Flatpak Steam
    Proton,        // inside a Proton prefix, steamapps/compatdata/<id>/pfx
    Wine,          // inside a Wine prefix: $WINEPREFIX, ~/.wine, ~/.local/share/wineprefixes/*
    Heroic,        // where Heroic installed it
    Lutris,        // in ~/Games/<name>, a Lutris prefix or folder
    Bottles,       // inside a bottle of Bottles
    Gog,           // where the GOG registry entry says (Windows)
    Cd,            // where the CD install's uninstall entry says (Windows)
    VirtualStore,  // Windows' copies of a game folder under Program Files
    Folder,        // a folder the user named, or found a level or two below it
};

// "steam", "steam-flatpak", "proton", "wine", "heroic", "lutris", "bottles", "gog", "cd",
// "virtualstore", "folder".
std::string_view sourceKey(Source source);

struct FoundPilot {
    std::string path;
    pilot_io::Pilot pilot;
    // The columns a reviewer compares, from the same read.
    pilot_summary::Summary summary;
    // The file as it was when it was read: its time last written is what a list shows.
    os_file::Stamp stamp;
    // The VirtualStore copy that the game reads and writes instead of this one; empty when none.
    std::string shadowedBy;
};

struct GameFolder {
    std::string path;
    Source source = Source::Folder;
    // The Steam root, prefix, bottle or folder it was found through; for a VirtualStore folder,
    // the game folder under Program Files that it shadows.
    std::string place;
    // It holds XWingAlliance.exe. A named folder of pilots alone, and a VirtualStore folder, do
    // not.
    bool hasGame = false;
    // Sorted by path.
    std::vector<FoundPilot> pilots;
};

// What the finder reads of the registry (on Windows the system's, in tests a made-up one).
class Registry {
  public:
    virtual ~Registry() = default;
    // As os_system::registryString and registrySubkeys: nothing for what is not there, an
    // exception with the reason for what cannot be read.
    virtual std::optional<std::string> string(const std::string& key,
                                              const std::string& name) const = 0;
    virtual std::vector<std::string> subkeys(const std::string& key) const = 0;
};

// Where to look, as the environment of a process says it. Empty fields are not looked at: a
// default-made one looks nowhere (and the result says that no HOME was given), and only
// ofThisProcess() says where this process's home is. A relative home or WINEPREFIX is not
// searched either, and the result says why.
struct Environment {
    // Linux and other Unix systems.
    std::string home;
    std::string winePrefix;     // $WINEPREFIX
    std::string xdgDataHome;    // empty: home/.local/share
    std::string xdgConfigHome;  // empty: home/.config
    std::string xdgStateHome;   // empty: home/.local/state; where the flights' log is kept
    // Windows.
    std::shared_ptr<const Registry> registry;
    std::string localAppData;     // %LOCALAPPDATA%
    std::string programFiles;     // %ProgramFiles%
    std::string programFilesX86;  // %ProgramFiles(x86)%

    // This process's: on Windows the registry and the Windows variables, elsewhere the others.
    static Environment ofThisProcess();
};

struct Skipped {
    std::string place;
    std::string reason;
    // It is one of the folders the user named, or was reached through one (a pilot or a folder
    // in it): worth saying unasked, since the user looked there. The places the finder knows
    // of itself are only worth saying when asked.
    bool named = false;
};

struct Result {
    // In the order they were found; a folder reached in two ways is listed once, by the first,
    // and so is a pilot file (known by the file it is, however it is named): a folder of pilots
    // that were all listed before is not listed again.
    std::vector<GameFolder> folders;
    // Every place looked at, found or not: folders, files and registry keys.
    std::vector<std::string> searched;
    // Places that are there but could not be read, each with the system's reason; the search went
    // on without them.
    std::vector<Skipped> skipped;
    // What the environment would have had searched but names in a way that cannot be, each a
    // sentence that says why ("HOME is not set, so the places in the home folder are not
    // searched"). With `searched`, it says where the search went, even where it went nowhere.
    std::vector<std::string> notSearched;
};

// What a window that fills as the search goes is told, on the thread that searches.
struct Progress {
    // Each folder, as soon as its pilots are read.
    std::function<void(const GameFolder&)> found;
    // After each pilot file of a folder is read: `read` of its `files`.
    std::function<void(const std::string& folder, std::size_t read, std::size_t files)> reading;
};

// Every game folder in the places `environment` names, then in each of `folders`, and every
// pilot in them, each pilot file opened and read. A folder is searched as what it is: a Wine or
// Proton prefix (it holds drive_c) as a prefix, a Steam root or library (it holds steamapps) as
// one; any other folder for its pilots directly in it, whether or not it holds the game, the
// prefixes in it (as Lutris, Heroic and Bottles keep them) and the game folders a level or two
// below it. Stops early, with what it has, when `stop` is requested. Never throws for a place
// that cannot be read.
Result find(const Environment& environment, const std::vector<std::string>& folders = {},
            const Progress& progress = {}, std::stop_token stop = {});

// The game folders in the places `environment` names, as find gives them, without opening a
// pilot: each folder's `pilots` stay empty, and a VirtualStore folder is listed when it holds
// a .plt file. What it costs is the launchers' files and a few looks in each place, not the
// pilots, so that a file dialog can offer the game folders as it opens.
Result findGameFolders(const Environment& environment, std::stop_token stop = {});

// How a game folder was found, for a heading or a column: "Steam (Proton)" ("Steam" on
// Windows), "Flatpak Steam (Proton)", "Proton prefix <prefix>", "Wine prefix ~/.wine", "Heroic",
// "Lutris <folder>", "Bottles <bottle>", "GOG", "CD install", "VirtualStore", "Folder" (one named)
// or "Folder <folder>" (one below it); paths under `home` begin with ~.
std::string whereText(const GameFolder& folder, const std::string& home);
// The same in a few words, for a list of places that has a folder's path in its tooltip:
// "Steam", "Flatpak Steam", "Proton <prefix>", "Wine ~/.wine", "Heroic", "Lutris <folder>",
// "Bottles <bottle>", "GOG", "CD install", "VirtualStore", "Folder <folder>".
std::string placeText(const GameFolder& folder, const std::string& home);

}  // namespace pilot_finder
