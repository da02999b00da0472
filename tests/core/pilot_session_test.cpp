#include "pilot_session.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "faulty_file.h"
#include "pilot_fixture.h"
#include "pilot_layout.h"

using fixture::Bytes;
using namespace pilot_layout;
using pilot_session::Guard;
using pilot_session::Outcome;

namespace {

class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        original = fixture::noisePilot(11);
        fixture::setName(original, "Keyan");
        original[RankOffset] = 2;
        fixture::setMissions(original, {1, 2, 1, 0});
        path = dir.write("KEYAN.plt", original);
        file = FileBinding(fixture::faultyOpener(faults));
        file.assign(fixture::utf8(path));
        snapshot = pilot_session::load(file);
    }
    pilot_edit::Edit loadedEdit() const { return pilot_edit::asLoaded(pilot_io::parse(snapshot)); }
    pilot_session::SaveResult save(const pilot_edit::Edit& edit, Guard guard = Guard::Check) {
        return pilot_session::save(file, snapshot, edit, store, guard);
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

TEST_F(SessionTest, TheGamesWriteIsCaughtAndSaveAnywayKeepsIt) {
    Bytes game = original;
    game[RankOffset] = 5;
    game[RatingOffset] = 12;
    fixture::setMissions(game, {1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    fixture::writeFile(path, game);

    pilot_edit::Edit edit = loadedEdit();
    edit.medal = 3;
    EXPECT_EQ(save(edit).outcome, Outcome::ChangedOnDisk);
    EXPECT_EQ(fixture::readFile(path), game);
    EXPECT_EQ(faults.writes, 0);

    auto result = save(edit, Guard::Overwrite);
    ASSERT_EQ(result.outcome, Outcome::Saved);
    Bytes expected = game;
    expected[MedalOffset] = 3;
    EXPECT_EQ(fixture::readFile(path), expected);
    EXPECT_EQ(fixture::readFile(os_file::fsPath(result.backup)), game);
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

    EXPECT_EQ(pilot_session::restore(file, backup, store), original);
    EXPECT_EQ(fixture::readFile(path), original);
    auto list = store.list(fixture::utf8(path));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(pilot_io::parse(fixture::readFile(os_file::fsPath(list.front().path))).name,
              "Changed");

    // A backup that is not a pilot file is never copied.
    dir.write("short.plt", Bytes(100, 1));
    EXPECT_THROW(pilot_session::restore(file, fixture::utf8(dir.file("short.plt")), store),
                 pilot_io::NotAPilotFile);
    EXPECT_EQ(fixture::readFile(path), original);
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
