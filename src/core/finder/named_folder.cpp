// A folder the user named, searched as what it is: a game folder; a prefix; a Steam root or
// library (or both a prefix and a library); or any other folder, for its pilots (whether or not
// the game is there), the prefixes in it and game folders a level or two below it.
#include <system_error>

#include "places.h"

namespace pilot_finder::detail {

namespace {

// A folder in a folder the user named: a prefix, as Lutris, Heroic and Bottles keep one for
// each game; or game folders at it and a level below.
void inNamedFolder(Search& search, const fs::path& folder, const std::string& place) {
    const std::optional<std::vector<Entry>> entries = search.list(folder);
    if (!entries) return;
    if (holdsGame(*entries)) {
        search.add(folder, *entries, Source::Folder, place, true);
    } else if (named(*entries, "drive_c", true)) {
        prefix(search, folder, Source::Wine);
    } else {
        for (const Entry& e : *entries) {
            if (e.folder) search.gamesIn(e.path, 0, Source::Folder, place);
        }
    }
}

void namedFolderAs(Search& search, const fs::path& path, const std::vector<Entry>& entries,
                   const std::string& folder) {
    if (holdsGame(entries)) {
        search.add(path, entries, Source::Folder, folder, true);
        return;
    }
    search.add(path, entries, Source::Folder, folder, false);
    const bool isPrefix = named(entries, "drive_c", true) != nullptr;
    const bool isLibrary = named(entries, "steamapps", true) != nullptr;
    // A library can hold a prefix's drive_c, and a prefix a library: it is searched as both.
    if (isPrefix) prefix(search, path, Source::Wine);
    if (isLibrary) steamRoot(search, path, Source::Steam);
    if (isPrefix || isLibrary) return;
    for (const Entry& e : entries) {
        if (e.folder) inNamedFolder(search, e.path, folder);
    }
}

}  // namespace

void namedFolder(Search& search, const std::string& folder) {
    // What cannot be read from here on is said unasked: the user looked here.
    search.namedByUser(true);
    const fs::path path = pathOf(folder);
    search.searched(path);
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
        // Named by the user, so worth saying even when it is only not there.
        search.skip(path, (ec ? ec : std::make_error_code(std::errc::not_a_directory)).message());
    } else if (const std::optional<std::vector<Entry>> entries = search.list(path)) {
        namedFolderAs(search, path, entries.value(), folder);
    }
    search.namedByUser(false);
}

}  // namespace pilot_finder::detail
