// The VirtualStore: Windows' copies of a game folder under Program Files, made when a game run
// without administrator rights writes there, and read by it instead of the folder's own.
#include <map>

#include "places.h"

namespace pilot_finder::detail {

namespace {

bool isUnder(const std::string& path, const std::string& folder) {
    if (folder.empty()) return false;
    const std::string p = comparable(path), f = comparable(folder);
    return p == f || (p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/');
}

// Each pilot of `game` that a copy in `copies` shadows, marked with the copy's path.
void markShadowed(GameFolder& game, const GameFolder& copies) {
    const fs::path store = pathOf(copies.path);
    std::map<std::string, std::string> byPlace;
    for (const FoundPilot& copy : copies.pilots) {
        byPlace[comparable(utf8(pathOf(copy.path).lexically_relative(store)))] = copy.path;
    }
    for (FoundPilot& pilot : game.pilots) {
        const auto copy = byPlace.find(
            comparable(utf8(pathOf(pilot.path).lexically_relative(pathOf(game.path)))));
        if (copy != byPlace.end()) pilot.shadowedBy = copy->second;
    }
}

}  // namespace

std::optional<GameFolder> virtualStore(Search& search, GameFolder& game) {
    const Environment& env = search.environment();
    if (env.localAppData.empty() ||
        !(isUnder(game.path, env.programFiles) || isUnder(game.path, env.programFilesX86))) {
        return std::nullopt;
    }
    const fs::path store =
        pathOf(env.localAppData) / "VirtualStore" / pathOf(game.path).relative_path();
    search.searched(store);
    if (!search.firstVisit(Visited::Game, store)) return std::nullopt;
    const std::optional<std::vector<Entry>> entries = search.list(store);
    if (!entries) return std::nullopt;
    const std::vector<std::string> files = search.pilotFiles(*entries);
    if (files.empty()) return std::nullopt;
    GameFolder copies;
    copies.path = utf8(store);
    copies.source = Source::VirtualStore;
    copies.place = game.path;
    if (!search.readsPilots()) return copies;
    copies.pilots = search.pilotsIn(store, files);
    if (copies.pilots.empty()) return std::nullopt;
    markShadowed(game, copies);
    return copies;
}

}  // namespace pilot_finder::detail
