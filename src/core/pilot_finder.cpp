#include "pilot_finder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>
#include <unordered_set>

#include "ascii.h"
#include "game_process.h"
#include "keyvalues.h"
#include "launcher_json.h"
#include "os_file.h"
#include "os_system.h"
#include "pilot_layout.h"
#include "pilot_summary.h"

namespace pilot_finder {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view SteamAppId = "361670";
constexpr std::string_view SteamInstallDir = "Star Wars X-Wing Alliance";
constexpr std::string_view GogGameKey =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\GOG.com\\Games\\1421404763";
constexpr std::string_view SteamKey = "HKEY_CURRENT_USER\\Software\\Valve\\Steam";
constexpr std::string_view UninstallKeys[] = {
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
};
constexpr std::string_view GameTitle = "X-Wing Alliance";
// Where a prefix's drive C keeps installed programs; the game is a level or two below.
constexpr std::string_view ProgramFolders[] = {"Program Files", "Program Files (x86)", "GOG Games",
                                               "Games"};
// The launchers' files are small; anything larger is no file of theirs.
constexpr std::uintmax_t MaxListFileSize = 16 * 1024 * 1024;

bool containsName(std::string_view text, std::string_view part) {
    for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
        if (ascii::sameIgnoringCase(text.substr(at, part.size()), part)) return true;
    }
    return false;
}

std::string utf8(const fs::path& path) { return os_file::utf8Path(path); }
fs::path pathOf(const std::string& utf8Path) { return os_file::fsPath(utf8Path); }

// A path compared as Windows compares them: in any case, either separator, no trailing one.
std::string comparable(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::transform(path.begin(), path.end(), path.begin(), ascii::lower);
    return path;
}

bool isUnder(const std::string& path, const std::string& folder) {
    if (folder.empty()) return false;
    const std::string p = comparable(path), f = comparable(folder);
    return p == f || (p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/');
}

// A failure that only says the place is not there.
bool absent(const std::error_code& ec) {
    return ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
}

// A file's identity as a hash key: the index varies most, the volume rarely.
struct IdentityHash {
    std::size_t operator()(const os_file::Identity& id) const {
        return std::hash<std::uint64_t>()(id.index ^ (id.volume * 0x9E3779B97F4A7C15ULL));
    }
};

struct Entry {
    std::string name;
    fs::path path;
    bool folder = false;
    bool file = false;
};

class SystemRegistry final : public Registry {
  public:
    std::optional<std::string> string(const std::string& key,
                                      const std::string& name) const override {
        return os_system::registryString(key, name);
    }
    std::vector<std::string> subkeys(const std::string& key) const override {
        return os_system::registrySubkeys(key);
    }
};

class Search {
  public:
    // `readPilots` false: the game folders alone, no pilot opened.
    Search(const Environment& env, const Progress& progress, std::stop_token stop, bool readPilots)
        : env_(env), progress_(progress), stop_(std::move(stop)), readPilots_(readPilots) {}

    void knownPlaces() {
        if (!env_.home.empty()) unixPlaces();
        if (env_.registry) registryPlaces();
    }

    // A folder the user named, searched as what it is: a game folder; a prefix; a Steam root or
    // library; or any other folder, for its pilots (whether or not the game is there), the
    // prefixes in it and game folders a level or two below it.
    void namedFolder(const std::string& folder) {
        // What cannot be read from here on is said unasked: the user looked here.
        named_ = true;
        const fs::path path = pathOf(folder);
        searched(path);
        std::error_code ec;
        if (!fs::is_directory(path, ec)) {
            // Named by the user, so worth saying even when it is only not there.
            skip(path, (ec ? ec : std::make_error_code(std::errc::not_a_directory)).message());
        } else if (const std::optional<std::vector<Entry>> entries = list(path)) {
            namedFolderAs(path, *entries, folder);
        }
        named_ = false;
    }

    Result take() { return std::move(result_); }

  private:
    void namedFolderAs(const fs::path& path, const std::vector<Entry>& entries,
                       const std::string& folder) {
        if (holdsGame(entries)) {
            add(path, entries, Source::Folder, folder, true);
            return;
        }
        add(path, entries, Source::Folder, folder, false);
        if (named(entries, "drive_c", true)) {
            prefix(path, Source::Wine);
        } else if (named(entries, "steamapps", true)) {
            steamRoot(path, Source::Steam);
        } else {
            for (const Entry& e : entries) {
                if (e.folder) inNamedFolder(e.path, folder);
            }
        }
    }

    // A folder in a folder the user named: a prefix, as Lutris, Heroic and Bottles keep one for
    // each game; or game folders at it and a level below.
    void inNamedFolder(const fs::path& folder, const std::string& place) {
        const std::optional<std::vector<Entry>> entries = list(folder);
        if (!entries) return;
        if (holdsGame(*entries)) {
            add(folder, *entries, Source::Folder, place, true);
        } else if (named(*entries, "drive_c", true)) {
            prefix(folder, Source::Wine);
        } else {
            for (const Entry& e : *entries) {
                if (e.folder) gamesIn(e.path, 0, Source::Folder, place);
            }
        }
    }

    bool stopped() const { return stop_.stop_requested(); }

    // Each place once, in the order first looked at; a launcher's list may name a hundred
    // thousand. The place is kept once, in the list, and known again by its index there.
    void searched(const fs::path& place) { searched(utf8(place)); }
    void searched(std::string place) {
        result_.searched.push_back(std::move(place));
        if (!searchedOnce_.insert(result_.searched.size() - 1).second) result_.searched.pop_back();
    }
    // Room for `count` places more, made at once; growing as a push would, at least twice.
    void willSearch(std::size_t count) {
        std::vector<std::string>& places = result_.searched;
        if (places.size() + count <= places.capacity()) return;
        const std::size_t room = std::max(places.size() + count, 2 * places.capacity());
        places.reserve(room);
        searchedOnce_.reserve(room);
    }
    void skip(const fs::path& place, const std::string& reason) { skip(utf8(place), reason); }
    void skip(const std::string& place, const std::string& reason) {
        result_.skipped.push_back({place, reason, named_});
    }

    // Whether `place` is in `seen` yet, by the file it is (links resolved); puts it there.
    static bool firstVisit(std::unordered_set<std::string>& seen, const fs::path& place) {
        return seen.insert(os_file::resolvedPath(utf8(place))).second;
    }

    // Whether `place` is a folder; one that cannot be looked at is said in skipped.
    bool isFolder(const fs::path& place) {
        std::error_code ec;
        const bool folder = fs::is_directory(place, ec);
        if (ec && !absent(ec)) skip(place, ec.message());
        return folder;
    }

    // The folder's entries; nothing when it is not there, or cannot be read (said in skipped).
    std::optional<std::vector<Entry>> list(const fs::path& folder) {
        if (stopped()) return std::nullopt;
        std::error_code ec;
        fs::directory_iterator it(folder, ec);
        if (ec) {
            if (!absent(ec)) skip(folder, ec.message());
            return std::nullopt;
        }
        std::vector<Entry> entries;
        for (fs::directory_iterator end; it != end; it.increment(ec)) {
            Entry e;
            e.path = it->path();
            e.name = utf8(e.path.filename());
            std::error_code kind;
            e.folder = it->is_directory(kind);
            e.file = !e.folder && it->is_regular_file(kind);
            entries.push_back(std::move(e));
        }
        if (ec) skip(folder, ec.message());
        return entries;
    }

    // The entry named `name` in any case: Linux keeps the case the installer gave.
    static const Entry* named(const std::vector<Entry>& entries, std::string_view name,
                              bool folder) {
        for (const Entry& e : entries) {
            if ((folder ? e.folder : e.file) && ascii::sameIgnoringCase(e.name, name)) return &e;
        }
        return nullptr;
    }

    static bool holdsGame(const std::vector<Entry>& entries) {
        return named(entries, game_process::GameExecutable, false) != nullptr;
    }

    // A small file of a launcher's, whole; nothing when it is not there or cannot be read.
    std::optional<std::string> readText(const fs::path& file) {
        if (stopped()) return std::nullopt;
        searched(file);
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(file, ec);
        if (ec) {
            if (!absent(ec)) skip(file, ec.message());
            return std::nullopt;
        }
        if (size > MaxListFileSize) {
            skip(file, "too large (" + std::to_string(size) + " bytes) for a launcher's list");
            return std::nullopt;
        }
        try {
            const pilot_io::Bytes bytes = pilot_io::readAll(utf8(file));
            return std::string(bytes.begin(), bytes.end());
        } catch (const std::exception& e) {
            skip(file, e.what());
            return std::nullopt;
        }
    }

    // Game folders at `folder` and up to `depth` levels below it; not below a game folder.
    void gamesIn(const fs::path& folder, int depth, Source source, const std::string& place) {
        if (stopped()) return;
        // With no pilot to read, a folder with the program under its own name is taken unlisted:
        // a game folder may hold a thousand pilots.
        std::error_code ec;
        if (!readPilots_ && fs::is_regular_file(folder / game_process::GameExecutable, ec)) {
            add(folder, {}, source, place, true);
            return;
        }
        const std::optional<std::vector<Entry>> entries = list(folder);
        if (!entries) return;
        if (holdsGame(*entries)) {
            add(folder, *entries, source, place, true);
            return;
        }
        if (depth == 0) return;
        for (const Entry& e : *entries) {
            if (e.folder) gamesIn(e.path, depth - 1, source, place);
        }
    }

    // A Wine prefix: its drive C's program folders, a level or two down.
    void prefix(const fs::path& root, Source source) {
        searched(root);
        if (!firstVisit(places_, root)) return;
        const std::optional<std::vector<Entry>> drive = list(root / "drive_c");
        if (!drive) return;
        for (const Entry& e : *drive) {
            if (!e.folder) continue;
            for (std::string_view programs : ProgramFolders) {
                if (ascii::sameIgnoringCase(e.name, programs))
                    gamesIn(e.path, 2, source, utf8(root));
            }
        }
    }

    // Every prefix-like folder in `parent`.
    void prefixesIn(const fs::path& parent, Source source) {
        searched(parent);
        if (const auto entries = list(parent)) {
            for (const Entry& e : *entries) {
                if (e.folder) prefix(e.path, source);
            }
        }
    }

    // A Steam root: its own library and those its libraryfolders.vdf lists.
    void steamRoot(const fs::path& given, Source source) {
        searched(given);
        if (!isFolder(given)) return;
        // ~/.steam/steam and ~/.steam/root are links to the root itself: named by where it is.
        const std::string root = os_file::resolvedPath(utf8(given));
        if (!places_.insert(root).second) return;
        std::vector<std::string> libraries = librariesListed(pathOf(root));
        searched(root);
        std::vector<fs::path> fresh;
        // Its own library, already resolved.
        if (libraries_.insert(root).second) fresh.push_back(pathOf(root));
        willSearch(libraries.size());
        for (std::string& library : libraries) {
            if (stopped()) return;
            const fs::path path = pathOf(library);
            searched(std::move(library));
            // One look for a library that is not there (a disk not mounted), before the few
            // that resolving its path takes.
            if (isFolder(path) && firstVisit(libraries_, path)) fresh.push_back(path);
        }
        // The game's own folders first, a few looks each, so that a window shows a pilot soon;
        // then the Proton prefixes, which take a walk of each.
        for (const fs::path& library : fresh) steamGame(library, source);
        for (const fs::path& library : fresh) protonPrefixes(library);
    }

    // The libraries that a Steam root's libraryfolders.vdf lists, as it writes them. Kept as
    // text, each made a path only when it is looked at: a list may name a hundred thousand.
    std::vector<std::string> librariesListed(const fs::path& root) {
        std::vector<std::string> libraries;
        const fs::path list = root / "steamapps" / "libraryfolders.vdf";
        const std::optional<std::string> text = readText(list);
        if (!text) return libraries;
        const keyvalues::Document vdf = keyvalues::parse(*text);
        if (!vdf.complete) {
            skip(list, "unreadable from line " + std::to_string(vdf.brokenAtLine) +
                           "; the libraries listed before it are searched");
        }
        const keyvalues::Node* folders = vdf.child("libraryfolders");
        if (!folders) return libraries;
        for (const keyvalues::Node& library : folders->children) {
            // "1" "D:\\SteamLibrary" in older files, "1" { "path" "..." } in newer.
            if (library.key.empty() ||
                !std::all_of(library.key.begin(), library.key.end(),
                             [](unsigned char c) { return std::isdigit(c); })) {
                continue;
            }
            std::string path = library.block ? library.valueOf("path") : library.value;
            if (!path.empty()) libraries.push_back(std::move(path));
        }
        return libraries;
    }

    void steamGame(const fs::path& library, Source source) {
        if (stopped()) return;
        const fs::path steamapps = library / "steamapps";
        std::string installDir(SteamInstallDir);
        const fs::path manifest = steamapps / ("appmanifest_" + std::string(SteamAppId) + ".acf");
        if (const std::optional<std::string> text = readText(manifest)) {
            const keyvalues::Document acf = keyvalues::parse(*text);
            const keyvalues::Node* app = acf.child("AppState");
            const std::string given = app ? app->valueOf("installdir") : std::string();
            // A name, never a path that would lead out of the library.
            if (!given.empty() && given.find_first_of("/\\") == std::string::npos &&
                given != "..") {
                installDir = given;
            }
        }
        if (const auto common = list(steamapps / "common")) {
            if (const Entry* game = named(*common, installDir, true)) {
                gamesIn(game->path, 0, source, utf8(library));
            }
        }
    }

    void protonPrefixes(const fs::path& library) {
        if (const auto compat = list(library / "steamapps" / "compatdata")) {
            for (const Entry& e : *compat) {
                if (e.folder) prefix(e.path / "pfx", Source::Proton);
            }
        }
    }

    void heroicList(const fs::path& installed) {
        const std::optional<std::string> text = readText(installed);
        if (!text) return;
        const launcher_json::Strings paths = launcher_json::stringsOf(*text, "install_path");
        if (!paths.problem.empty()) {
            skip(installed, "not JSON, so its games are not searched: " + paths.problem);
            return;
        }
        willSearch(paths.values.size());
        for (const std::string& path : paths.values) {
            if (stopped()) return;
            searched(pathOf(path));
            gamesIn(pathOf(path), 1, Source::Heroic, utf8(installed));
        }
    }

    void unixPlaces() {
        const fs::path home = pathOf(env_.home);
        const fs::path dataHome =
            env_.xdgDataHome.empty() ? home / ".local" / "share" : pathOf(env_.xdgDataHome);
        const fs::path configHome =
            env_.xdgConfigHome.empty() ? home / ".config" : pathOf(env_.xdgConfigHome);
        const fs::path flatpaks = home / ".var" / "app";

        std::vector<fs::path> roots = {home / ".steam" / "steam", home / ".steam" / "root",
                                       dataHome / "Steam"};
        // Unless XDG_DATA_HOME moved it, that is this one.
        if (roots.back() != home / ".local" / "share" / "Steam")
            roots.push_back(home / ".local" / "share" / "Steam");
        roots.push_back(home / ".steam" / "debian-installation");
        for (const fs::path& root : roots) steamRoot(root, Source::Steam);
        const fs::path flatpakSteam = flatpaks / "com.valvesoftware.Steam";
        for (const fs::path& root :
             {flatpakSteam / ".local" / "share" / "Steam", flatpakSteam / "data" / "Steam"}) {
            steamRoot(root, Source::SteamFlatpak);
        }

        if (!env_.winePrefix.empty()) prefix(pathOf(env_.winePrefix), Source::Wine);
        prefix(home / ".wine", Source::Wine);
        prefixesIn(dataHome / "wineprefixes", Source::Wine);

        heroicList(configHome / "heroic" / "gog_store" / "installed.json");
        heroicList(flatpaks / "com.heroicgameslauncher.hgl" / "config" / "heroic" / "gog_store" /
                   "installed.json");
        const fs::path games = home / "Games";
        searched(games / "Heroic");
        gamesIn(games / "Heroic", 1, Source::Heroic, utf8(games / "Heroic"));

        // Lutris makes a prefix, or puts a game of its own, in a folder of ~/Games.
        searched(games);
        if (const auto entries = list(games)) {
            for (const Entry& e : *entries) {
                if (!e.folder || e.name == "Heroic") continue;
                if (isFolder(e.path / "drive_c")) {
                    prefix(e.path, Source::Lutris);
                } else {
                    gamesIn(e.path, 1, Source::Lutris, utf8(e.path));
                }
            }
        }

        prefixesIn(dataHome / "bottles" / "bottles", Source::Bottles);
        prefixesIn(flatpaks / "com.usebottles.bottles" / "data" / "bottles" / "bottles",
                   Source::Bottles);
    }

    // A registry value, or nothing; one that cannot be read is said in skipped.
    std::optional<std::string> registryString(std::string_view key, const std::string& name) {
        if (stopped()) return std::nullopt;
        try {
            return env_.registry->string(std::string(key), name);
        } catch (const std::exception& e) {
            skip(std::string(key), e.what());
            return std::nullopt;
        }
    }

    void registryPlaces() {
        searched(std::string(SteamKey));
        if (const auto steam = registryString(SteamKey, "SteamPath")) {
            steamRoot(pathOf(*steam), Source::Steam);
        }

        searched(std::string(GogGameKey));
        if (const auto gog = registryString(GogGameKey, "path")) {
            searched(pathOf(*gog));
            gamesIn(pathOf(*gog), 0, Source::Gog, *gog);
        }

        for (std::string_view uninstall : UninstallKeys) {
            searched(std::string(uninstall));
            std::vector<std::string> entries;
            try {
                entries = env_.registry->subkeys(std::string(uninstall));
            } catch (const std::exception& e) {
                skip(std::string(uninstall), e.what());
            }
            for (const std::string& entry : entries) {
                const std::string key = std::string(uninstall) + "\\" + entry;
                const auto title = registryString(key, "DisplayName");
                if (!title || !containsName(*title, GameTitle)) continue;
                for (const std::string& folder : cdFolders(key)) {
                    searched(pathOf(folder));
                    gamesIn(pathOf(folder), 0, Source::Cd, key);
                }
            }
        }
    }

    // Where an uninstall entry says the program is: its InstallLocation, or the folder of the
    // installer's log that the uninstall command names (-f"C:\...\DeIsL1.isu").
    std::vector<std::string> cdFolders(const std::string& key) {
        std::vector<std::string> folders;
        if (const auto location = registryString(key, "InstallLocation")) {
            if (!location->empty()) folders.push_back(*location);
        }
        if (const auto command = registryString(key, "UninstallString")) {
            const std::size_t flag = command->find("-f");
            if (flag != std::string::npos) {
                std::string log = command->substr(flag + 2);
                if (!log.empty() && log.front() == '"') log = log.substr(1, log.find('"', 1) - 1);
                const std::size_t slash = log.find_last_of("\\/");
                if (slash != std::string::npos) folders.push_back(log.substr(0, slash));
            }
        }
        return folders;
    }

    // The pilot files in a game folder's listing, and in its UserData/<name>/Pilot/ folders,
    // sorted by path.
    std::vector<std::string> pilotFiles(const std::vector<Entry>& entries) {
        std::vector<std::string> files;
        auto take = [&](const std::vector<Entry>& listing) {
            for (const Entry& e : listing) {
                if (e.file && ascii::sameIgnoringCase(utf8(e.path.extension()), ".plt"))
                    files.push_back(utf8(e.path));
            }
        };
        take(entries);
        if (const Entry* userData = named(entries, "UserData", true)) {
            if (const auto users = list(userData->path)) {
                for (const Entry& user : *users) {
                    if (!user.folder) continue;
                    const auto inUser = list(user.path);
                    const Entry* pilotFolder = inUser ? named(*inUser, "Pilot", true) : nullptr;
                    if (!pilotFolder) continue;
                    if (const auto listing = list(pilotFolder->path)) take(*listing);
                }
            }
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    // The pilots of `files`, in their order, leaving out each file read before.
    std::vector<FoundPilot> pilotsIn(const fs::path& folder,
                                     const std::vector<std::string>& files) {
        std::vector<FoundPilot> pilots;
        const std::string shown = utf8(folder);
        for (std::size_t i = 0; i < files.size() && !stopped(); ++i) {
            if (auto pilot = read(files[i])) pilots.push_back(std::move(*pilot));
            if (progress_.reading) progress_.reading(shown, i + 1, files.size());
        }
        return pilots;
    }

    // The pilot at `file`, a regular file of the folder's listing; nothing for a file of
    // another size, one cut short while it was read, or one already read by another path (a
    // link, or a folder reached two ways).
    std::optional<FoundPilot> read(const std::string& file) {
        FoundPilot found;
        found.path = file;
        try {
            os_file::Opened opened = os_file::openListedForReading(file);
            if (opened.stamp.size != pilot_layout::PilotFileSize) return std::nullopt;
            if (!pilotsRead_.insert(opened.stamp.identity).second) return std::nullopt;
            // One buffer for every pilot: a folder may hold a thousand.
            content_.resize(pilot_layout::PilotFileSize);
            if (opened.file->read(content_.data(), content_.size()) != content_.size()) {
                return std::nullopt;
            }
            opened.file->close();
            found.pilot = pilot_io::parse(content_);
            found.summary = pilot_summary::summarize(content_);
            found.stamp = opened.stamp;
        } catch (const std::exception& e) {
            skip(file, e.what());
            return std::nullopt;
        }
        return found;
    }

    void add(const fs::path& folder, const std::vector<Entry>& entries, Source source,
             const std::string& place, bool hasGame) {
        if (!firstVisit(games_, folder)) return;
        GameFolder game;
        game.path = utf8(folder);
        game.source = source;
        game.place = place;
        game.hasGame = hasGame;
        if (readPilots_) game.pilots = pilotsIn(folder, pilotFiles(entries));
        if (!hasGame && game.pilots.empty()) return;
        std::optional<GameFolder> shadow = virtualStore(game);
        publish(std::move(game));
        if (shadow) publish(std::move(*shadow));
    }

    void publish(GameFolder game) {
        if (progress_.found) progress_.found(game);
        result_.folders.push_back(std::move(game));
    }

    // Windows' copies of a game folder under Program Files, which a game run without
    // administrator rights reads and writes instead: the pilots there, and each of the game
    // folder's pilots that one of them shadows marked so.
    std::optional<GameFolder> virtualStore(GameFolder& game) {
        if (env_.localAppData.empty() ||
            !(isUnder(game.path, env_.programFiles) || isUnder(game.path, env_.programFilesX86))) {
            return std::nullopt;
        }
        const fs::path store =
            pathOf(env_.localAppData) / "VirtualStore" / pathOf(game.path).relative_path();
        searched(store);
        if (!firstVisit(games_, store)) return std::nullopt;
        const std::optional<std::vector<Entry>> entries = list(store);
        if (!entries) return std::nullopt;
        const std::vector<std::string> files = pilotFiles(*entries);
        if (files.empty()) return std::nullopt;
        GameFolder copies;
        copies.path = utf8(store);
        copies.source = Source::VirtualStore;
        copies.place = game.path;
        if (!readPilots_) return copies;
        copies.pilots = pilotsIn(store, files);
        if (copies.pilots.empty()) return std::nullopt;
        std::map<std::string, std::string> byPlace;
        for (const FoundPilot& copy : copies.pilots) {
            byPlace[comparable(utf8(pathOf(copy.path).lexically_relative(store)))] = copy.path;
        }
        for (FoundPilot& pilot : game.pilots) {
            const auto copy = byPlace.find(
                comparable(utf8(pathOf(pilot.path).lexically_relative(pathOf(game.path)))));
            if (copy != byPlace.end()) pilot.shadowedBy = copy->second;
        }
        return copies;
    }

    const Environment& env_;
    const Progress& progress_;
    std::stop_token stop_;
    const bool readPilots_;
    // Searching a folder the user named.
    bool named_ = false;
    pilot_io::Bytes content_;
    Result result_;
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
    std::unordered_set<std::size_t, SearchedHash, SearchedEqual> searchedOnce_{
        0, SearchedHash{&result_.searched}, SearchedEqual{&result_.searched}};
    // What was looked at already, by the file each is: Steam roots and prefixes, libraries, and
    // game folders by their resolved paths; pilots by their identity, whatever their names.
    std::unordered_set<std::string> places_, libraries_, games_;
    std::unordered_set<os_file::Identity, IdentityHash> pilotsRead_;
};

std::string tilde(const std::string& path, const std::string& home) {
    if (home.empty()) return path;
    std::string root = home;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (path == root) return "~";
    if (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
        path[root.size()] == '/') {
        return "~" + path.substr(root.size());
    }
    return path;
}

}  // namespace

std::string_view sourceKey(Source source) {
    switch (source) {
        case Source::Steam:
            return "steam";
        case Source::SteamFlatpak:
            return "steam-flatpak";
        case Source::Proton:
            return "proton";
        case Source::Wine:
            return "wine";
        case Source::Heroic:
            return "heroic";
        case Source::Lutris:
            return "lutris";
        case Source::Bottles:
            return "bottles";
        case Source::Gog:
            return "gog";
        case Source::Cd:
            return "cd";
        case Source::VirtualStore:
            return "virtualstore";
        case Source::Folder:
            return "folder";
    }
    return "folder";
}

Environment Environment::ofThisProcess() {
    Environment env;
#ifdef _WIN32
    env.registry = std::make_shared<SystemRegistry>();
    env.localAppData = os_system::environment("LOCALAPPDATA");
    env.programFiles = os_system::environment("ProgramFiles");
    env.programFilesX86 = os_system::environment("ProgramFiles(x86)");
#else
    env.home = os_system::environment("HOME");
    env.winePrefix = os_system::environment("WINEPREFIX");
    // A relative XDG folder is no folder at all, and its default applies.
    for (auto [variable, field] : {std::pair{"XDG_DATA_HOME", &env.xdgDataHome},
                                   std::pair{"XDG_CONFIG_HOME", &env.xdgConfigHome}}) {
        const std::string value = os_system::environment(variable);
        if (!value.empty() && value.front() == '/') *field = value;
    }
#endif
    return env;
}

Result find(const Environment& environment, const std::vector<std::string>& folders,
            const Progress& progress, std::stop_token stop) {
    Search search(environment, progress, std::move(stop), true);
    search.knownPlaces();
    for (const std::string& folder : folders) search.namedFolder(folder);
    return search.take();
}

Result findGameFolders(const Environment& environment, std::stop_token stop) {
    const Progress none;
    Search search(environment, none, std::move(stop), false);
    search.knownPlaces();
    return search.take();
}

std::string whereText(const GameFolder& folder, const std::string& home) {
    const std::string place = tilde(folder.place, home);
    switch (folder.source) {
        case Source::Steam:
#ifdef _WIN32
            return "Steam";
#else
            return "Steam (Proton)";
#endif
        case Source::SteamFlatpak:
            return "Flatpak Steam (Proton)";
        case Source::Proton:
            return "Proton prefix " + place;
        case Source::Wine:
            return "Wine prefix " + place;
        case Source::Heroic:
            return "Heroic";
        case Source::Lutris:
            return "Lutris " + place;
        case Source::Bottles:
            return "Bottles " + place;
        case Source::Gog:
            return "GOG";
        case Source::Cd:
            return "CD install";
        case Source::VirtualStore:
            return "VirtualStore";
        case Source::Folder:
            return folder.place == folder.path ? "Folder" : "Folder " + place;
    }
    return place;
}

std::string placeText(const GameFolder& folder, const std::string& home) {
    const std::string place = tilde(folder.place, home);
    switch (folder.source) {
        case Source::Steam:
            return "Steam";
        case Source::SteamFlatpak:
            return "Flatpak Steam";
        case Source::Proton:
            return "Proton " + place;
        case Source::Wine:
            return "Wine " + place;
        case Source::Folder:
            return "Folder " + place;
        default:
            return whereText(folder, home);
    }
}

}  // namespace pilot_finder
