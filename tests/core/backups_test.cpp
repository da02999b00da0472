#include "backups.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "faulty_file.h"
#include "pilot_fixture.h"

namespace fs = std::filesystem;

namespace {

std::chrono::system_clock::time_point at(int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 16;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

std::vector<std::string> names(const std::vector<backups::Backup>& list) {
    std::vector<std::string> n;
    for (const auto& b : list) n.push_back(os_file::utf8Path(os_file::fsPath(b.path).filename()));
    return n;
}

}  // namespace

TEST(Backups, NamedByBaseNameAndTimeNeverOverwritten) {
    fixture::TempDir dir;
    auto now = at(1, 30, 0);
    backups::Store store(fixture::utf8(dir.file("new") / "backups"), [&] { return now; });
    const std::string pilot = fixture::utf8(dir.file("KEYAN.plt"));
    const fixture::Bytes first = fixture::noisePilot(1), second = fixture::noisePilot(2);

    std::string a = store.make(pilot, first);
    std::string b = store.make(pilot, second);
    now = at(1, 31, 5);
    store.make(pilot, first);
    store.make(fixture::utf8(dir.file("OTHER.PLT")), first);

    EXPECT_EQ(os_file::fsPath(a).filename(), "KEYAN-20261216-013000.plt");
    EXPECT_EQ(os_file::fsPath(b).filename(), "KEYAN-20261216-013000-2.plt");
    EXPECT_EQ(fixture::readFile(os_file::fsPath(a)), first);
    EXPECT_EQ(fixture::readFile(os_file::fsPath(b)), second);
    EXPECT_EQ(names(store.list(pilot)),
              (std::vector<std::string>{"KEYAN-20261216-013105.plt", "KEYAN-20261216-013000-2.plt",
                                        "KEYAN-20261216-013000.plt"}));
}

TEST(Backups, APilotNamedOutsideAsciiKeepsItsNameInItsBackups) {
    fixture::TempDir dir;
    // The folder too: %APPDATA% holds the user's name, which may be anything.
    backups::Store store(fixture::utf8(dir.file("R\xC3\xA9my") / "backups"),
                         [] { return at(1, 30, 0); });
    const std::string pilot = fixture::utf8(dir.file("Pilote \xC3\xA9t\xC3\xA9.plt"));

    const std::string made = store.make(pilot, fixture::noisePilot(1));
    EXPECT_EQ(names(store.list(pilot)),
              std::vector<std::string>{"Pilote \xC3\xA9t\xC3\xA9-20261216-013000.plt"});
    EXPECT_EQ(store.list(pilot).at(0).path, made);
    EXPECT_EQ(fixture::readFile(os_file::fsPath(made)), fixture::noisePilot(1));
}

TEST(Backups, KeepsTheTwentyNewestOfEachPilot) {
    fixture::TempDir dir;
    backups::Store store(fixture::utf8(dir.path()), [] { return at(2, 0, 0); });
    const std::string pilot = fixture::utf8(dir.file("KEYAN.plt"));
    const std::string other = fixture::utf8(dir.file("OTHER.plt"));
    store.make(other, fixture::zeroPilot(10));
    for (int i = 0; i < 21; ++i) {
        store.make(pilot, fixture::zeroPilot(10));
        store.prune(pilot);
    }
    auto list = store.list(pilot);
    ASSERT_EQ(list.size(), 20u);
    EXPECT_EQ(list.front().sequence, 21);
    EXPECT_EQ(list.back().sequence, 2);  // the first one, without -N, is gone
    EXPECT_EQ(store.list(other).size(), 1u);
}

TEST(Backups, AFailedBackupLeavesNothingBehind) {
    fixture::TempDir dir;
    const std::string pilot = fixture::utf8(dir.file("KEYAN.plt"));

    // A folder that cannot be made: a file stands where it should go.
    dir.write("blocker", {1});
    backups::Store blocked(fixture::utf8(dir.file("blocker") / "backups"));
    EXPECT_THROW(blocked.make(pilot, fixture::zeroPilot()), os_file::FileError);

    // The disk fills up during the write, or the flush fails.
    for (bool failFlush : {false, true}) {
        fixture::Faults faults;
        faults.failAtWrite = failFlush ? -1 : 0;
        faults.failFlush = failFlush;
        backups::Store store(fixture::utf8(dir.file("backups")), std::chrono::system_clock::now,
                             fixture::faultyCreator(faults));
        try {
            store.make(pilot, fixture::zeroPilot());
            ADD_FAILURE() << "no error";
        } catch (const os_file::FileError& e) {
            EXPECT_STREQ(e.what(), failFlush ? "Input/output error" : "No space left on device");
        }
        EXPECT_TRUE(store.list(pilot).empty());
        EXPECT_TRUE(fs::is_empty(dir.file("backups")));
    }
}

TEST(Backups, DefaultFolderFollowsTheEnvironment) {
#ifndef _WIN32
    const char* savedHome = std::getenv("HOME");
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const std::string home = savedHome ? savedHome : "";
    const std::string data = savedData ? savedData : "";
    setenv("HOME", "/home/pilot", 1);
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(backups::defaultFolder(), "/data/vandrel/backups");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(backups::defaultFolder(), "/home/pilot/.local/share/vandrel/backups");
    setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as XDG asks
    EXPECT_EQ(backups::defaultFolder(), "/home/pilot/.local/share/vandrel/backups");
    savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
    savedData ? setenv("XDG_DATA_HOME", data.c_str(), 1) : unsetenv("XDG_DATA_HOME");
#else
    EXPECT_EQ(os_file::fsPath(backups::defaultFolder()).filename(), "backups");
    EXPECT_EQ(os_file::fsPath(backups::defaultFolder()).parent_path().filename(), "vandrel");
#endif
}
