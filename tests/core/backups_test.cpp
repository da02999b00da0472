#include "backups.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <utility>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "faulty_file.h"
#include "pilot_fixture.h"
#include "pilot_io.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> names(const std::vector<backups::Backup>& list) {
    std::vector<std::string> n;
    for (const auto& b : list) n.push_back(os_file::utf8Path(os_file::fsPath(b.path).filename()));
    return n;
}

// "2026-12-16 01:30:00 UTC" as the stamp in a copy's name.
backups::TimePoint utc(int hour, int minute, int second) {
    return backups::TimePoint(
        std::chrono::seconds(1797379200 + hour * 3600 + minute * 60 + second));
}

}  // namespace

TEST(Backups, EachPilotHasAFolderThatSaysWhoseItIs) {
    fixture::TempDir dir;
    auto now = utc(1, 30, 0);
    backups::Store store(fixture::utf8(dir.file("new") / "backups"), [&] { return now; });
    const std::string pilot = fixture::utf8(dir.file("KEYAN.plt"));
    const fixture::Bytes first = fixture::noisePilot(1), second = fixture::noisePilot(2);

    const std::string a = store.make(pilot, first);
    const std::string b = store.make(pilot, second);
    EXPECT_EQ(os_file::fsPath(a).filename(), "KEYAN-0001-20261216T013000Z.plt");
    EXPECT_EQ(os_file::fsPath(b).filename(), "KEYAN-0002-20261216T013000Z.plt");
    EXPECT_EQ(fixture::readFile(os_file::fsPath(a)), first);
    EXPECT_EQ(fixture::readFile(os_file::fsPath(b)), second);

    const fs::path folder = os_file::fsPath(a).parent_path();
    EXPECT_EQ(folder.parent_path(), dir.file("new") / "backups");
    const std::string folderName = folder.filename().string();
    EXPECT_EQ(folderName.rfind("KEYAN-", 0), 0u);
    EXPECT_EQ(folderName.size(), 6u + 16u);
    EXPECT_EQ(os_file::utf8Path(folder), store.pilotFolder(pilot));
    const fixture::Bytes pathFile = fixture::readFile(folder / "pilot-path.txt");
    EXPECT_EQ(std::string(pathFile.begin(), pathFile.end()), os_file::resolvedPath(pilot) + "\n");

    // The same pilot named another way is the same pilot.
    const std::string roundabout = fixture::utf8(dir.file("sub") / ".." / "KEYAN.plt");
    EXPECT_EQ(names(store.list(roundabout)), names(store.list(pilot)));
    EXPECT_EQ(store.list(pilot).front().made, now);
}

TEST(Backups, PilotsWithOneFileNameInTwoFoldersKeepTheirOwnCopies) {
    fixture::TempDir dir;
    backups::Store store(fixture::utf8(dir.file("backups")), [] { return utc(2, 0, 0); });
    const std::string a = fixture::utf8(dir.file("steam") / "KEYAN.plt");
    const std::string b = fixture::utf8(dir.file("wine") / "KEYAN.plt");
    const std::string madeA = store.make(a, fixture::noisePilot(1));
    for (int i = 0; i < 25; ++i) store.prune(b, store.make(b, fixture::noisePilot(2)));

    struct Case {
        std::string pilot, other;
        std::size_t own;
    };
    for (const Case& c : {Case{a, b, 1}, Case{b, a, 20}}) {
        const auto list = store.list(c.pilot);
        ASSERT_EQ(list.size(), c.own + (c.own == 1 ? 20 : 1)) << c.pilot;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const bool own = i < c.own;
            EXPECT_EQ(list[i].origin, own ? backups::Origin::Own : backups::Origin::Elsewhere);
            EXPECT_EQ(list[i].pilotPath, os_file::resolvedPath(own ? c.pilot : c.other));
        }
        EXPECT_EQ(backups::newestRestorable(list), &list.front());
    }
    // Twenty-five saves of the other pilot left this one's only copy where it was.
    EXPECT_EQ(store.list(a).front().path, madeA);
    EXPECT_TRUE(fs::exists(os_file::fsPath(madeA)));

    // The pilots that have copies, the newest first; an equal time goes by path.
    const auto pilots = store.pilots();
    ASSERT_EQ(pilots.size(), 2u);
    EXPECT_EQ(pilots[0].path, os_file::resolvedPath(a));
    EXPECT_EQ(pilots[1].path, os_file::resolvedPath(b));
}

TEST(Backups, TheNewestIsNeverPrunedWhateverTheClockDid) {
    fixture::TempDir dir;
    auto now = utc(3, 0, 0);
    backups::Store store(fixture::utf8(dir.path()), [&] { return now; });
    const std::string pilot = fixture::utf8(dir.file("KEYAN.plt"));
    // More than 20 in one second, then the clock goes back an hour.
    for (int i = 0; i < 24; ++i) store.prune(pilot, store.make(pilot, fixture::zeroPilot()));
    now = utc(2, 0, 0);
    const std::string last = store.make(pilot, fixture::noisePilot(7));
    store.prune(pilot, last);

    const auto list = store.list(pilot);
    ASSERT_EQ(list.size(), 20u);
    EXPECT_EQ(list.front().path, last);
    EXPECT_EQ(list.front().sequence, 25u);
    EXPECT_EQ(list.back().sequence, 6u);
}

// A copy numbered as high as a name holds (put there by hand, say): the copies made after it are
// still listed, pruned and restored in the order they were made.
TEST(Backups, ASequenceTooLargeToGrowStillGivesNamesInOrder) {
    fixture::TempDir dir;
    auto now = utc(5, 0, 0);
    backups::Store store(fixture::utf8(dir.path()), [&] { return now; });
    const std::string pilot = fixture::utf8(dir.file("KEYAN.plt"));
    const fs::path folder = os_file::fsPath(store.make(pilot, fixture::zeroPilot())).parent_path();
    fixture::writeFile(folder / "KEYAN-999999999999999998-20261216T050000Z.plt",
                       fixture::zeroPilot());
    std::vector<std::string> made;
    for (int second = 1; second <= 3; ++second) {
        now = utc(5, 0, second);
        made.push_back(store.make(pilot, fixture::noisePilot(static_cast<std::uint32_t>(second))));
    }
    EXPECT_EQ(os_file::fsPath(made.back()).filename(),
              "KEYAN-999999999999999999-20261216T050003Z.plt");

    auto list = store.list(pilot);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].path, made[2]);
    EXPECT_EQ(list[1].path, made[1]);
    EXPECT_EQ(list[2].path, made[0]);
    EXPECT_EQ(backups::newestRestorable(list)->path, made[2]);

    store.prune(pilot, made[2], 2);
    list = store.list(pilot);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].path, made[2]);
    EXPECT_EQ(list[1].path, made[1]);

    // Two more in that same second, then one after the clock went back: each is stamped a
    // second after the one before, and the last made is the one restored.
    made.clear();
    for (auto when : {utc(5, 0, 3), utc(5, 0, 3), utc(4, 0, 0)}) {
        now = when;
        made.push_back(
            store.make(pilot, fixture::noisePilot(static_cast<std::uint32_t>(made.size()))));
    }
    EXPECT_EQ(os_file::fsPath(made[0]).filename(), "KEYAN-999999999999999999-20261216T050004Z.plt");
    EXPECT_EQ(os_file::fsPath(made[1]).filename(), "KEYAN-999999999999999999-20261216T050005Z.plt");
    EXPECT_EQ(os_file::fsPath(made[2]).filename(), "KEYAN-999999999999999999-20261216T050006Z.plt");
    list = store.list(pilot);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].path, made[2]);
    EXPECT_EQ(list[1].path, made[1]);
    EXPECT_EQ(list[2].path, made[0]);
    EXPECT_EQ(backups::newestRestorable(list)->path, made[2]);
}

// A damaged file of any size is copied a part at a time, so that its size never becomes the
// program's memory; one that the disk has no room for is not begun.
TEST(Backups, AFileIsCopiedInPartsOnlyWhereThereIsRoomForIt) {
    fixture::TempDir dir;
    fixture::Faults faults;
    backups::Store store(
        fixture::utf8(dir.file("backups")), [] { return utc(6, 0, 0); },
        fixture::faultyCreator(faults));
    const std::string pilot = fixture::utf8(dir.file("KEYAN.plt"));
    const fixture::Bytes damaged = fixture::noisePilot(8, 3 * pilot_io::PartSize + 5);
    const fs::path source = dir.write("damaged.plt", damaged);
    auto from = os_file::openForReading(fixture::utf8(source));

    const std::string copy = store.copy(pilot, *from);
    EXPECT_EQ(fixture::readFile(os_file::fsPath(copy)), damaged);
    EXPECT_EQ(faults.writes, 1 + 4);  // the folder's path file; three whole parts and the rest
    ASSERT_EQ(store.list(pilot).size(), 1u);
    EXPECT_FALSE(store.list(pilot).front().isPilotFile);

    faults.freeSpace = damaged.size() - 1;
    try {
        store.copy(pilot, *from);
        ADD_FAILURE() << "copied";
    } catch (const os_file::FileError& e) {
        EXPECT_STREQ(e.what(), "the copy needs 786 437 bytes, and the disk has 786 436 free");
    }
    EXPECT_EQ(faults.writes, 5);
    EXPECT_EQ(store.list(pilot).size(), 1u);
}

#ifndef _WIN32
// A backups folder, or one above it, that is a link to nothing, or one of links that lead round:
// the reason is the link, and nothing is made, neither where it points nor anywhere else.
TEST(Backups, ABackupsFolderThatIsABrokenLinkSaysSoAndMakesNothing) {
    struct Case {
        const char* what;
        std::string link, target;  // under the case's folder; a loop's target links back
        bool loop;
    };
    const Case cases[] = {
        {"to nothing", "data/vandrel/backups", "gone", false},
        {"above it, to nothing", "data/vandrel", "gone", false},
        {"in a loop", "data/vandrel/backups", "data/vandrel/round", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::TempDir dir;
        fs::create_directories(dir.file("data"));
        if (c.link != "data/vandrel") fs::create_directories(dir.file("data/vandrel"));
        const fs::path link = dir.file(c.link), target = dir.file(c.target);
        fs::create_symlink(target, link);
        if (c.loop) fs::create_symlink(link, target);
        backups::Store store(fixture::utf8(dir.file("data/vandrel/backups")));
        try {
            store.make(fixture::utf8(dir.file("KEYAN.plt")), fixture::zeroPilot());
            ADD_FAILURE() << "made";
        } catch (const os_file::FileError& e) {
            EXPECT_EQ(e.what(), fixture::utf8(link) +
                                    (c.loop ? " is a link, and the links from it go round in a loop"
                                            : " is a link to " + fixture::utf8(target) +
                                                  ", which does not exist"));
        }
        std::size_t folders = 0;
        for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
            folders += !entry.is_symlink();
        }
        EXPECT_EQ(folders, c.link == "data/vandrel" ? 1u : 2u);  // data, and vandrel in it
    }
}
#endif

TEST(Backups, ACopyOfADamagedFileIsListedButNotTakenForTheNewest) {
    fixture::TempDir dir;
    backups::Store store(fixture::utf8(dir.path()), [] { return utc(4, 0, 0); });
    const std::string pilot = fixture::utf8(dir.file("KEYAN.plt"));
    const std::string good = store.make(pilot, fixture::noisePilot(3));
    for (int i = 0; i < 22; ++i) store.prune(pilot, store.make(pilot, fixture::Bytes(1000, 1)));

    const auto list = store.list(pilot);
    ASSERT_EQ(list.size(), 21u);  // 20, and the newest that is a pilot file
    EXPECT_FALSE(list.front().isPilotFile);
    ASSERT_NE(backups::newestRestorable(list), nullptr);
    EXPECT_EQ(backups::newestRestorable(list)->path, good);
}

TEST(Backups, AnEarlierVersionsCopiesAreListedAfterTheOwnAndNeverPruned) {
    fixture::TempDir dir;
    backups::Store store(fixture::utf8(dir.path()), [] { return utc(5, 0, 0); });
    const std::string pilot = fixture::utf8(dir.file("KEYAN.plt"));
    for (const char* name : {"KEYAN-20261216-013000.plt", "KEYAN-20261216-013000-2.plt",
                             "KEYAN-20261215-230000.plt", "OTHER-20261216-013000.plt"}) {
        dir.write(name, fixture::zeroPilot());
    }
    EXPECT_EQ(backups::newestRestorable(store.list(pilot)), nullptr);
    for (int i = 0; i < 21; ++i) store.prune(pilot, store.make(pilot, fixture::zeroPilot()));

    const auto list = store.list(pilot);
    ASSERT_EQ(list.size(), 23u);
    EXPECT_EQ(list[19].origin, backups::Origin::Own);
    std::vector<std::string> earlier;
    for (std::size_t i = 20; i < list.size(); ++i) {
        EXPECT_EQ(list[i].origin, backups::Origin::EarlierVersion);
        EXPECT_TRUE(list[i].pilotPath.empty());
        earlier.push_back(names({list[i]}).front());
    }
    EXPECT_EQ(earlier,
              (std::vector<std::string>{"KEYAN-20261216-013000-2.plt", "KEYAN-20261216-013000.plt",
                                        "KEYAN-20261215-230000.plt"}));
    // A bare name is found in the pilot's folder, then among the earlier version's.
    EXPECT_EQ(store.find(pilot, "KEYAN-20261216-013000.plt"), list[21].path);
    EXPECT_EQ(store.find(pilot, names({list[0]}).front()), list[0].path);
    EXPECT_EQ(store.find(pilot, "nosuch.plt"), std::nullopt);
}

TEST(Backups, APilotNamedOutsideAsciiKeepsItsNameInItsBackups) {
    fixture::TempDir dir;
    // The folder too: %APPDATA% holds the user's name, which may be anything.
    backups::Store store(fixture::utf8(dir.file("R\xC3\xA9my") / "backups"),
                         [] { return utc(1, 30, 0); });
    const std::string pilot = fixture::utf8(dir.file("Pilote \xC3\xA9t\xC3\xA9.plt"));

    const std::string made = store.make(pilot, fixture::noisePilot(1));
    EXPECT_EQ(names(store.list(pilot)),
              std::vector<std::string>{"Pilote \xC3\xA9t\xC3\xA9-0001-20261216T013000Z.plt"});
    EXPECT_EQ(store.list(pilot).at(0).path, made);
    EXPECT_EQ(store.pilots().at(0).path, os_file::resolvedPath(pilot));
    EXPECT_EQ(fixture::readFile(os_file::fsPath(made)), fixture::noisePilot(1));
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
        for (const auto& e : fs::recursive_directory_iterator(dir.file("backups"))) {
            EXPECT_NE(e.path().extension(), ".plt") << e.path();
        }
    }
}

TEST(Backups, DefaultFolderFollowsTheEnvironment) {
    struct Case {
        const char* what;
        backups::Environment environment;
        std::string folder;  // empty: none, for the reason below
        std::string reason = {};
    };
#ifndef _WIN32
    const std::vector<Case> cases = {
        {"XDG_DATA_HOME", {"/home/pilot", "/data", ""}, "/data/vandrel/backups"},
        {"HOME alone", {"/home/pilot", "", ""}, "/home/pilot/.local/share/vandrel/backups"},
        {"a relative XDG_DATA_HOME, ignored as XDG asks",
         {"/home/pilot", "relative", ""},
         "/home/pilot/.local/share/vandrel/backups"},
        {"no HOME", {"", "", ""}, "", "HOME is not set; set it to your home folder"},
        {"a relative HOME, which would put them wherever the program started",
         {"h", "relative", ""},
         "",
         "HOME is not an absolute path (h); set it to your home folder's full path"},
        {"a relative HOME beside XDG_DATA_HOME", {"h", "/data", ""}, "/data/vandrel/backups"},
    };
#else
    const std::vector<Case> cases = {
        {"APPDATA",
         {"", "", "C:\\Users\\pilot\\AppData\\Roaming"},
         "C:\\Users\\pilot\\AppData\\Roaming\\vandrel\\backups"},
        {"no APPDATA", {}, "", "APPDATA is not set; set it to your own folder"},
        {"a relative APPDATA",
         {"", "", "Roaming"},
         "",
         "APPDATA is not an absolute path (Roaming); set it to your own folder's full path"},
    };
#endif
    for (const Case& c : cases) {
        const backups::Store store(c.environment);
        if (!c.folder.empty()) {
            EXPECT_EQ(backups::defaultFolder(c.environment), c.folder) << c.what;
            EXPECT_EQ(store.knownFolder(), c.folder) << c.what;
            continue;
        }
        EXPECT_EQ(store.knownFolder(), std::nullopt) << c.what;
        // A copy that cannot be made says why, and what to set.
        try {
            backups::Store(c.environment).make("KEYAN.plt", fixture::zeroPilot());
            ADD_FAILURE() << c.what << ": made";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.reason) << c.what;
        }
    }
    EXPECT_EQ(backups::Store("/elsewhere").knownFolder(), "/elsewhere");
}

TEST(Backups, ACopysTimeIsSaidInLocalTime) {
    fixture::TempDir dir;
    backups::Store store(fixture::utf8(dir.path()));
    // An earlier version named its copies in local time: the same digits come back.
    dir.write("KEYAN-20261216-141800.plt", fixture::zeroPilot());
    const auto list = store.list(fixture::utf8(dir.file("KEYAN.plt")));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(backups::madeText(list[0].made), "2026-12-16 14:18:00");
    // A stamp past 2262, where a clock of nanoseconds ends, is the date it says.
    const fs::path own = os_file::fsPath(store.pilotFolder(fixture::utf8(dir.file("KEYAN.plt"))));
    store.make(fixture::utf8(dir.file("KEYAN.plt")), fixture::zeroPilot());
    for (const auto& e : fs::directory_iterator(own)) {
        if (e.path().extension() == ".plt")
            fs::rename(e.path(), own / "KEYAN-0001-23000601T120000Z.plt");
    }
    EXPECT_EQ(backups::madeText(store.list(fixture::utf8(dir.file("KEYAN.plt"))).front().made)
                  .substr(0, 4),
              "2300");
#ifndef _WIN32
    const char* savedZone = std::getenv("TZ");
    const std::string zone = savedZone ? savedZone : "";
    for (const auto& [tz, text] :
         {std::pair{"UTC0", "2026-12-16 01:30:05"}, std::pair{"EAST-2", "2026-12-16 03:30:05"},
          std::pair{"WEST5", "2026-12-15 20:30:05"}}) {
        setenv("TZ", tz, 1);
        tzset();
        EXPECT_EQ(backups::madeText(utc(1, 30, 5)), text) << tz;
    }
    savedZone ? setenv("TZ", zone.c_str(), 1) : unsetenv("TZ");
    tzset();
#endif
}

#ifndef _WIN32
TEST(Backups, APilotReachedByTwoPathsHasOneFolder) {
    fixture::TempDir dir;
    backups::Store store(fixture::utf8(dir.file("backups")), [] { return utc(6, 0, 0); });
    fs::create_directories(dir.file("A") / "dir");
    fs::create_directories(dir.file("B"));
    fs::create_directory_symlink(dir.file("A") / "dir", dir.file("B") / "lnk");
    fs::create_directory_symlink(dir.file("A"), dir.file("link"));
    fs::create_symlink(dir.file("A") / "KEYAN.plt", dir.file("B") / "pilot-link.plt");
    const std::string real = fixture::utf8(dir.file("A") / "KEYAN.plt");
    const std::string other = fixture::utf8(dir.file("B") / "KEYAN.plt");

    // B/lnk/.. is A, as the system goes through the link before the "..".
    // A link to the file itself, under another name, leads to it too, even once it is gone.
    const std::vector<std::string> ways{fixture::utf8(dir.file("B") / "lnk" / ".." / "KEYAN.plt"),
                                        fixture::utf8(dir.file("link") / "KEYAN.plt"),
                                        fixture::utf8(dir.file("B") / "pilot-link.plt"), real};
    std::vector<std::string> made;
    for (const std::string& way : ways) made.push_back(store.make(way, fixture::noisePilot(1)));
    fs::remove(real);
    for (const std::string& way : ways) {
        const auto list = store.list(way);
        ASSERT_EQ(list.size(), 4u) << way;
        EXPECT_EQ(list.front().path, made.back()) << way;
        EXPECT_EQ(list.front().pilotPath, real);
        EXPECT_EQ(store.pilotFolder(way), store.pilotFolder(real));
    }
    // B's own pilot has none: they are listed as another folder's.
    EXPECT_EQ(backups::newestRestorable(store.list(other)), nullptr);
    ASSERT_EQ(store.pilots().size(), 1u);
    EXPECT_EQ(store.pilots().front().path, real);
}
#endif

#ifndef _WIN32
// A path file that is a FIFO would block its reader; one linked to a device, fill its memory.
TEST(Backups, APathFileThatIsNoRegularFileIsNoneAndItsFolderIsLeftAlone) {
    fixture::TempDir dir;
    backups::Store store(fixture::utf8(dir.file("backups")), [] { return utc(7, 0, 0); });
    const std::string pilot = fixture::utf8(dir.file("KEYAN.plt"));
    const fs::path own = os_file::fsPath(store.pilotFolder(pilot));
    const fs::path second = own.parent_path() / (own.filename().string() + "-2");
    for (const fs::path& folder : {own, second}) {
        fs::create_directories(folder);
        fixture::writeFile(folder / "KEYAN-0005-20261216T010000Z.plt", fixture::noisePilot(5));
    }
    ASSERT_EQ(::mkfifo((own / "pilot-path.txt").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", second / "pilot-path.txt");

    EXPECT_TRUE(store.list(pilot).empty());
    EXPECT_TRUE(store.pilots().empty());
    const std::string made = store.make(pilot, fixture::noisePilot(1));
    EXPECT_EQ(os_file::fsPath(made).parent_path().filename().string(),
              own.filename().string() + "-3");
    EXPECT_EQ(store.list(pilot).size(), 1u);
}
#endif

TEST(Backups, AFolderIsUsedOnlyWhenItsPathFileNamesThePilot) {
    fixture::TempDir dir;
    backups::Store store(fixture::utf8(dir.file("backups")), [] { return utc(7, 0, 0); });
    const std::string pilot = fixture::utf8(dir.file("KEYAN.plt"));
    const fs::path own = os_file::fsPath(store.pilotFolder(pilot));

    // A folder of its name with no path file (a save that stopped, or anyone's) is left alone,
    // and so is one that names another pilot.
    fs::create_directories(own);
    fixture::writeFile(own / "KEYAN-0005-20261216T010000Z.plt", fixture::noisePilot(5));
    const fs::path second = own.parent_path() / (own.filename().string() + "-2");
    fs::create_directories(second);
    fixture::writeFile(second / "pilot-path.txt", fixture::Bytes{'/', 'x', '\n'});
    EXPECT_TRUE(store.list(pilot).empty());

    const std::string made = store.make(pilot, fixture::noisePilot(1));
    EXPECT_EQ(os_file::fsPath(made).parent_path().filename().string(),
              own.filename().string() + "-3");
    EXPECT_EQ(names(store.list(pilot)),
              std::vector<std::string>{"KEYAN-0001-20261216T070000Z.plt"});
    EXPECT_TRUE(fs::exists(own / "KEYAN-0005-20261216T010000Z.plt"));
    EXPECT_FALSE(fs::exists(own / "pilot-path.txt"));
}

TEST(Backups, AnotherPilotsFolderMadeMeanwhileIsNotTaken) {
    fixture::TempDir dir;
    fixture::Faults faults;
    backups::Store store(
        fixture::utf8(dir.file("backups")), [] { return utc(8, 0, 0); },
        fixture::faultyCreator(faults));
    const std::string pilot = fixture::utf8(dir.file("KEYAN.plt"));
    const fs::path own = os_file::fsPath(store.pilotFolder(pilot));
    // While this pilot's folder is being made, a save of another pilot takes the name.
    faults.beforeNextWrite = [&] {
        fs::create_directories(own);
        fixture::writeFile(own / "pilot-path.txt", fixture::Bytes{'/', 'y', '\n'});
    };
    const std::string made = store.make(pilot, fixture::noisePilot(1));
    EXPECT_EQ(os_file::fsPath(made).parent_path().filename().string(),
              own.filename().string() + "-2");
    ASSERT_EQ(store.list(pilot).size(), 1u);
    EXPECT_EQ(store.list(pilot).front().path, made);
    // No folder half made is left behind.
    std::size_t folders = 0;
    for (const auto& e : fs::directory_iterator(dir.file("backups"))) folders += e.is_directory();
    EXPECT_EQ(folders, 2u);
}

TEST(Backups, FoldersOfAnEarlierVersionKeepWorking) {
    fixture::TempDir dir;
    backups::Store store(fixture::utf8(dir.file("backups")), [] { return utc(9, 0, 0); });
    const std::string pilot = fixture::utf8(dir.file("KEYAN.plt"));
    // The 32-bit digest of the path, and its path file with a line break after it.
    std::string key = os_file::resolvedPath(pilot);
#ifdef _WIN32
    // Names on Windows are compared without case: the key was in one case.
    for (char& c : key) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
#endif
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : key) hash = (hash ^ c) * 16777619u;
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", hash);
    const fs::path earlier = dir.file("backups") / (std::string("KEYAN-") + hex);
    fs::create_directories(earlier);
    const std::string text = os_file::resolvedPath(pilot) + "\n";
    fixture::writeFile(earlier / "pilot-path.txt", fixture::Bytes(text.begin(), text.end()));
    fixture::writeFile(earlier / "KEYAN-0007-20261216T010000Z.plt", fixture::noisePilot(7));

    const std::string made = store.make(pilot, fixture::noisePilot(8));
    EXPECT_EQ(os_file::fsPath(made).parent_path(), earlier);
    EXPECT_EQ(names(store.list(pilot)),
              (std::vector<std::string>{"KEYAN-0008-20261216T090000Z.plt",
                                        "KEYAN-0007-20261216T010000Z.plt"}));
}

TEST(Backups, AnyNameTheSystemAllowsHasItsCopiesKeptAndFound) {
    struct Case {
        const char* what;
        std::string name;
    };
    const std::vector<Case> cases{
#ifndef _WIN32
        // Names that Windows does not allow.
        {"a line break", "KEY\nAN.plt"},
        {"a carriage return at the end", "KEYAN.plt\r"},
        {"bytes that are not UTF-8", "KEY\xE9\xFF.plt"},
#endif
        {"a base name of 235 bytes", std::string(235, 'K') + ".plt"},
        {"a long name in two-byte characters",
         [] {
             std::string n;
             for (int i = 0; i < 115; ++i) n += "\xC3\xA9";
             return n + ".plt";
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::TempDir dir;
        backups::Store store(fixture::utf8(dir.file("backups")), [] { return utc(10, 0, 0); });
        const std::string pilot = fixture::utf8(dir.path()) + "/" + c.name;
        for (int i = 0; i < 23; ++i) store.prune(pilot, store.make(pilot, fixture::noisePilot(1)));

        const auto list = store.list(pilot);
        ASSERT_EQ(list.size(), backups::Kept);
        EXPECT_EQ(list.front().sequence, 23u);
        // The whole path, as the system writes it.
        EXPECT_EQ(list.front().pilotPath, os_file::resolvedPath(pilot));
        for (const auto& b : list) {
            EXPECT_LE(os_file::fsPath(b.path).filename().native().size(), 255u);
        }
        ASSERT_EQ(store.pilots().size(), 1u);
        EXPECT_EQ(store.pilots().front().path, os_file::resolvedPath(pilot));
        EXPECT_EQ(store.find(pilot, names({list.back()}).front()), list.back().path);
    }
}

TEST(Backups, FlightsKeepTheirOwnCopiesAndNeverPushOutThoseMadeBeforeWrites) {
    fixture::TempDir dir;
    auto now = utc(1, 30, 0);
    backups::Store store(fixture::utf8(dir.file("backups")), [&] { return now; });
    const std::string pilot = fixture::utf8(dir.file("KEYAN.plt"));
    auto tick = [&] { now += std::chrono::minutes(1); };
    for (int i = 0; i < 25; ++i, tick())
        store.prune(pilot, store.make(pilot, fixture::zeroPilot()));
    // 60 flights: one that the game changed has two copies, one that it did not a single one.
    std::vector<std::string> flights;
    for (int i = 0; i < 60; ++i, tick()) {
        const auto content = fixture::noisePilot(static_cast<std::uint32_t>(i));
        const std::string before = store.make(pilot, content, backups::Kind::BeforePlaying);
        store.prune(pilot, before);
        flights.push_back(before);
        if (i % 3 == 0) continue;
        tick();
        store.prune(pilot, store.make(pilot, content, backups::Kind::AfterPlaying));
    }
    const std::vector<backups::Backup> list = store.list(pilot);
    std::size_t writes = 0, before = 0, after = 0;
    for (const backups::Backup& b : list) {
        writes += b.kind == backups::Kind::BeforeWrite;
        before += b.kind == backups::Kind::BeforePlaying;
        after += b.kind == backups::Kind::AfterPlaying;
    }
    EXPECT_EQ(writes, backups::Kept);
    EXPECT_EQ(before, backups::KeptFlights);
    // The 50 last flights are flights 10 to 59, of which 16 left the pilot as it was.
    EXPECT_EQ(after, 50u - 16u);
    EXPECT_FALSE(fs::exists(os_file::fsPath(flights[9])));
    EXPECT_TRUE(fs::exists(os_file::fsPath(flights[10])));

    // Named as what they are, listed as what they are.
    const backups::Backup& newest = list.front();
    EXPECT_EQ(newest.kind, backups::Kind::AfterPlaying);
    const std::string name = os_file::utf8Path(os_file::fsPath(newest.path).filename());
    EXPECT_EQ(name.substr(name.size() - std::string("Z-after-playing.plt").size()),
              "Z-after-playing.plt");
    EXPECT_EQ(backups::reasonText(newest).rfind("after playing, ", 0), 0u);
    EXPECT_EQ(backups::reasonText(list.back()), "");

    // A save after them numbers on from the flights' copies.
    const std::string save = store.make(pilot, fixture::zeroPilot());
    EXPECT_EQ(store.list(pilot).front().path, save);
    EXPECT_GT(store.list(pilot).front().sequence, newest.sequence);
}

TEST(Backups, AFlightsReasonSaysTheDayAndTheMinuteInLocalTime) {
    std::tm fields{};
    fields.tm_year = 2026 - 1900;
    fields.tm_mon = 11;
    fields.tm_mday = 17;
    fields.tm_hour = 21;
    fields.tm_min = 4;
    fields.tm_isdst = -1;
    backups::Backup copy;
    copy.made = std::chrono::time_point_cast<std::chrono::seconds>(
        std::chrono::system_clock::from_time_t(std::mktime(&fields)));
    copy.kind = backups::Kind::BeforePlaying;
    EXPECT_EQ(backups::reasonText(copy), "before playing, 17 Dec 21:04");
    fields.tm_mday = 5;
    fields.tm_mon = 0;
    copy.made = std::chrono::time_point_cast<std::chrono::seconds>(
        std::chrono::system_clock::from_time_t(std::mktime(&fields)));
    copy.kind = backups::Kind::AfterPlaying;
    EXPECT_EQ(backups::reasonText(copy), "after playing, 5 Jan 21:04");
}
