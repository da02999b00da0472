#include "pilot_finder.h"

#include "os_system.h"
#include "places.h"

namespace pilot_finder {

namespace {

using namespace detail;

// Why the home cannot be searched, or nothing: a folder relative to wherever the program was
// started is no folder of the user's, as the XDG rules say of theirs.
std::string unusableHome(const std::string& home) {
    if (home.empty()) return "HOME is not set";
    if (!pathOf(home).is_absolute()) return "HOME is not an absolute path (" + home + ")";
    return {};
}

void knownPlaces(Search& search) {
    const Environment& env = search.environment();
    if (const std::string why = unusableHome(env.home); why.empty()) {
        const Home home = homeOf(env);
        steamRoots(search, home);
        flatpakSteamRoots(search, home);
        winePrefixes(search, home);
        heroicGames(search, home);
        lutrisGames(search, home);
        bottles(search, home);
    } else {
        // On Windows the registry says where the game is, and no HOME is looked for.
        if (!env.registry) {
            search.notSearched(why + ", so the places in the home folder are not searched");
        }
        winePrefixVariable(search);
    }
    if (env.registry) registryPlaces(search);
}

std::string tilde(const std::string& path, const std::string& home) {
    if (home.empty()) return path;
    std::string root = home;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (path == root) return "~";
    if (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
        path[root.size()] == '/') {
        std::string shown = "~";
        shown.append(path, root.size());
        return shown;
    }
    return path;
}

}  // namespace

namespace detail {

Home homeOf(const Environment& env) {
    Home h;
    h.home = pathOf(env.home);
    h.dataHome = env.xdgDataHome.empty() ? h.home / ".local" / "share" : pathOf(env.xdgDataHome);
    h.configHome = env.xdgConfigHome.empty() ? h.home / ".config" : pathOf(env.xdgConfigHome);
    h.flatpaks = h.home / ".var" / "app";
    return h;
}

}  // namespace detail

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
    env.registry = systemRegistry();
    env.localAppData = os_system::environment("LOCALAPPDATA");
    env.programFiles = os_system::environment("ProgramFiles");
    env.programFilesX86 = os_system::environment("ProgramFiles(x86)");
#else
    env.home = os_system::environment("HOME");
    env.winePrefix = os_system::environment("WINEPREFIX");
    // A relative XDG folder is no folder at all, and its default applies.
    for (auto [variable, field] : {std::pair{"XDG_DATA_HOME", &env.xdgDataHome},
                                   std::pair{"XDG_CONFIG_HOME", &env.xdgConfigHome},
                                   std::pair{"XDG_STATE_HOME", &env.xdgStateHome}}) {
        const std::string value = os_system::environment(variable);
        if (!value.empty() && value.front() == '/') *field = value;
    }
#endif
    return env;
}

Result find(const Environment& environment, const std::vector<std::string>& folders,
            const Progress& progress, std::stop_token stop) {
    Search search(environment, progress, std::move(stop), true);
    knownPlaces(search);
    for (const std::string& folder : folders) namedFolder(search, folder);
    return search.take();
}

Result findGameFolders(const Environment& environment, std::stop_token stop) {
    const Progress none;
    Search search(environment, none, std::move(stop), false);
    knownPlaces(search);
    return search.take();
}

std::string whereText(const GameFolder& folder, const std::string& home) {
    std::string place = tilde(folder.place, home);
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
