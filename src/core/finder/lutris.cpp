// Lutris: a prefix, or a game of its own, in each folder of ~/Games.
#include "places.h"

namespace pilot_finder::detail {

void lutrisGames(Search& search, const Home& h) {
    const fs::path games = h.home / "Games";
    search.searched(games);
    const auto entries = search.list(games);
    if (!entries) return;
    for (const Entry& e : *entries) {
        // Heroic's own folder there is Heroic's.
        if (!e.folder || e.name == "Heroic") continue;
        if (search.isFolder(e.path / "drive_c")) {
            prefix(search, e.path, Source::Lutris);
        } else {
            search.gamesIn(e.path, 1, Source::Lutris, utf8(e.path));
        }
    }
}

}  // namespace pilot_finder::detail
