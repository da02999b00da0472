// Steam and Proton: Steam's roots in the home, the libraries each root's libraryfolders.vdf
// lists, the game in each library where its app manifest says, and the Proton prefixes beside.
#include <algorithm>
#include <cctype>

#include "keyvalues.h"
#include "places.h"

namespace pilot_finder::detail {

namespace {

constexpr std::string_view SteamAppId = "361670";
constexpr std::string_view SteamInstallDir = "Star Wars X-Wing Alliance";

// The libraries that a Steam root's libraryfolders.vdf lists, as it writes them. Kept as text,
// each made a path only when it is looked at: a list may name a hundred thousand.
std::vector<std::string> librariesListed(Search& search, const fs::path& root) {
    std::vector<std::string> libraries;
    const fs::path list = root / "steamapps" / "libraryfolders.vdf";
    const std::optional<std::string> text = search.readText(list);
    if (!text) return libraries;
    const keyvalues::Document vdf = keyvalues::parse(*text);
    if (!vdf.complete) {
        search.skip(list, "unreadable from line " + std::to_string(vdf.brokenAtLine) +
                              "; the libraries listed before it are searched");
    }
    const keyvalues::Node* folders = vdf.child("libraryfolders");
    if (!folders) return libraries;
    for (const keyvalues::Node& library : folders->children) {
        // "1" "D:\\SteamLibrary" in older files, "1" { "path" "..." } in newer.
        if (library.key.empty() || !std::all_of(library.key.begin(), library.key.end(),
                                                [](unsigned char c) { return std::isdigit(c); })) {
            continue;
        }
        std::string path = library.block ? library.valueOf("path") : library.value;
        if (!path.empty()) libraries.push_back(std::move(path));
    }
    return libraries;
}

// The folder the app manifest names for the game: a name, never a path that would lead out of
// the library.
std::string installDir(Search& search, const fs::path& steamapps) {
    const fs::path manifest = steamapps / ("appmanifest_" + std::string(SteamAppId) + ".acf");
    if (const std::optional<std::string> text = search.readText(manifest)) {
        const keyvalues::Document acf = keyvalues::parse(*text);
        const keyvalues::Node* app = acf.child("AppState");
        std::string given = app ? app->valueOf("installdir") : std::string();
        if (!given.empty() && given.find_first_of("/\\") == std::string::npos && given != "..") {
            return given;
        }
    }
    return std::string(SteamInstallDir);
}

void steamGame(Search& search, const fs::path& library, Source source) {
    if (search.stopped()) return;
    const fs::path steamapps = library / "steamapps";
    const std::string folder = installDir(search, steamapps);
    if (const auto common = search.list(steamapps / "common")) {
        if (const Entry* game = named(*common, folder, true)) {
            search.gamesIn(game->path, 0, source, utf8(library));
        }
    }
}

void protonPrefixes(Search& search, const fs::path& library) {
    if (const auto compat = search.list(library / "steamapps" / "compatdata")) {
        for (const Entry& e : *compat) {
            if (e.folder) prefix(search, e.path / "pfx", Source::Proton);
        }
    }
}

}  // namespace

void steamRoot(Search& search, const fs::path& given, Source source) {
    search.searched(given);
    if (!search.isFolder(given)) return;
    // ~/.steam/steam and ~/.steam/root are links to the root itself: named by where it is.
    const std::string root = os_file::resolvedPath(utf8(given));
    if (!search.firstVisitResolved(Visited::SteamRoot, root)) return;
    std::vector<std::string> libraries = librariesListed(search, pathOf(root));
    search.searched(root);
    std::vector<fs::path> fresh;
    // Its own library, already resolved.
    if (search.firstVisitResolved(Visited::Library, root)) fresh.push_back(pathOf(root));
    search.willSearch(libraries.size());
    for (std::string& library : libraries) {
        if (search.stopped()) return;
        const fs::path path = pathOf(library);
        search.searched(std::move(library));
        // One look for a library that is not there (a disk not mounted), before the few that
        // resolving its path takes.
        if (search.isFolder(path) && search.firstVisit(Visited::Library, path))
            fresh.push_back(path);
    }
    // The game's own folders first, a few looks each, so that a window shows a pilot soon; then
    // the Proton prefixes, which take a walk of each.
    for (const fs::path& library : fresh) steamGame(search, library, source);
    for (const fs::path& library : fresh) protonPrefixes(search, library);
}

void steamRoots(Search& search, const Home& h) {
    std::vector<fs::path> roots = {h.home / ".steam" / "steam", h.home / ".steam" / "root",
                                   h.dataHome / "Steam"};
    // Unless XDG_DATA_HOME moved it, that is this one.
    if (roots.back() != h.home / ".local" / "share" / "Steam")
        roots.push_back(h.home / ".local" / "share" / "Steam");
    roots.push_back(h.home / ".steam" / "debian-installation");
    for (const fs::path& root : roots) steamRoot(search, root, Source::Steam);
}

}  // namespace pilot_finder::detail
