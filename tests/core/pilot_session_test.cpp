#include "pilot_session.h"

#include <gtest/gtest.h>

#include <functional>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "faulty_file.h"
#include "pilot_fixture.h"
#include "pilot_layout.h"

using fixture::Bytes;
using namespace pilot_layout;
namespace fs = std::filesystem;
using pilot_session::Outcome;

namespace {

class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        original = fixture::keyan({.seed = 11, .rank = 2, .missions = {1, 2, 1}});
        path = dir.write("KEYAN.plt", original);
        file = FileBinding(fixture::faultyOpener(faults), fixture::faultyCreator(faults));
        file.assign(fixture::utf8(path));
        snapshot = pilot_session::load(file);
    }
    pilot_edit::Edit loadedEdit() const { return pilot_edit::asLoaded(pilot_io::parse(snapshot)); }
    pilot_session::SaveResult save(const pilot_edit::Edit& edit) {
        return pilot_session::save(file, snapshot, edit, store);
    }

    fixture::TempDir dir;
    fixture::Faults faults;
    fixture::Faults backupFaults;
    backups::Store store{fixture::utf8(dir.file("backups")), std::chrono::system_clock::now,
                         fixture::faultyCreator(backupFaults)};
    std::filesystem::path path;
    Bytes original, snapshot;
    FileBinding file;
};

}  // namespace

TEST_F(SessionTest, LoadKeepsTheWholeFileAndReleasesIt) {
    EXPECT_EQ(snapshot, original);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(faults.opens, 1);
}

TEST_F(SessionTest, ASaveBacksUpTheFileAsItWasThenWritesOnlyTheChange) {
    pilot_edit::Edit edit = loadedEdit();
    edit.medal = 5;
    auto result = save(edit);
    ASSERT_EQ(result.outcome, Outcome::Saved);
    Bytes expected = original;
    expected[MedalOffset] = 5;
    EXPECT_EQ(fixture::readFile(path), expected);
    EXPECT_EQ(result.content, expected);
    EXPECT_EQ(fixture::readFile(os_file::fsPath(result.backup)), original);
    EXPECT_FALSE(file.isOpen());
}

TEST_F(SessionTest, NothingChangedWritesNothingAndMakesNoBackup) {
    auto result = save(loadedEdit());
    EXPECT_EQ(result.outcome, Outcome::NothingToSave);
    EXPECT_EQ(faults.writes, 0);
    EXPECT_TRUE(store.list(fixture::utf8(path)).empty());
}

TEST_F(SessionTest, TheGamesWriteIsCaughtAndSaveAnywayMergesIntoIt) {
    // The game flew missions 4 to 12 and changed the rank and rating.
    Bytes game = original;
    game[RankOffset] = 5;
    game[RatingOffset] = 12;
    for (int n = 4; n <= 12; ++n) game[missionStatusOffset(n)] = msCompleted;
    fixture::writeFile(path, game);

    // The player reset the skips and chose a medal.
    pilot_edit::Edit edit = loadedEdit();
    edit.medal = 3;
    edit.keepSkips = false;
    EXPECT_EQ(save(edit).outcome, Outcome::ChangedOnDisk);
    EXPECT_EQ(fixture::readFile(path), game);
    EXPECT_EQ(faults.writes, 0);

    // Save Anyway: into the file as the player was shown it, only the player's own changes.
    auto result = pilot_session::save(file, snapshot, edit, store, {game, {}});
    ASSERT_EQ(result.outcome, Outcome::Saved);
    Bytes expected = game;
    expected[MedalOffset] = 3;
    expected[missionStatusOffset(2)] = msCompleted;
    EXPECT_EQ(fixture::readFile(path), expected);
    EXPECT_EQ(pilot_io::parse(expected).currentMission, 13);
    EXPECT_EQ(fixture::readFile(os_file::fsPath(result.backup)), game);

    // A file that changed again since is news once more.
    Bytes later = expected;
    later[missionStatusOffset(13)] = msCompleted;
    fixture::writeFile(path, later);
    edit.rank = 1;
    EXPECT_EQ(pilot_session::save(file, snapshot, edit, store, {game, {}}).outcome,
              Outcome::ChangedOnDisk);
    EXPECT_EQ(fixture::readFile(path), later);
}

TEST_F(SessionTest, NoBackupMeansNoWrite) {
    pilot_edit::Edit edit = loadedEdit();
    edit.rank = 8;
    for (bool diskFull : {true, false}) {
        backupFaults = {};
        diskFull ? void(backupFaults.failAtWrite = 0) : void(backupFaults.failOpen = true);
        try {
            save(edit);
            ADD_FAILURE() << "saved";
        } catch (const pilot_session::SaveError& e) {
            EXPECT_EQ(e.stage(), pilot_session::SaveError::Stage::Backup);
        }
        EXPECT_EQ(fixture::readFile(path), original);
        EXPECT_EQ(faults.writes, 0);
        EXPECT_FALSE(file.isOpen());
    }
}

TEST_F(SessionTest, RestoreBacksUpTheFileFirstSoThatItCanBeUndone) {
    pilot_edit::Edit edit = loadedEdit();
    edit.name = "Changed";
    snapshot = save(edit).content;
    const std::string backup = store.list(fixture::utf8(path)).front().path;

    const auto result = pilot_session::restore(file, backup, store);
    EXPECT_EQ(result.content, original);
    EXPECT_EQ(fixture::readFile(path), original);
    auto list = store.list(fixture::utf8(path));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(result.backup, list.front().path);
    EXPECT_EQ(pilot_io::parse(fixture::readFile(os_file::fsPath(list.front().path))).name,
              "Changed");

    // Restoring what the file holds already writes nothing and makes no copy.
    const auto again = pilot_session::restore(file, backup, store);
    EXPECT_TRUE(again.backup.empty());
    EXPECT_EQ(store.list(fixture::utf8(path)).size(), 2u);
}

TEST_F(SessionTest, RestoreMendsADamagedOrMissingPilot) {
    const std::string good = fixture::utf8(dir.write("good.plt", original));
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::size_t copiesMade;
        Bytes copied;
    };
    const Case cases[] = {
        {"truncated", [&] { fs::resize_file(path, 1000); }, 1,
         Bytes(original.begin(), original.begin() + 1000)},
        {"grown", [&] { fixture::writeFile(path, fixture::noisePilot(5, PilotFileSize + 10)); }, 1,
         fixture::noisePilot(5, PilotFileSize + 10)},
        {"empty", [&] { fixture::writeFile(path, {}); }, 1, {}},
        {"missing", [&] { fs::remove(path); }, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = store.list(fixture::utf8(path)).size();
        c.damage();
        const auto result = pilot_session::restore(file, good, store);
        EXPECT_EQ(fixture::readFile(path), original);
        EXPECT_EQ(result.created, c.copiesMade == 0);
        const auto list = store.list(fixture::utf8(path));
        ASSERT_EQ(list.size(), before + c.copiesMade);
        if (c.copiesMade) {
            EXPECT_EQ(result.backup, list.front().path);
            EXPECT_EQ(fixture::readFile(os_file::fsPath(result.backup)), c.copied);
            EXPECT_EQ(list.front().isPilotFile, c.copied.size() == PilotFileSize);
        }
        EXPECT_FALSE(file.isOpen());
    }

    // A named copy is restored whatever it holds; one that cannot be read is blamed by its path.
    const std::string shortCopy = fixture::utf8(dir.write("short.plt", Bytes(100, 1)));
    pilot_session::restore(file, shortCopy, store);
    EXPECT_EQ(fixture::readFile(path), Bytes(100, 1));
    try {
        pilot_session::restore(file, fixture::utf8(dir.file("nosuch.plt")), store);
        ADD_FAILURE() << "restored";
    } catch (const os_file::FileError& e) {
        EXPECT_EQ(e.path(), fixture::utf8(dir.file("nosuch.plt")));
    }
    EXPECT_EQ(fixture::readFile(path), Bytes(100, 1));
}

// A damaged pilot of any size can still be restored, the file as it was kept first: copied in
// parts where it is no larger than a copy may be, and only where there is room for it; renamed
// beside itself, with nothing copied, where it is far larger than any pilot. (Sparse files: they
// take no room on the disk.)
TEST_F(SessionTest, AHugeDamagedPilotIsKeptAsItIsThenRestored) {
    const std::string good = fixture::utf8(dir.write("good.plt", original));
    const std::uint64_t huge = std::uint64_t{1} << 30;
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        fs::resize_file(path, huge);
        const os_file::Identity before = os_file::identityOf(fixture::utf8(path));
        const std::size_t copies = store.list(fixture::utf8(path)).size();
        const auto result = pilot_session::restore(file, good, store);
        const fs::path kept = dir.file(n == 1 ? "KEYAN.plt.kept" : "KEYAN.plt.kept-2");
        EXPECT_TRUE(result.setAside);
        EXPECT_EQ(result.backup, fixture::utf8(kept));
        EXPECT_EQ(os_file::identityOf(result.backup), before);
        EXPECT_EQ(fs::file_size(kept), huge);
        EXPECT_EQ(fixture::readFile(path), original);
        EXPECT_EQ(store.list(fixture::utf8(path)).size(), copies);
        EXPECT_FALSE(file.isOpen());
    }

    // No larger than a copy may be: copied, once the disk is known to have room for it.
    const std::uint64_t large = backups::LargestCopy;
    fs::resize_file(path, large);
    backupFaults.freeSpace = large - 1;
    try {
        pilot_session::restore(file, good, store);
        ADD_FAILURE() << "restored";
    } catch (const pilot_session::SaveError& e) {
        EXPECT_EQ(e.stage(), pilot_session::SaveError::Stage::Backup);
        EXPECT_TRUE(e.backup().empty());
        EXPECT_STREQ(e.what(), "the copy needs 67 108 864 bytes, and the disk has 67 108 863 free");
    }
    EXPECT_EQ(fs::file_size(path), large);
    backupFaults.freeSpace = std::nullopt;
    const auto result = pilot_session::restore(file, good, store);
    EXPECT_FALSE(result.setAside);
    EXPECT_EQ(fs::file_size(os_file::fsPath(result.backup)), large);
    EXPECT_EQ(store.list(fixture::utf8(path)).front().path, result.backup);
    EXPECT_EQ(fixture::readFile(path), original);

    // A copy larger than that is no copy of a pilot: it is never read, and nothing is written.
    fs::resize_file(dir.file("good.plt"), large + 1);
    EXPECT_THROW(pilot_session::restore(file, good, store), os_file::FileError);
    EXPECT_EQ(fixture::readFile(path), original);
}

// A pilot that is not there is made whole or not at all: never a part of one at its path, nor a
// file of the program's own left beside it.
TEST_F(SessionTest, AFileThatDidNotExistIsMadeWholeOrNotAtAll) {
    using pilot_session::Writing;
    const Bytes content = fixture::noisePilot(4);
    auto strays = [&] {
        int found = 0;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            found += entry.path().filename().string().starts_with(".");
        }
        return found;
    };
    struct Case {
        const char* what;
        std::function<void()> fault;
    };
    const Case cases[] = {
        {"disk full", [&] { faults.failAtWrite = faults.writes; }},
        {"flush fails", [&] { faults.failFlush = true; }},
        {"cannot be made", [&] { faults.failOpen = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path);
        faults = {};
        c.fault();
        try {
            pilot_session::writeWhole(file, content, store, Writing::Save);
            ADD_FAILURE() << "written";
        } catch (const pilot_session::SaveError& e) {
            EXPECT_EQ(e.stage(), pilot_session::SaveError::Stage::Create);
            EXPECT_EQ(e.path(), fixture::utf8(path));
            EXPECT_TRUE(e.backup().empty());
        }
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(strays(), 0);
        EXPECT_FALSE(file.isOpen());
    }

    faults = {};
    EXPECT_TRUE(pilot_session::writeWhole(file, content, store, Writing::Save).created);
    EXPECT_EQ(fixture::readFile(path), content);
    EXPECT_EQ(strays(), 0);

    // Another program makes the file while ours is written: its file is backed up, then written
    // over in place, as any file that was there.
    fs::remove(path);
    faults.beforeNextWrite = [&] { fixture::writeFile(path, original); };
    const auto result = pilot_session::writeWhole(file, content, store, Writing::Save);
    EXPECT_FALSE(result.created);
    EXPECT_EQ(fixture::readFile(os_file::fsPath(result.backup)), original);
    EXPECT_EQ(fixture::readFile(path), content);
    EXPECT_EQ(strays(), 0);
}

// Another program acts between the check and the first write: the bytes never land unseen.
TEST_F(SessionTest, AFileRewrittenOrReplacedDuringTheSaveIsNeverReportedSaved) {
    pilot_edit::Edit edit = loadedEdit();
    edit.rank = 7;
    Bytes game = original;
    game[RatingOffset] = 20;

    // Rewritten in place while the backup is made.
    backupFaults.beforeNextWrite = [&] { fixture::writeFile(path, game); };
    const auto changed = save(edit);
    EXPECT_EQ(changed.outcome, Outcome::ChangedOnDisk);
    // The copy made is named all the same: it holds the file as the save found it.
    ASSERT_FALSE(changed.backup.empty());
    EXPECT_EQ(fixture::readFile(os_file::fsPath(changed.backup)), original);
    EXPECT_EQ(fixture::readFile(path), game);
    EXPECT_FALSE(file.isOpen());

    // Replaced just before the write, the old file moved away as some programs save: the bytes
    // go into the old file.
    fixture::writeFile(path, original);
    faults.beforeNextWrite = [&] {
        fs::rename(path, dir.file("KEYAN.old"));
        fs::rename(dir.write("incoming.plt", game), path);
    };
    try {
        save(edit);
        ADD_FAILURE() << "saved";
    } catch (const pilot_session::SaveError& e) {
        EXPECT_EQ(e.stage(), pilot_session::SaveError::Stage::Replaced);
        EXPECT_STREQ(e.what(), "KEYAN.plt was replaced while saving; your changes are not in it");
        EXPECT_FALSE(e.backup().empty());
    }
    EXPECT_EQ(fixture::readFile(path), game);
    EXPECT_FALSE(file.isOpen());

#ifndef _WIN32
    // Deleted just before the write. (Wine keeps a file deleted while it is open under its name
    // until the last handle goes, and does not say that its deletion is pending.)
    fixture::writeFile(path, original);
    faults.beforeNextWrite = [&] { fs::remove(path); };
    EXPECT_THROW(save(edit), pilot_session::SaveError);
    EXPECT_FALSE(fs::exists(path));
#endif
}

// Another program writes the file in place while the flush runs: the same file, so only reading
// it back whole tells, wherever the other program wrote.
TEST_F(SessionTest, AFileWrittenDuringTheFlushIsNeverReportedSavedOrRestored) {
    pilot_edit::Edit edit = loadedEdit();
    edit.rank = 7;
    Bytes rankBack = original, scored = original;
    rankBack[RankOffset] = 0;
    scored[TotalScoreOffset] ^= 0x40;
    // Another program's pilot that happens to hold the saved rank too.
    Bytes other = fixture::noisePilot(9);
    other[RankOffset] = 7;
    struct Writer {
        const char* what;
        std::function<void()> act;
    };
    const Writer writers[] = {
        {"our own byte", [&] { fixture::writeFile(path, rankBack); }},
        {"the total score", [&] { fixture::writeFile(path, scored); }},
        {"cut short", [&] { fs::resize_file(path, 1000); }},
        {"rewritten whole", [&] { fixture::writeFile(path, other); }},
    };
    const std::string good = fixture::utf8(dir.write("good.plt", fixture::noisePilot(4)));
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* reason;
    };
    const Case cases[] = {
        {"save", [&] { save(edit); }, "KEYAN.plt was changed by another program while saving"},
        {"restore", [&] { pilot_session::restore(file, good, store); },
         "KEYAN.plt was changed by another program while restoring"},
    };
    for (const Writer& w : writers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + w.what);
            fixture::writeFile(path, original);
            Bytes written;
            faults.beforeNextFlush = [&] {
                w.act();
                written = fixture::readFile(path);
            };
            try {
                c.act();
                ADD_FAILURE() << "reported done";
            } catch (const pilot_session::SaveError& e) {
                EXPECT_EQ(e.stage(), pilot_session::SaveError::Stage::Overwritten);
                EXPECT_EQ(e.what(), std::string(c.reason));
                ASSERT_FALSE(e.backup().empty());
                EXPECT_EQ(fixture::readFile(os_file::fsPath(e.backup())), original);
            }
            EXPECT_EQ(fixture::readFile(path), written);
            EXPECT_FALSE(file.isOpen());
        }
    }
}

#ifndef _WIN32
TEST_F(SessionTest, ALinkIsFollowedToTheFileItNamesEvenWhenThatIsGone) {
    const std::string good = fixture::utf8(dir.write("good.plt", original));
    fs::create_directories(dir.file("game"));
    const fs::path target = dir.file("game") / "KEYAN.plt";
    const fs::path link = dir.file("KEYAN-link.plt");
    fs::create_symlink(target, link);

    // Restored through the link that points to nothing yet: the file is made where it points.
    FileBinding linked;
    linked.assign(fixture::utf8(link));
    EXPECT_EQ(linked.path(), fixture::utf8(target));
    EXPECT_TRUE(pilot_session::restore(linked, good, store).created);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fixture::readFile(target), original);

    // Saved through the link, the copy is the target's.
    pilot_edit::Edit edit = pilot_edit::asLoaded(pilot_io::parse(original));
    edit.rank = 5;
    const auto result = pilot_session::save(linked, original, edit, store);
    EXPECT_EQ(store.list(fixture::utf8(target)).front().path, result.backup);
    EXPECT_EQ(fixture::readFile(target)[RankOffset], 5);
}
#endif

TEST_F(SessionTest, AfterAWriteThatStoppedPartWayTheNextSaveTakesItsOwnBytesForItsOwn) {
    pilot_edit::Edit edit = loadedEdit();
    edit.name = "Wedge";
    edit.currentMission = 9;
    faults.failAtWrite = faults.writes + 5;
    pilot_session::Expected onDisk{snapshot, {}};
    try {
        save(edit);
        ADD_FAILURE() << "saved";
    } catch (const pilot_session::SaveError& e) {
        EXPECT_EQ(e.stage(), pilot_session::SaveError::Stage::Write);
        EXPECT_EQ(fixture::readFile(os_file::fsPath(e.backup())), original);
        onDisk = e.onDisk();
    }
    const Bytes partial = fixture::readFile(path);
    ASSERT_NE(partial, original);
    EXPECT_FALSE(pilot_session::Expected({snapshot, {}}).matches(partial));
    EXPECT_TRUE(onDisk.matches(partial));

    // Saved again without a question; a change back to the loaded name leaves no stray byte.
    faults.failAtWrite = -1;
    edit.name = "Keyan";
    auto result = pilot_session::save(file, snapshot, edit, store, onDisk);
    ASSERT_EQ(result.outcome, Outcome::Saved);
    EXPECT_EQ(fixture::readFile(os_file::fsPath(result.backup)), partial);
    Bytes expected = original;
    pilot_io::apply(expected, pilot_edit::plan(pilot_io::parse(original), edit, original));
    EXPECT_EQ(fixture::readFile(path), expected);
    EXPECT_EQ(result.content, expected);

    // Anyone else's byte is still news.
    Bytes game = partial;
    game[MedalOffset] ^= 1;
    EXPECT_FALSE(onDisk.matches(game));
}

TEST_F(SessionTest, AWriterThatFindsTheFileLockedWritesNothing) {
    auto holder = os_file::openExisting(fixture::utf8(path));
    holder->lock(os_file::LockWait);
    pilot_edit::Edit edit = loadedEdit();
    edit.rank = 6;
    EXPECT_THROW(save(edit), os_file::Locked);
    EXPECT_THROW(
        pilot_session::restore(file, fixture::utf8(dir.write("copy.plt", original)), store),
        os_file::Locked);
    EXPECT_EQ(fixture::readFile(path), original);
    EXPECT_TRUE(store.list(fixture::utf8(path)).empty());
    EXPECT_FALSE(file.isOpen());

    holder->close();
    EXPECT_EQ(save(edit).outcome, Outcome::Saved);
}

#ifndef _WIN32
TEST(SessionLoad, AFifoIsRefusedAtOnce) {
    fixture::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe.plt").c_str(), 0644), 0);
    FileBinding file;
    file.assign(fixture::utf8(dir.file("pipe.plt")));
    EXPECT_THROW(pilot_session::load(file), os_file::NotRegularFile);
    EXPECT_FALSE(file.isOpen());
    file.assign("/dev/null");
    EXPECT_THROW(pilot_session::load(file), os_file::NotRegularFile);
}
#endif
