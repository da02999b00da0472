// The kinds of place the finder knows, each in a file of its own, all searching through the
// search's core (search.h). A new launcher is a file here and a call in pilot_finder.cpp.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "search.h"

namespace pilot_finder::detail {

// Where a Unix home keeps what the launchers write: XDG's folders, and Flatpak's apps.
struct Home {
    fs::path home;
    fs::path dataHome;    // $XDG_DATA_HOME, or ~/.local/share
    fs::path configHome;  // $XDG_CONFIG_HOME, or ~/.config
    fs::path flatpaks;    // ~/.var/app
};
Home homeOf(const Environment& environment);

// steam.cpp: Steam's roots in the home, each root's libraries, the game in each library and
// the Proton prefixes beside it.
void steamRoots(Search& search, const Home& home);
void steamRoot(Search& search, const fs::path& root, Source source);

// flatpak_steam.cpp: the roots of Flatpak Steam.
void flatpakSteamRoots(Search& search, const Home& home);

// wine.cpp: Wine's prefixes ($WINEPREFIX, ~/.wine, ~/.local/share/wineprefixes/*), and a
// prefix as every launcher keeps one.
void winePrefixes(Search& search, const Home& home);
void winePrefixVariable(Search& search);
void prefix(Search& search, const fs::path& root, Source source);
void prefixesIn(Search& search, const fs::path& parent, Source source);

// heroic.cpp: the installs Heroic lists, and its folder of games.
void heroicGames(Search& search, const Home& home);

// lutris.cpp: the prefixes and games in ~/Games.
void lutrisGames(Search& search, const Home& home);

// bottles.cpp: every bottle of Bottles, native and Flatpak.
void bottles(Search& search, const Home& home);

// registry.cpp: the installs that the Windows registry names (Steam, GOG, the CD install).
void registryPlaces(Search& search);
std::shared_ptr<const Registry> systemRegistry();

// virtual_store.cpp: Windows' copies of a game folder under Program Files, which a game run
// without administrator rights reads and writes instead; each of the game folder's pilots that
// one of them shadows is marked so.
std::optional<GameFolder> virtualStore(Search& search, GameFolder& game);

// named_folder.cpp: a folder the user named, searched as what it is.
void namedFolder(Search& search, const std::string& folder);

}  // namespace pilot_finder::detail
