// The finder on homes laid out as players' are, made by the tests in folders of their own.
#include "pilot_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pilot_fixture.h"
#include "pilot_layout.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using pilot_finder::Environment;
using pilot_finder::Result;

class PilotFinder : public ::testing::Test {
  protected:
    fs::path home() const { return dir.path() / "home"; }

    // A file holding `content`, its folders made.
    fs::path text(const fs::path& file, const std::string& content) const {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

    // A pilot named after its file, at rank 5.
    fs::path pilot(const fs::path& file) const {
        fs::create_directories(file.parent_path());
        fixture::Bytes bytes = fixture::zeroPilot();
        fixture::setName(bytes, file.stem().string());
        bytes[pilot_layout::RankOffset] = 5;
        fixture::writeFile(file, bytes);
        return file;
    }

    // A game folder: the game's program, named `exe`, and the pilots.
    fs::path game(const fs::path& folder, const std::vector<std::string>& pilots,
                  const std::string& exe = "XWingAlliance.exe") const {
        text(folder / exe, "MZ");
        for (const std::string& name : pilots) pilot(folder / name);
        return folder;
    }

    Environment environment() const {
        Environment env;
        env.home = fixture::utf8(home());
        return env;
    }

    // Each folder found, a line: "source path: pilot, pilot", paths below the test's folder.
    std::vector<std::string> summary(const Result& result) const {
        std::vector<std::string> lines;
        for (const pilot_finder::GameFolder& f : result.folders) {
            std::string line = std::string(pilot_finder::sourceKey(f.source)) + " " +
                               relative(f.path) + (f.hasGame ? "" : " (no game)") + ":";
            for (const pilot_finder::FoundPilot& p : f.pilots) {
                line += " ";
                line += generic(fs::path(p.path).lexically_relative(f.path)) + "=" + p.pilot.name;
                if (!p.shadowedBy.empty()) line += " shadowed by " + relative(p.shadowedBy);
            }
            lines.push_back(line);
        }
        return lines;
    }
    // A path below the test's folder, with / between its parts on every system.
    std::string relative(const std::string& path) const {
        return generic(fs::path(path).lexically_relative(dir.path()));
    }
    static std::string generic(const fs::path& path) {
        std::string text = fixture::utf8(path);
        std::replace(text.begin(), text.end(), '\\', '/');
        return text;
    }
    std::vector<std::string> skipped(const Result& result) const {
        std::vector<std::string> lines;
        for (const pilot_finder::Skipped& s : result.skipped) {
            lines.push_back(relative(s.place) + ": " + s.reason + (s.named ? " [named]" : ""));
        }
        return lines;
    }

    fixture::TempDir dir;
};

// A path in a launcher's file, its backslashes escaped.
std::string escaped(const fs::path& path) {
    std::string text;
    for (char c : fixture::utf8(path)) text += c == '\\' ? std::string(2, c) : std::string(1, c);
    return text;
}

// Steam's list of its libraries, backslashes in their paths escaped as Steam writes them.
std::string libraryFolders(const std::vector<fs::path>& libraries) {
    std::string vdf = "\"libraryfolders\"\n{\n";
    for (std::size_t i = 0; i < libraries.size(); ++i) {
        vdf += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" + escaped(libraries[i]) +
               "\"\n\t\t\"label\"\t\t\"\"\n\t}\n";
    }
    return vdf + "}\n";
}

TEST_F(PilotFinder, FindsThePilotsOfEveryInstallInAPlayersHome) {
    const fs::path steam = home() / ".local/share/Steam";
    const fs::path disk = dir.path() / "disk2/SteamLibrary";
    text(steam / "steamapps/libraryfolders.vdf", libraryFolders({steam, disk}));
#ifndef _WIN32
    // ~/.steam/steam is a link to the same root: its libraries are searched once.
    fs::create_directories(home() / ".steam");
    fs::create_directory_symlink(steam, home() / ".steam/steam");
#endif
    text(disk / "steamapps/appmanifest_361670.acf",
         "\"AppState\"\n{\n\t\"appid\"\t\t\"361670\"\n\t\"installdir\"\t\t\"Star Wars X-Wing "
         "Alliance\"\n}\n");
    game(disk / "steamapps/common/Star Wars X-Wing Alliance", {"KEYAN.plt", "ACE.PLT"});
    // A game from another store, added to Steam and run with Proton.
    game(steam / "steamapps/compatdata/2914710/pfx/drive_c/GOG Games/Star Wars - XWA", {"P.plt"});

    // Flatpak Steam, with the folder and the program in another case than the manifest's.
    const fs::path flatpak = home() / ".var/app/com.valvesoftware.Steam/.local/share/Steam";
    text(flatpak / "steamapps/appmanifest_361670.acf",
         "\"AppState\" { \"installdir\" \"Star Wars X-Wing Alliance\" }");
    game(flatpak / "steamapps/common/STAR WARS X-WING ALLIANCE", {"FLAT.plt"}, "XWINGALLIANCE.EXE");

    // Wine, with a pilot kept by the upgrade's hook under UserData, and one that is too small.
    const fs::path wine = game(home() / ".wine/drive_c/Program Files (x86)/LucasArts/XWA",
                               {"WINE.plt", "UserData/Tavi/Pilot/TAVI.plt"});
    text(wine / "SMALL.plt", "not a pilot");

    // Heroic lists an install on another disk.
    const fs::path heroic = dir.path() / "disk3/Heroic/Star Wars X-Wing Alliance";
    game(heroic, {"HEROIC.plt"});
    text(home() / ".config/heroic/gog_store/installed.json",
         R"({"installed": [{"platform": "windows", "install_path": ")" + escaped(heroic) +
             R"(", "appName": "1421404763"}]})");

    // Neither the game nor pilots where no launcher puts them are looked for.
    game(home() / "Downloads/xwa", {"LOST.plt"});
    pilot(home() / ".wine/drive_c/Program Files/Other/NOGAME.plt");

    std::vector<std::string> announced;
    pilot_finder::Progress progress;
    progress.found = [&](const pilot_finder::GameFolder& f) {
        announced.push_back(relative(f.path));
    };
    const Result result = pilot_finder::find(environment(), {}, progress);
    EXPECT_EQ(summary(result),
              (std::vector<std::string>{
                  // A Steam root's game folders come before its Proton prefixes, which take
                  // longer to walk.
                  "steam disk2/SteamLibrary/steamapps/common/Star Wars X-Wing Alliance: "
                  "ACE.PLT=ACE KEYAN.plt=KEYAN",
                  "proton home/.local/share/Steam/steamapps/compatdata/2914710/pfx/drive_c/"
                  "GOG Games/Star Wars - XWA: P.plt=P",
                  "steam-flatpak home/.var/app/com.valvesoftware.Steam/.local/share/Steam/"
                  "steamapps/common/STAR WARS X-WING ALLIANCE: FLAT.plt=FLAT",
                  "wine home/.wine/drive_c/Program Files (x86)/LucasArts/XWA: "
                  "UserData/Tavi/Pilot/TAVI.plt=TAVI WINE.plt=WINE",
                  "heroic disk3/Heroic/Star Wars X-Wing Alliance: HEROIC.plt=HEROIC",
              }));
    ASSERT_EQ(result.folders.size(), 5u);
    std::vector<std::string> folders;
    for (const auto& f : result.folders) folders.push_back(relative(f.path));
    EXPECT_EQ(announced, folders) << "each folder is announced as it is found";
    EXPECT_TRUE(result.skipped.empty()) << skipped(result).front();
    // The game folders alone, as the Load dialog offers them: the same ones, no pilot read.
    const Result gameFolders = pilot_finder::findGameFolders(environment());
    std::vector<std::string> only;
    for (const auto& f : gameFolders.folders) {
        only.push_back(relative(f.path));
        EXPECT_TRUE(f.pilots.empty()) << only.back();
    }
    EXPECT_EQ(only, folders);
    // Each as a list of places names it, where the game's folder has the same name in each.
    std::vector<std::string> places;
    for (const auto& f : gameFolders.folders)
        places.push_back(pilot_finder::placeText(f, environment().home));
    EXPECT_EQ(places[0], "Steam");
    EXPECT_EQ(places[2], "Flatpak Steam");
    EXPECT_EQ(places[4], "Heroic");

    const pilot_finder::GameFolder& inWine = result.folders[3];
#ifndef _WIN32
    // Windows has no ~ for the home folder.
    EXPECT_EQ(pilot_finder::whereText(inWine, environment().home), "Wine prefix ~/.wine");
    EXPECT_EQ(pilot_finder::placeText(inWine, environment().home), "Wine ~/.wine");
    EXPECT_EQ(places[1], "Proton ~/.local/share/Steam/steamapps/compatdata/2914710/pfx");
#endif
    EXPECT_EQ(inWine.pilots[1].pilot.rank, 5);
    EXPECT_GT(inWine.pilots[1].stamp.lastWritten.time_since_epoch().count(), 0);
    // Asked to stop, it stops with what it has.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_TRUE(pilot_finder::find(environment(), {}, {}, stop.get_token()).folders.empty());
}

TEST_F(PilotFinder, NamedFoldersGiveTheirPilotsAndGameFoldersBelowThem) {
    const fs::path submitted = dir.path() / "submitted";
    pilot(submitted / "B.plt");
    pilot(submitted / "A.plt");
    const fs::path games = dir.path() / "games";
    game(games / "LucasArts/XWA", {"OLD.plt"});
    game(games / "too/deep/below/XWA", {"DEEP.plt"});
    const fs::path empty = dir.path() / "empty";
    fs::create_directories(empty);

    std::vector<std::string> reading;
    pilot_finder::Progress progress;
    progress.reading = [&](const std::string& folder, std::size_t read, std::size_t files) {
        reading.push_back(relative(folder) + " " + std::to_string(read) + "/" +
                          std::to_string(files));
    };
    const Result result =
        pilot_finder::find(environment(),
                           {fixture::utf8(submitted), fixture::utf8(games), fixture::utf8(empty),
                            fixture::utf8(dir.path() / "gone")},
                           progress);
    EXPECT_EQ(summary(result), (std::vector<std::string>{
                                   "folder submitted (no game): A.plt=A B.plt=B",
                                   "folder games/LucasArts/XWA: OLD.plt=OLD",
                               }));
    EXPECT_EQ(reading, (std::vector<std::string>{"submitted 1/2", "submitted 2/2",
                                                 "games/LucasArts/XWA 1/1"}));
    EXPECT_EQ(skipped(result), std::vector<std::string>{"gone: No such file or directory [named]"});
    EXPECT_EQ(pilot_finder::whereText(result.folders[1], ""), "Folder " + fixture::utf8(games));
}

// A folder named is searched as what it is: a prefix as a prefix, a Steam root or library as
// Steam's, a folder of launchers' prefixes as each prefix.
TEST_F(PilotFinder, ANamedFolderIsSearchedAsTheKindOfPlaceItIs) {
    const std::string manifest = "\"AppState\" { \"installdir\" \"XWA\" }";
    struct Case {
        const char* what;
        std::string named;  // below the test's folder
        std::function<void(const fs::path& at)> make;
        std::vector<std::string> found;
    };
    const std::vector<Case> cases = {
        {"a Wine prefix",
         "wine",
         [&](const fs::path& at) { game(at / "drive_c/GOG Games/Star Wars - XWA", {"W.plt"}); },
         {"wine wine/drive_c/GOG Games/Star Wars - XWA: W.plt=W"}},
        {"a Proton prefix, its program folder in another case",
         "compatdata/2914710/pfx",
         [&](const fs::path& at) { game(at / "drive_c/program files (x86)/XWA", {"P.plt"}); },
         {"wine compatdata/2914710/pfx/drive_c/program files (x86)/XWA: P.plt=P"}},
        {"a Steam library, with a Proton prefix of its own",
         "SteamLibrary",
         [&](const fs::path& at) {
             text(at / "steamapps/appmanifest_361670.acf", manifest);
             game(at / "steamapps/common/XWA", {"S.plt"});
             game(at / "steamapps/compatdata/1/pfx/drive_c/Games/XWA", {"Q.plt"});
         },
         {"steam SteamLibrary/steamapps/common/XWA: S.plt=S",
          "proton SteamLibrary/steamapps/compatdata/1/pfx/drive_c/Games/XWA: Q.plt=Q"}},
        {"a Steam root, with the libraries its list names",
         "Steam",
         [&](const fs::path& at) {
             const fs::path other = at.parent_path() / "Other";
             text(at / "steamapps/libraryfolders.vdf", libraryFolders({at, other}));
             text(other / "steamapps/appmanifest_361670.acf", manifest);
             game(other / "steamapps/common/XWA", {"O.plt"});
         },
         {"steam Other/steamapps/common/XWA: O.plt=O"}},
        {"a folder of Lutris games, a prefix or the game for each",
         "Games",
         [&](const fs::path& at) {
             game(at / "x-wing-alliance/drive_c/Program Files/LucasArts/XWA", {"L.plt"});
             game(at / "native/XWA", {"N.plt"});
             game(at / "other/drive_c/Program Files/Other/Far/Too/XWA", {"NOT.plt"});
         },
         {"wine Games/x-wing-alliance/drive_c/Program Files/LucasArts/XWA: L.plt=L",
          "folder Games/native/XWA: N.plt=N"}},
        {"Bottles' folder of bottles",
         "bottles",
         [&](const fs::path& at) { game(at / "XWA/drive_c/Games/XWA", {"B.plt"}); },
         {"wine bottles/XWA/drive_c/Games/XWA: B.plt=B"}},
        {"Heroic's folder of games",
         "Heroic",
         [&](const fs::path& at) { game(at / "Star Wars X-Wing Alliance", {"H.plt"}); },
         {"folder Heroic/Star Wars X-Wing Alliance: H.plt=H"}},
        {"a Wine prefix that is a Steam library too",
         "both",
         [&](const fs::path& at) {
             game(at / "drive_c/Games/XWA", {"W.plt"});
             game(at / "steamapps/common/Star Wars X-Wing Alliance", {"S.plt"});
         },
         {"wine both/drive_c/Games/XWA: W.plt=W",
          "steam both/steamapps/common/Star Wars X-Wing Alliance: S.plt=S"}},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        const fs::path named = dir.path() / c.named;
        c.make(named);
        const Result result = pilot_finder::find(environment(), {fixture::utf8(named)});
        // Folders side by side come in the order the system lists them.
        std::vector<std::string> found = summary(result), expected = c.found;
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << c.what;
        EXPECT_TRUE(result.skipped.empty()) << c.what << ": " << skipped(result).front();
    }
#ifndef _WIN32
    // A prefix found where the finder looks on its own is listed by that, once.
    fs::remove_all(dir.path());
    game(home() / ".wine/drive_c/Games/XWA", {"W.plt"});
    EXPECT_EQ(summary(pilot_finder::find(environment(), {fixture::utf8(home() / ".wine")})),
              std::vector<std::string>{"wine home/.wine/drive_c/Games/XWA: W.plt=W"});
    EXPECT_EQ(pilot_finder::whereText(
                  pilot_finder::find({}, {fixture::utf8(home() / ".wine")}).folders.at(0),
                  environment().home),
              "Wine prefix ~/.wine");
#endif
}

// A home that is not set, or is relative (a folder wherever the program was started), is not
// searched, and the result says why; the prefix that WINEPREFIX names is searched all the same.
TEST_F(PilotFinder, WithoutAUsableHomeThePrefixWinePrefixNamesIsStillSearched) {
    game(dir.path() / "prefix/drive_c/Games/XWA", {"W.plt"});
    game(home() / ".wine/drive_c/Games/XWA", {"HOME.plt"});
    const struct {
        std::string home, winePrefix;
        std::vector<std::string> found, notSearched;
    } cases[] = {
        {"",
         fixture::utf8(dir.path() / "prefix"),
         {"wine prefix/drive_c/Games/XWA: W.plt=W"},
         {"HOME is not set, so the places in the home folder are not searched"}},
        {"home",
         fixture::utf8(dir.path() / "prefix"),
         {"wine prefix/drive_c/Games/XWA: W.plt=W"},
         {"HOME is not an absolute path (home), so the places in the home folder are not "
          "searched"}},
        {fixture::utf8(home()),
         "prefix",
         {"wine home/.wine/drive_c/Games/XWA: HOME.plt=HOME"},
         {"WINEPREFIX is not an absolute path (prefix), so the prefix it names is not searched"}},
        {"", "", {}, {"HOME is not set, so the places in the home folder are not searched"}},
    };
    for (const auto& c : cases) {
        Environment env;
        env.home = c.home;
        env.winePrefix = c.winePrefix;
        const Result result = pilot_finder::find(env);
        EXPECT_EQ(summary(result), c.found) << c.home << " " << c.winePrefix;
        EXPECT_EQ(result.notSearched, c.notSearched) << c.home << " " << c.winePrefix;
    }
}

// A pilot file is listed once, by the file it is, under the first place it was found: a link
// or a second name to it, and a folder reached twice, add nothing.
TEST_F(PilotFinder, APilotFileIsListedOnceUnderTheFirstPlaceFound) {
    const fs::path xwa = game(dir.path() / "XWA", {"KEYAN.plt", "UserData/Tavi/Pilot/TAVI.plt"});
    const fs::path submitted = dir.path() / "submitted";
    pilot(submitted / "OWN.plt");
    fs::create_hard_link(xwa / "KEYAN.plt", submitted / "AGAIN.plt");
#ifndef _WIN32
    fs::create_symlink(xwa / "UserData/Tavi/Pilot/TAVI.plt", submitted / "LINK.plt");
    // The upgrade's folder made a link back to the game folder.
    fs::create_directories(xwa / "UserData/Keyan");
    fs::create_directory_symlink(xwa, xwa / "UserData/Keyan/Pilot");
#endif
    const Result result = pilot_finder::find(
        environment(),
        {fixture::utf8(xwa), fixture::utf8(xwa / "UserData/Tavi/Pilot"), fixture::utf8(submitted)});
    EXPECT_EQ(summary(result), (std::vector<std::string>{
                                   "folder XWA: KEYAN.plt=KEYAN UserData/Tavi/Pilot/TAVI.plt=TAVI",
                                   "folder submitted (no game): OWN.plt=OWN",
                               }));
    // A folder of pilots listed before is not listed again, even when it is named first.
    EXPECT_EQ(summary(pilot_finder::find(
                  environment(), {fixture::utf8(xwa / "UserData/Tavi/Pilot"), fixture::utf8(xwa)})),
              (std::vector<std::string>{
                  "folder XWA/UserData/Tavi/Pilot (no game): TAVI.plt=TAVI",
                  "folder XWA: KEYAN.plt=KEYAN",
              }));
}

// A launcher's list of a great many places: each is searched once, in the order listed, and a
// stop asked for while they are searched ends the search there.
TEST_F(PilotFinder, LongListsOfPlacesAreSearchedOnceEachAndStopWhenAsked) {
    const fs::path steam = home() / ".local/share/Steam";
    std::vector<fs::path> libraries = {steam};
    for (int i = 0; i < 3000; ++i) libraries.push_back(dir.path() / ("disk" + std::to_string(i)));
    // Listed again, and a library that is there, last.
    libraries.push_back(dir.path() / "disk7");
    libraries.push_back(dir.path() / "last");
    game(dir.path() / "last/steamapps/common/Star Wars X-Wing Alliance", {"LAST.plt"});
    text(steam / "steamapps/libraryfolders.vdf", libraryFolders(libraries));
    const Result result = pilot_finder::find(environment());
    EXPECT_EQ(summary(result),
              std::vector<std::string>{
                  "steam last/steamapps/common/Star Wars X-Wing Alliance: LAST.plt=LAST"});
    std::vector<std::string> searched;
    for (const std::string& place : result.searched) {
        const std::string shown = relative(place);
        if (shown.rfind("disk", 0) == 0 && shown.find('/') == std::string::npos)
            searched.push_back(shown);
    }
    ASSERT_EQ(searched.size(), 3000u);
    EXPECT_EQ(searched.front(), "disk0");
    EXPECT_EQ(searched.back(), "disk2999");
    EXPECT_TRUE(std::is_sorted(searched.begin(), searched.end(), [](const auto& a, const auto& b) {
        return std::stoi(a.substr(4)) < std::stoi(b.substr(4));
    }));

    // Heroic's list of installs, the search asked to stop as the first game is found.
    fs::remove_all(home());
    std::string installed = "{\"installed\": [";
    for (int i = 0; i < 3000; ++i) {
        const fs::path install = dir.path() / ("install" + std::to_string(i));
        if (i % 1000 == 0) game(install, {"P" + std::to_string(i) + ".plt"});
        installed +=
            std::string(i ? ", " : "") + "{\"install_path\": \"" + escaped(install) + "\"}";
    }
    text(home() / ".config/heroic/gog_store/installed.json", installed + "]}");
    std::stop_source stop;
    pilot_finder::Progress progress;
    progress.found = [&](const pilot_finder::GameFolder&) { stop.request_stop(); };
    const Result stopped = pilot_finder::find(environment(), {}, progress, stop.get_token());
    EXPECT_EQ(summary(stopped), std::vector<std::string>{"heroic install0: P0.plt=P0"});
    EXPECT_EQ(
        std::count_if(stopped.searched.begin(), stopped.searched.end(),
                      [&](const std::string& p) { return relative(p).rfind("install", 0) == 0; }),
        1);
}

#ifndef _WIN32
// Runs `search` as an ordinary user when the tests run as root, who could read any folder, and
// gives back what it returned.
template <typename Search>
std::string asOrdinaryUser(Search search) {
    if (geteuid() != 0) return search();
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        std::string said = "could not become nobody";
        if (setgid(65534) == 0 && setuid(65534) == 0) said = search();
        const ssize_t written = write(pipeEnds[1], said.data(), said.size());
        _exit(written == static_cast<ssize_t>(said.size()) ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    return said;
}

TEST_F(PilotFinder, APlaceThatCannotBeReadIsSkippedAndSaidTheRestStillFound) {
    // A libraryfolders.vdf cut short in its third library: the two before it are searched.
    const fs::path steam = home() / ".steam/debian-installation";
    const fs::path second = dir.path() / "disk1/Steam";
    const std::string vdf = libraryFolders({steam, second, dir.path() / "disk2"});
    text(steam / "steamapps/libraryfolders.vdf", vdf.substr(0, vdf.rfind("disk2")));
    game(steam / "steamapps/common/Star Wars X-Wing Alliance", {"KEYAN.plt"});
    game(second / "steamapps/common/Star Wars X-Wing Alliance", {"SECOND.plt"});
    // A prefix of another user's, that this one may not open.
    const fs::path locked = home() / ".local/share/wineprefixes/locked";
    game(locked / "drive_c/Program Files/XWA", {"THEIRS.plt"});
    fs::permissions(locked, fs::perms::none);
    game(home() / ".local/share/wineprefixes/mine/drive_c/GOG Games/XWA", {"MINE.plt"});

    const std::string said = asOrdinaryUser([&] {
        const Result result = pilot_finder::find(environment());
        std::string text;
        for (const std::string& line : summary(result)) text += line + "\n";
        for (const std::string& line : skipped(result)) text += "skipped " + line + "\n";
        return text;
    });
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(said,
              "steam home/.steam/debian-installation/steamapps/common/Star Wars X-Wing Alliance: "
              "KEYAN.plt=KEYAN\n"
              "steam disk1/Steam/steamapps/common/Star Wars X-Wing Alliance: SECOND.plt=SECOND\n"
              "wine home/.local/share/wineprefixes/mine/drive_c/GOG Games/XWA: MINE.plt=MINE\n"
              "skipped home/.steam/debian-installation/steamapps/libraryfolders.vdf: unreadable "
              "from line 15; the libraries listed before it are searched\n"
              "skipped home/.local/share/wineprefixes/locked/drive_c: Permission denied\n");
}

// A pilot that cannot be read is said with its reason, as found through a folder the user named
// or where the finder looked on its own; the game folders alone open no pilot, so say none.
TEST_F(PilotFinder, APilotThatCannotBeReadIsSaidAndWhetherTheUserNamedItsFolder) {
    const fs::path xwa = game(home() / ".wine/drive_c/Games/XWA", {"KNOWN.plt", "THEIRS.plt"});
    const fs::path submitted = dir.path() / "submitted";
    pilot(submitted / "A.plt");
    pilot(submitted / "B.plt");
    for (const fs::path& locked : {xwa / "THEIRS.plt", submitted / "B.plt"})
        fs::permissions(locked, fs::perms::none);

    const std::string said = asOrdinaryUser([&] {
        std::string text;
        const Result result = pilot_finder::find(
            environment(), {fixture::utf8(submitted), fixture::utf8(dir.path() / "gone")});
        for (const std::string& line : summary(result)) text += line + "\n";
        for (const std::string& line : skipped(result)) text += "skipped " + line + "\n";
        const Result folders = pilot_finder::findGameFolders(environment());
        for (const std::string& line : summary(folders)) text += "folder only: " + line + "\n";
        for (const std::string& line : skipped(folders)) text += "skipped " + line + "\n";
        return text;
    });
    EXPECT_EQ(said,
              "wine home/.wine/drive_c/Games/XWA: KNOWN.plt=KNOWN\n"
              "folder submitted (no game): A.plt=A\n"
              "skipped home/.wine/drive_c/Games/XWA/THEIRS.plt: Permission denied\n"
              "skipped submitted/B.plt: Permission denied [named]\n"
              "skipped gone: No such file or directory [named]\n"
              "folder only: wine home/.wine/drive_c/Games/XWA:\n");
}
#endif

// The Windows places, through a registry made up for the test: Steam's root, GOG's entry, the
// CD install's uninstall entry, and the VirtualStore copies of a game under Program Files.
TEST_F(PilotFinder, FindsTheRegistrysInstallsAndTheVirtualStoreCopiesTheGameUses) {
    struct Made : pilot_finder::Registry {
        std::map<std::string, std::map<std::string, std::string>> keys;
        std::string denied;
        std::optional<std::string> string(const std::string& key,
                                          const std::string& name) const override {
            auto k = keys.find(key);
            if (k == keys.end() || !k->second.count(name)) return std::nullopt;
            return k->second.at(name);
        }
        std::vector<std::string> subkeys(const std::string& key) const override {
            if (key == denied) throw std::runtime_error("Access is denied.");
            std::vector<std::string> names;
            for (const auto& [name, values] : keys) {
                if (name.rfind(key + "\\", 0) == 0) names.push_back(name.substr(key.size() + 1));
            }
            return names;
        }
    };
    const fs::path drive = dir.path() / "C";
    const fs::path programs = drive / "Program Files (x86)";
    const fs::path gog =
        game(programs / "GOG Galaxy/Games/Star Wars - X-Wing Alliance", {"KEYAN.plt", "OLD.plt"});
    const fs::path cd = game(drive / "Games/XWING", {"CD.plt"});
    const fs::path steam = drive / "Steam";
    game(steam / "steamapps/common/Star Wars X-Wing Alliance", {"STEAM.plt"});
    const fs::path appData = dir.path() / "AppData/Local";
    const fs::path store = appData / "VirtualStore" / gog.relative_path();
    pilot(store / "KEYAN.plt");
    pilot(store / "NEW.plt");

    auto registry = std::make_shared<Made>();
    const std::string uninstall =
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    registry->keys["HKEY_CURRENT_USER\\Software\\Valve\\Steam"]["SteamPath"] = fixture::utf8(steam);
    registry
        ->keys["HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\GOG.com\\Games\\1421404763"]["path"] =
        fixture::utf8(gog);
    // The 64-bit programs' list cannot be read; the 32-bit programs' can.
    registry->denied =
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    registry->keys[uninstall + "\\Other"]["DisplayName"] = "Other Game";
    registry->keys[uninstall + "\\Other"]["InstallLocation"] = fixture::utf8(drive / "Games");
    registry->keys[uninstall + "\\X-Wing Alliance"]["DisplayName"] = "Star Wars X-WING ALLIANCE";
    registry->keys[uninstall + "\\X-Wing Alliance"]["UninstallString"] =
        "C:\\WINDOWS\\IsUninst.exe -f\"" + fixture::utf8(cd / "DeIsL1.isu") + "\"";

    Environment env;
    env.registry = registry;
    env.localAppData = fixture::utf8(appData);
    env.programFilesX86 = fixture::utf8(programs);
    const Result result = pilot_finder::find(env);
    EXPECT_EQ(summary(result),
              (std::vector<std::string>{
                  "steam C/Steam/steamapps/common/Star Wars X-Wing Alliance: STEAM.plt=STEAM",
                  "gog C/Program Files (x86)/GOG Galaxy/Games/Star Wars - X-Wing Alliance: "
                  "KEYAN.plt=KEYAN shadowed by " +
                      relative(fixture::utf8(store / "KEYAN.plt")) + " OLD.plt=OLD",
                  "virtualstore " + relative(fixture::utf8(store)) +
                      " (no game): KEYAN.plt=KEYAN NEW.plt=NEW",
                  "cd C/Games/XWING: CD.plt=CD",
              }));
    EXPECT_EQ(result.folders[2].place, fixture::utf8(gog));
    // The game folders alone: the VirtualStore folder is among them, for the pilots it holds.
    std::vector<std::string> folders;
    for (const auto& f : pilot_finder::findGameFolders(env).folders)
        folders.push_back(std::string(pilot_finder::sourceKey(f.source)) + " " + relative(f.path));
    EXPECT_EQ(folders, (std::vector<std::string>{
                           "steam C/Steam/steamapps/common/Star Wars X-Wing Alliance",
                           "gog C/Program Files (x86)/GOG Galaxy/Games/Star Wars - X-Wing Alliance",
                           "virtualstore " + relative(fixture::utf8(store)), "cd C/Games/XWING"}));
    ASSERT_EQ(result.skipped.size(), 1u);
    EXPECT_EQ(result.skipped[0].place, registry->denied);
    EXPECT_EQ(result.skipped[0].reason, "Access is denied.");
}

}  // namespace
