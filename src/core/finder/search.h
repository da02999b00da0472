// The search's core, which every kind of place searches through: the places searched, each
// once and in order; the places skipped, with the system's reason; the stop token; the game
// folders found, and their pilots, each pilot file listed once by the file it is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "os_file.h"
#include "pilot_finder.h"

namespace pilot_finder::detail {

namespace fs = std::filesystem;

inline std::string utf8(const fs::path& path) { return os_file::utf8Path(path); }
inline fs::path pathOf(const std::string& utf8Path) { return os_file::fsPath(utf8Path); }

// A path compared as Windows compares them: in any case, either separator, no trailing one.
std::string comparable(std::string path);

struct Entry {
    std::string name;
    fs::path path;
    bool folder = false;
    bool file = false;
};

// The entry named `name` in any case: Linux keeps the case the installer gave.
const Entry* named(const std::vector<Entry>& entries, std::string_view name, bool folder);
// The game's program is among the entries.
bool holdsGame(const std::vector<Entry>& entries);

// What has been looked at already, by the file each is (links resolved).
// A folder that is both a prefix and a Steam root is searched as each.
enum class Visited {
    Prefix,     // Wine's and Proton's
    SteamRoot,  // a root, or a library named as one
    Library,    // Steam libraries
    Game,       // game folders
};

class Search {
  public:
    // `readPilots` false: the game folders alone, no pilot opened.
    Search(const Environment& env, const Progress& progress, std::stop_token stop, bool readPilots);

    const Environment& environment() const { return env_; }
    bool readsPilots() const { return readPilots_; }
    bool stopped() const { return stop_.stop_requested(); }
    Result take() { return std::move(result_); }

    // From here on, what cannot be read is in a folder the user named (or not): said unasked.
    void namedByUser(bool named) { named_ = named; }

    // Each place once, in the order first looked at; a launcher's list may name a hundred
    // thousand. The place is kept once, in the list, and known again by its index there.
    void searched(const fs::path& place) { searched(utf8(place)); }
    void searched(std::string place);
    // Room for `count` places more, made at once; growing as a push would, at least twice.
    void willSearch(std::size_t count);
    void skip(const fs::path& place, const std::string& reason) { skip(utf8(place), reason); }
    void skip(const std::string& place, const std::string& reason);
    // A sentence on what the environment would have had searched, and why it cannot be.
    void notSearched(std::string why) { result_.notSearched.push_back(std::move(why)); }

    // Whether `place` is new to `kind`, by the file it is (links resolved); it is not after.
    bool firstVisit(Visited kind, const fs::path& place);
    // The same for a path already resolved.
    bool firstVisitResolved(Visited kind, const std::string& resolved);

    // Whether `place` is a folder; one that cannot be looked at is said in skipped.
    bool isFolder(const fs::path& place);
    // The folder's entries; nothing when it is not there, or cannot be read (said in skipped).
    std::optional<std::vector<Entry>> list(const fs::path& folder);
    // A small file of a launcher's, whole; nothing when it is not there or cannot be read.
    std::optional<std::string> readText(const fs::path& file);

    // Game folders at `folder` and up to `depth` levels below it; not below a game folder.
    void gamesIn(const fs::path& folder, int depth, Source source, const std::string& place);
    // A game folder, or a folder of pilots without the game, listed with its pilots (unless
    // they were all listed before) and the VirtualStore copies of it.
    void add(const fs::path& folder, const std::vector<Entry>& entries, Source source,
             const std::string& place, bool hasGame);

    // The pilot files in a game folder's listing, and in its UserData/<name>/Pilot/ folders,
    // sorted by path.
    std::vector<std::string> pilotFiles(const std::vector<Entry>& entries);
    // The pilots of `files`, in their order, leaving out each file read before.
    std::vector<FoundPilot> pilotsIn(const fs::path& folder, const std::vector<std::string>& files);

  private:
    std::optional<FoundPilot> read(const std::string& file);
    void publish(GameFolder game);

    // A file's identity as a hash key: the index varies most, the volume rarely.
    struct IdentityHash {
        std::size_t operator()(const os_file::Identity& id) const {
            return std::hash<std::uint64_t>()(id.index ^ (id.volume * 0x9E3779B97F4A7C15ULL));
        }
    };
    // The places in result_.searched, by their index there.
    struct SearchedHash {
        const std::vector<std::string>* places;
        std::size_t operator()(std::size_t at) const {
            return std::hash<std::string>()((*places)[at]);
        }
    };
    struct SearchedEqual {
        const std::vector<std::string>* places;
        bool operator()(std::size_t a, std::size_t b) const { return (*places)[a] == (*places)[b]; }
    };

    const Environment& env_;
    const Progress& progress_;
    std::stop_token stop_;
    const bool readPilots_;
    bool named_ = false;
    pilot_io::Bytes content_;
    Result result_;
    std::unordered_set<std::size_t, SearchedHash, SearchedEqual> searchedOnce_{
        0, SearchedHash{&result_.searched}, SearchedEqual{&result_.searched}};
    // By Visited, the resolved paths; pilots by their identity, whatever their names.
    std::unordered_set<std::string> visited_[4];
    std::unordered_set<os_file::Identity, IdentityHash> pilotsRead_;
};

}  // namespace pilot_finder::detail
