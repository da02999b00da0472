// Heroic: the installs its installed.json lists (native and Flatpak), and ~/Games/Heroic.
#include "launcher_json.h"
#include "places.h"

namespace pilot_finder::detail {

namespace {

void heroicList(Search& search, const fs::path& installed) {
    const std::optional<std::string> text = search.readText(installed);
    if (!text) return;
    const launcher_json::Strings paths = launcher_json::stringsOf(*text, "install_path");
    if (!paths.problem.empty()) {
        search.skip(installed, "not JSON, so its games are not searched: " + paths.problem);
        return;
    }
    search.willSearch(paths.values.size());
    for (const std::string& path : paths.values) {
        if (search.stopped()) return;
        search.searched(pathOf(path));
        search.gamesIn(pathOf(path), 1, Source::Heroic, utf8(installed));
    }
}

}  // namespace

void heroicGames(Search& search, const Home& h) {
    heroicList(search, h.configHome / "heroic" / "gog_store" / "installed.json");
    heroicList(search, h.flatpaks / "com.heroicgameslauncher.hgl" / "config" / "heroic" /
                           "gog_store" / "installed.json");
    const fs::path games = h.home / "Games" / "Heroic";
    search.searched(games);
    search.gamesIn(games, 1, Source::Heroic, utf8(games));
}

}  // namespace pilot_finder::detail
