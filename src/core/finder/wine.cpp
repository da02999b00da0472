// Wine prefixes: the one WINEPREFIX names, ~/.wine, those in ~/.local/share/wineprefixes, and a
// prefix as every launcher keeps one (its drive C's program folders, a level or two down).
#include "ascii.h"
#include "places.h"

namespace pilot_finder::detail {

namespace {

// Where a prefix's drive C keeps installed programs; the game is a level or two below.
constexpr std::string_view ProgramFolders[] = {"Program Files", "Program Files (x86)", "GOG Games",
                                               "Games"};

}  // namespace

void prefix(Search& search, const fs::path& root, Source source) {
    search.searched(root);
    if (!search.firstVisit(Visited::Prefix, root)) return;
    const std::optional<std::vector<Entry>> drive = search.list(root / "drive_c");
    if (!drive) return;
    for (const Entry& e : *drive) {
        if (!e.folder) continue;
        for (std::string_view programs : ProgramFolders) {
            if (ascii::sameIgnoringCase(e.name, programs))
                search.gamesIn(e.path, 2, source, utf8(root));
        }
    }
}

void prefixesIn(Search& search, const fs::path& parent, Source source) {
    search.searched(parent);
    if (const auto entries = search.list(parent)) {
        for (const Entry& e : *entries) {
            if (e.folder) prefix(search, e.path, source);
        }
    }
}

void winePrefixVariable(Search& search) {
    const std::string& given = search.environment().winePrefix;
    if (given.empty()) return;
    // Wine takes no relative prefix, and one relative to wherever this program started is none
    // of the user's.
    if (!pathOf(given).is_absolute()) {
        search.notSearched("WINEPREFIX is not an absolute path (" + given +
                           "), so the prefix it names is not searched");
        return;
    }
    prefix(search, pathOf(given), Source::Wine);
}

void winePrefixes(Search& search, const Home& h) {
    winePrefixVariable(search);
    prefix(search, h.home / ".wine", Source::Wine);
    prefixesIn(search, h.dataHome / "wineprefixes", Source::Wine);
}

}  // namespace pilot_finder::detail
