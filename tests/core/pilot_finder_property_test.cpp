// The finder's promise over homes made from generated pieces: every pilot planted where a
// launcher keeps the game is listed exactly once, or the result says why it is not (a place
// skipped with its reason, or the home not searched and why), and the places searched are said.
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "pilot_finder.h"
#include "pilot_fixture.h"

namespace {

namespace fs = std::filesystem;

enum class Kind {
    SteamRoot,         // ~/.local/share/Steam's own library
    SteamLibrary,      // a library outside the home, listed in the root's libraryfolders.vdf
    FlatpakSteam,      // Flatpak Steam's root
    ProtonPrefix,      // a prefix in the root's compatdata
    HomeWine,          // ~/.wine
    WinePrefixes,      // ~/.local/share/wineprefixes/<name>
    WinePrefixVar,     // the prefix that WINEPREFIX names, outside the home
    Heroic,            // an install outside the home that Heroic's installed.json lists
    LutrisPrefix,      // ~/Games/<name>, a prefix
    LutrisGame,        // ~/Games/<name>/XWA, the game itself
    Bottles,           // a bottle of Bottles
    PrefixAndLibrary,  // a folder named on the command line, both a Wine prefix and a library
    NamedFolder,       // a folder of pilots named on the command line
};
constexpr const char* KindNames[] = {
    "SteamRoot",    "SteamLibrary",     "FlatpakSteam", "ProtonPrefix", "HomeWine",
    "WinePrefixes", "WinePrefixVar",    "Heroic",       "LutrisPrefix", "LutrisGame",
    "Bottles",      "PrefixAndLibrary", "NamedFolder"};

enum class HomeVar { Absolute, Unset, Empty, Relative };
constexpr const char* HomeVarNames[] = {"absolute", "unset", "empty", "relative"};

struct Piece {
    Kind kind = Kind::SteamRoot;
    int pilots = 1;                // in the game folder itself
    bool userData = false;         // one more under UserData/<name>/Pilot/
    bool unreadablePilot = false;  // its first pilot is one this user may not open
    bool unreadableFolder = false;
    bool notAPilot = false;     // a .plt file of another size beside them
    bool reachedTwice = false;  // its first pilot hard-linked, and linked to, in a named folder
};

struct Home {
    HomeVar home = HomeVar::Absolute;
    bool relativeXdgDataHome = false;  // XDG_DATA_HOME=share, which the rules say to ignore
    bool steamLink = false;            // ~/.steam/steam a link to ~/.local/share/Steam
    std::vector<Piece> pieces;
};

void showValue(const Piece& p, std::ostream& os) {
    os << KindNames[static_cast<int>(p.kind)] << "{pilots=" << p.pilots
       << (p.userData ? " userData" : "") << (p.unreadablePilot ? " unreadablePilot" : "")
       << (p.unreadableFolder ? " unreadableFolder" : "") << (p.notAPilot ? " notAPilot" : "")
       << (p.reachedTwice ? " reachedTwice" : "") << "}";
}
void showValue(const Home& h, std::ostream& os) {
    os << "HOME " << HomeVarNames[static_cast<int>(h.home)]
       << (h.relativeXdgDataHome ? ", XDG_DATA_HOME relative" : "")
       << (h.steamLink ? ", ~/.steam/steam a link" : "") << ", pieces:";
    for (const Piece& p : h.pieces) {
        os << " ";
        showValue(p, os);
    }
}

rc::Gen<Home> homes() {
    using namespace rc;
    const auto either = [] { return gen::element(false, true); };
    // Most places can be read: a search of a home of locked folders finds little.
    const auto seldom = [] { return gen::weightedElement<bool>({{4, false}, {1, true}}); };
    const Gen<Piece> piece = gen::build<Piece>(
        gen::set(&Piece::kind, gen::element(Kind::SteamRoot, Kind::SteamLibrary, Kind::FlatpakSteam,
                                            Kind::ProtonPrefix, Kind::HomeWine, Kind::WinePrefixes,
                                            Kind::WinePrefixVar, Kind::Heroic, Kind::LutrisPrefix,
                                            Kind::LutrisGame, Kind::Bottles, Kind::PrefixAndLibrary,
                                            Kind::NamedFolder)),
        gen::set(&Piece::pilots, gen::element(0, 1, 2)), gen::set(&Piece::userData, either()),
        gen::set(&Piece::unreadablePilot, seldom()), gen::set(&Piece::unreadableFolder, seldom()),
        gen::set(&Piece::notAPilot, either()), gen::set(&Piece::reachedTwice, either()));
    return gen::build<Home>(
        gen::set(&Home::home, gen::element(HomeVar::Absolute, HomeVar::Unset, HomeVar::Empty,
                                           HomeVar::Relative)),
        gen::set(&Home::relativeXdgDataHome, either()), gen::set(&Home::steamLink, either()),
        // element() does not grow with the size, so the size is the count of pieces alone.
        gen::set(&Home::pieces, gen::resize(6, gen::container<std::vector<Piece>>(piece))));
}

std::string generic(const fs::path& p) { return p.lexically_normal().generic_string(); }

// `place` is `path` or a folder above it, by their words.
bool within(const std::string& path, const std::string& place) {
    const std::string p = generic(path), f = generic(place);
    return p == f || (p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/');
}

struct Planted {
    std::vector<std::string> paths;  // every path that leads to it
    bool viaHome = false;            // found only through what the home holds
    ino_t inode = 0;
};

// Lays `h` out under `root` (the home is root/home) and says what it planted.
class Layout {
  public:
    Layout(const fs::path& root, const Home& h) : root_(root), home_(root / "home") {
        fs::create_directories(home_);
        const fs::path steam = home_ / ".local/share/Steam";
        for (std::size_t i = 0; i < h.pieces.size(); ++i) plant(h.pieces[i], i);
        if (!libraries_.empty() || fs::exists(steam)) {
            std::string vdf = "\"libraryfolders\"\n{\n";
            libraries_.insert(libraries_.begin(), steam);
            for (std::size_t i = 0; i < libraries_.size(); ++i) {
                vdf += "\"" + std::to_string(i) + "\" { \"path\" \"" + libraries_[i].string() +
                       "\" }\n";
            }
            text(steam / "steamapps/libraryfolders.vdf", vdf + "}\n");
        }
        if (!heroic_.empty()) {
            std::string json = "{\"installed\": [";
            for (std::size_t i = 0; i < heroic_.size(); ++i) {
                json += std::string(i ? ", " : "") + "{\"install_path\": \"" + heroic_[i].string() +
                        "\"}";
            }
            text(home_ / ".config/heroic/gog_store/installed.json", json + "]}");
        }
        if (h.steamLink && fs::exists(steam)) {
            fs::create_directories(home_ / ".steam");
            fs::create_directory_symlink(steam, home_ / ".steam/steam");
        }
        for (const fs::path& locked : locked_) fs::permissions(locked, fs::perms::none);
        for (Planted& p : planted_) {
            struct stat st {};
            RC_ASSERT(::stat(p.paths.front().c_str(), &st) == 0);
            p.inode = st.st_ino;
        }
    }

    // What was locked is opened again, so that an ordinary user's run can remove it.
    ~Layout() {
        std::error_code ignored;
        for (const fs::path& locked : locked_) {
            fs::permissions(locked, fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    const std::vector<Planted>& planted() const { return planted_; }
    const std::vector<std::string>& named() const { return named_; }
    std::string winePrefix() const { return winePrefix_; }

  private:
    static void text(const fs::path& file, const std::string& content) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }

    void game(const fs::path& folder, const Piece& p, std::size_t index, bool viaHome,
              bool hasGame = true) {
        if (hasGame) text(folder / "XWingAlliance.exe", "MZ");
        fs::create_directories(folder);
        std::vector<fs::path> files;
        for (int j = 0; j < p.pilots; ++j) {
            files.push_back(folder /
                            ("P" + std::to_string(index) + "_" + std::to_string(j) + ".plt"));
        }
        if (p.userData) {
            files.push_back(folder / "UserData" / ("u" + std::to_string(index)) / "Pilot" /
                            ("U" + std::to_string(index) + ".plt"));
        }
        for (const fs::path& file : files) {
            fs::create_directories(file.parent_path());
            fixture::Bytes bytes = fixture::zeroPilot();
            fixture::setName(bytes, file.stem().string());
            fixture::writeFile(file, bytes);
            planted_.push_back({{file.string()}, viaHome, 0});
        }
        if (p.notAPilot) text(folder / ("N" + std::to_string(index) + ".plt"), "not a pilot");
        if (p.unreadablePilot && !files.empty()) locked_.push_back(files.front());
        if (p.unreadableFolder) locked_.push_back(folder);
        if (p.reachedTwice && !files.empty()) {
            const fs::path again = root_ / ("again" + std::to_string(index));
            fs::create_directories(again);
            fs::create_hard_link(files.front(), again / "HARD.plt");
            fs::create_symlink(files.back(), again / "SOFT.plt");
            named_.push_back(again.string());
            Planted& first = planted_[planted_.size() - files.size()];
            first.paths.push_back((again / "HARD.plt").string());
            planted_.back().paths.push_back((again / "SOFT.plt").string());
        }
    }

    void plant(const Piece& p, std::size_t i) {
        const std::string n = std::to_string(i);
        const fs::path steam = home_ / ".local/share/Steam";
        const fs::path common = fs::path("steamapps/common/Star Wars X-Wing Alliance");
        switch (p.kind) {
            case Kind::SteamRoot:
                return game(steam / common, p, i, true);
            case Kind::SteamLibrary:
                libraries_.push_back(root_ / ("lib" + n));
                if (p.reachedTwice) {
                    fs::create_directories(root_ / ("lib" + n));
                    fs::create_directory_symlink(root_ / ("lib" + n), root_ / ("liblink" + n));
                    libraries_.push_back(root_ / ("liblink" + n));
                    libraries_.push_back(root_ / ("lib" + n));
                }
                return game(root_ / ("lib" + n) / common, p, i, true);
            case Kind::FlatpakSteam:
                return game(home_ / ".var/app/com.valvesoftware.Steam/.local/share/Steam" / common,
                            p, i, true);
            case Kind::ProtonPrefix:
                return game(steam / "steamapps/compatdata" / ("10" + n) /
                                "pfx/drive_c/Program Files" / ("XWA" + n),
                            p, i, true);
            case Kind::HomeWine:
                return game(home_ / ".wine/drive_c/Program Files (x86)/LucasArts/XWA", p, i, true);
            case Kind::WinePrefixes:
                return game(
                    home_ / ".local/share/wineprefixes" / ("p" + n) / "drive_c/GOG Games/XWA", p, i,
                    true);
            case Kind::WinePrefixVar:
                winePrefix_ = (root_ / "wineprefix").string();
                return game(root_ / "wineprefix/drive_c/Games/XWA", p, i, false);
            case Kind::Heroic:
                heroic_.push_back(root_ / ("heroic" + n));
                return game(root_ / ("heroic" + n), p, i, true);
            case Kind::LutrisPrefix:
                return game(home_ / "Games" / ("lutris" + n) / "drive_c/Program Files/XWA", p, i,
                            true);
            case Kind::LutrisGame:
                return game(home_ / "Games" / ("native" + n) / "XWA", p, i, true);
            case Kind::Bottles:
                return game(
                    home_ / ".local/share/bottles/bottles" / ("b" + n) / "drive_c/Games/XWA", p, i,
                    true);
            case Kind::PrefixAndLibrary: {
                const fs::path both = root_ / ("both" + n);
                named_.push_back(both.string());
                game(both / "drive_c/Games/XWA", p, i, false);
                Piece library = p;
                library.reachedTwice = false;
                return game(both / common, library, i + 100, false);
            }
            case Kind::NamedFolder:
                named_.push_back((root_ / ("named" + n)).string());
                return game(root_ / ("named" + n), p, i, false, false);
        }
    }

    fs::path root_, home_;
    std::vector<Planted> planted_;
    std::vector<std::string> named_;
    std::vector<fs::path> libraries_, heroic_, locked_;
    std::string winePrefix_;
};

// What a search gave, as lines that a child process can hand back.
struct Seen {
    std::vector<std::string> listed;  // each pilot's path
    std::vector<std::pair<std::string, std::string>> skipped;
    std::vector<std::string> searched, notSearched;
};

std::string lines(const pilot_finder::Result& r) {
    std::ostringstream out;
    for (const auto& folder : r.folders) {
        for (const auto& pilot : folder.pilots) out << "L\t" << pilot.path << "\n";
    }
    for (const auto& s : r.skipped) out << "S\t" << s.place << "\t" << s.reason << "\n";
    for (const auto& s : r.searched) out << "Q\t" << s << "\n";
    for (const auto& s : r.notSearched) out << "N\t" << s << "\n";
    return out.str();
}

Seen parse(const std::string& text) {
    Seen seen;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const std::string rest = line.substr(2);
        switch (line[0]) {
            case 'L':
                seen.listed.push_back(rest);
                break;
            case 'S': {
                const std::size_t tab = rest.find('\t');
                seen.skipped.emplace_back(rest.substr(0, tab), rest.substr(tab + 1));
                break;
            }
            case 'Q':
                seen.searched.push_back(rest);
                break;
            case 'N':
                seen.notSearched.push_back(rest);
                break;
        }
    }
    return seen;
}

// The search of this process's environment as `h` sets it, from the test's folder, run in a
// child process: as an ordinary user when the tests run as root, who may open any file.
Seen search(const fs::path& root, const Home& h, const Layout& layout) {
    int ends[2];
    RC_ASSERT(::pipe(ends) == 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        std::string said = "E\tcould not become nobody\n";
        if (::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0)) {
            const std::string home = (root / "home").string();
            ::unsetenv("XDG_CONFIG_HOME");
            ::unsetenv("XDG_DATA_HOME");
            ::unsetenv("WINEPREFIX");
            if (h.relativeXdgDataHome) ::setenv("XDG_DATA_HOME", "share", 1);
            if (!layout.winePrefix().empty())
                ::setenv("WINEPREFIX", layout.winePrefix().c_str(), 1);
            switch (h.home) {
                case HomeVar::Absolute:
                    ::setenv("HOME", home.c_str(), 1);
                    break;
                case HomeVar::Unset:
                    ::unsetenv("HOME");
                    break;
                case HomeVar::Empty:
                    ::setenv("HOME", "", 1);
                    break;
                case HomeVar::Relative:
                    ::setenv("HOME", "home", 1);
                    break;
            }
            if (::chdir(root.c_str()) == 0) {
                said = lines(
                    pilot_finder::find(pilot_finder::Environment::ofThisProcess(), layout.named()));
            }
        }
        const ssize_t written = ::write(ends[1], said.data(), said.size());
        ::_exit(written == static_cast<ssize_t>(said.size()) ? 0 : 1);
    }
    ::close(ends[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    RC_ASSERT(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    RC_ASSERT(said.rfind("E\t", 0) != 0);
    return parse(said);
}

RC_GTEST_PROP(PilotFinderProperty, ListsEveryPilotOnceOrSaysWhy, ()) {
    const Home h = *homes();
    fixture::TempDir dir;
    const Layout layout(dir.path(), h);
    const Seen seen = search(dir.path(), h, layout);

    std::map<ino_t, int> listed;
    for (const std::string& path : seen.listed) {
        RC_ASSERT(fs::path(path).is_absolute());
        struct stat st {};
        RC_ASSERT(::stat(path.c_str(), &st) == 0);
        ++listed[st.st_ino];
    }
    for (const Planted& p : layout.planted()) {
        const int times = listed.count(p.inode) ? listed[p.inode] : 0;
        RC_ASSERT(times <= 1);
        if (times == 1) continue;
        bool said = false;
        for (const auto& [place, reason] : seen.skipped) {
            for (const std::string& path : p.paths)
                said = said || (within(path, place) && !reason.empty());
        }
        // A pilot that only the home's files lead to is said for by the home's not being searched.
        said = said || (p.viaHome && !seen.notSearched.empty());
        RC_ASSERT(said);
    }
    // Nothing that was not planted, no pilot file of another size among them.
    for (const auto& [inode, times] : listed) {
        bool planted = false;
        for (const Planted& p : layout.planted()) planted = planted || p.inode == inode;
        RC_ASSERT(planted);
    }
    RC_ASSERT(!seen.searched.empty() || !seen.notSearched.empty());
    for (const std::string& path : seen.listed) {
        bool searched = false;
        for (const std::string& place : seen.searched) searched = searched || within(path, place);
        RC_ASSERT(searched);
    }
}

}  // namespace
