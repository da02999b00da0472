// Flatpak Steam: a root of its own in the app's folder, searched as any Steam root.
#include "places.h"

namespace pilot_finder::detail {

void flatpakSteamRoots(Search& search, const Home& h) {
    const fs::path app = h.flatpaks / "com.valvesoftware.Steam";
    for (const fs::path& root : {app / ".local" / "share" / "Steam", app / "data" / "Steam"}) {
        steamRoot(search, root, Source::SteamFlatpak);
    }
}

}  // namespace pilot_finder::detail
