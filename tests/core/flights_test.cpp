#include "flights.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "pilot_fixture.h"

namespace fs = std::filesystem;

namespace {

fixture::GamePilot before() {
    fixture::GamePilot p;
    p.rank = 1;  // Flight Cadet
    p.flights = fixture::flown(1, 4);
    p.tourOfDuty.kills = {{1, 10}};
    p.tourOfDuty.assists = {{1, 2}};
    return p;
}

}  // namespace

TEST(Flights, TheDebriefSaysWhatTheFlightChanged) {
    fixture::GamePilot after = before();
    after.rank = 2;
    after.flights = fixture::flown(1, 5);
    after.flights[2].flown = 2;  // mission 3 flown again
    after.simulatorScore = 150;
    after.lasersHit = 40;
    after.lasersFired = 90;
    after.tourOfDuty.kills = {{1, 13}, {5, 2}};
    after.tourOfDuty.assists = {{1, 3}};
    EXPECT_EQ(flights::changes(fixture::gamePilot(before()), fixture::gamePilot(after)),
              (std::vector<std::string>{
                  "2 missions flown, 1 passed (mission 5)",
                  "gained: Tour of Duty score +2 050, Simulator score +150, Tour of Duty kills +5, "
                  "Tour of Duty assists +1, total score +2 200, laser hits +40, lasers fired +90",
                  "rank: Flight Cadet \xE2\x86\x92 Flight Officer",
                  "current mission: 5 \xE2\x86\x92 6",
              }));
    EXPECT_EQ(flights::changes(fixture::gamePilot(before()), fixture::gamePilot(before())),
              std::vector<std::string>{});
}

TEST(Flights, TheGameFolderIsTheExesThenTheWorkingFolderThenSteams) {
    fixture::TempDir dir;
    const fs::path game = dir.path() / "Star Wars X-Wing Alliance";
    const fs::path other = dir.path() / "other";
    fs::create_directories(game);
    fs::create_directories(other);
    fixture::writeFile(game / "XWINGALLIANCE.EXE", {});
    fixture::writeFile(other / "XWingAlliance.exe", {});
    const std::string exe = fixture::utf8(game / "XWINGALLIANCE.EXE");
    struct Case {
        const char* what;
        flights::Launch launch;
        std::vector<std::string> folders;
    };
    const std::string g = fixture::utf8(game), o = fixture::utf8(other);
    std::vector<Case> cases = {
        {"the .exe among the arguments", {{"proton", "run", exe}, o, "", ""}, {g}},
        {"an .exe that is no game folder's",
         {{"wine", fixture::utf8(dir.path() / "setup.exe")}, o, "", ""},
         {o}},
        {"the working folder", {{"./start.sh"}, o, "", ""}, {o}},
        {"Steam's install folder of the game", {{"true"}, "", "361670", g}, {g}},
        {"another game's", {{"true"}, "", "480", g}, {}},
    };
#ifndef _WIN32
    std::string windowsExe = "Z:" + exe;
    std::replace(windowsExe.begin(), windowsExe.end(), '/', '\\');
    cases.push_back({"as Wine names it", {{"wine", windowsExe}, o, "", ""}, {g}});
#endif
    for (const Case& c : cases) {
        EXPECT_EQ(flights::gameFolders(c.launch, pilot_finder::Environment{}), c.folders) << c.what;
    }
#ifndef _WIN32
    EXPECT_EQ(os_file::resolvedPath(flights::gameFolders({{"./XWingAlliance.exe"}, g, "", ""},
                                                         pilot_finder::Environment{})
                                        .at(0)),
              os_file::resolvedPath(g))
        << "a relative path";
#endif
}

TEST(Flights, APilotThatNoOneChangedKeepsItsNewestCopy) {
    fixture::TempDir dir;
    backups::Store store(fixture::utf8(dir.file("backups")));
    const std::string pilot = fixture::utf8(dir.write("KEYAN.plt", fixture::gamePilot(before())));
    const std::vector<flights::Before> first = flights::keepBefore({pilot}, store);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(flights::afterFlight(first[0], store).state, flights::PilotFlight::State::Unchanged);
    const std::vector<flights::Before> second = flights::keepBefore({pilot}, store);
    EXPECT_EQ(second.at(0).copy, first[0].copy);
    EXPECT_EQ(store.list(pilot).size(), 1u);
}

TEST(Flights, TheLogGivesEachPilotItsFlightsNewestFirst) {
    fixture::TempDir dir;
    const std::string log = fixture::utf8(dir.file("state") / "vandrel" / "flights.log");
    const std::string keyan = fixture::utf8(dir.write("KEYAN.plt", fixture::zeroPilot()));
#ifdef _WIN32
    const char* const oddName = "100% sure.plt";  // no line break in a Windows name
#else
    const char* const oddName = "100%\nsure.plt";
#endif
    const std::string odd = fixture::utf8(dir.write(oddName, fixture::zeroPilot()));
    auto flight = [&](const char* status, std::vector<std::string> keyanSays) {
        flights::Flight f;
        f.started = f.ended = std::chrono::system_clock::now();
        f.program = "XWingAlliance.exe";
        f.status = status;
        flights::PilotFlight k;
        k.path = keyan;
        k.state = flights::PilotFlight::State::Changed;
        k.changes = std::move(keyanSays);
        k.before = "/backups/KEYAN-0001-20261217T210400Z-before-playing.plt";
        flights::PilotFlight o;
        o.path = odd;
        f.pilots = {o, k};
        return f;
    };
    EXPECT_TRUE(flights::recent(log, keyan, 10).empty());
    flights::log(log, flight("exit 0", {"1 mission flown, 1 passed (mission 5)"}));
    flights::log(log, flight("killed by SIGKILL", {"gained: kills +3"}));
    const std::vector<flights::Logged> k = flights::recent(log, keyan, 10);
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(k[0].status, "killed by SIGKILL");
    EXPECT_EQ(k[0].lines, std::vector<std::string>{"gained: kills +3"});
    EXPECT_EQ(k[1].lines, std::vector<std::string>{"1 mission flown, 1 passed (mission 5)"});
    EXPECT_EQ(flights::recent(log, keyan, 1).size(), 1u);
    const std::vector<flights::Logged> o = flights::recent(log, odd, 10);
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(o[0].lines, std::vector<std::string>{"not changed"});
}
