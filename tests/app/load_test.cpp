#include <functional>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "main_window_fixture.h"
#include "pilot_layout.h"

using fixture::Bytes;
using namespace pilot_layout;

TEST_F(MainWindowTest, LoadShowsThePilotsSixAttributes) {
    Bytes pilot = fixture::noisePilot(11);
    fixture::setName(pilot, "Luk\xE9");
    pilot[RankOffset] = 5;
    pilot[RatingOffset] = 27;  // a reserved rating
    pilot[MedalOffset] = 3;
    fixture::setMissions(pilot, {1, 2, 1, 2, 0});
    load(dir.write("LUKE.PLT", pilot));

    EXPECT_EQ(dialogs.fileDialogTitles, QStringList({"Load pilot"}));
    EXPECT_EQ(dialogs.fileDialogFilters,
              QStringList({"Pilot files (*.plt *.PLT)", "All files (*.*)"}));
    EXPECT_EQ(shownTitle(), "Vandrel - LUKE.PLT");
    EXPECT_EQ(window->statusText(), "Load succesful");
    EXPECT_TRUE(doc().PilotLoaded());
    // The whole file is kept, and the file itself released.
    EXPECT_FALSE(doc().PilotFile().isOpen());
    EXPECT_EQ(doc().PilotSnapshot(), pilot);
    EXPECT_EQ(nameBox()->text(), QString::fromUtf8("Luké"));
    EXPECT_EQ(doc().PilotName(), "Luk\xE9");
    EXPECT_EQ(rankList()->currentText(), "Captain");
    EXPECT_EQ(ratingList()->currentIndex(), 27);
    EXPECT_EQ(ratingList()->currentText(), "Reserved Rating");
    EXPECT_EQ(medalList()->currentText(), "Kalidor Crescent: Silver Talon");
    EXPECT_EQ(missionList()->currentIndex(), 4);
    EXPECT_EQ(entries(skipsList()), QStringList({"0", "2"}));
    EXPECT_EQ(skipsList()->currentIndex(), 1);
    EXPECT_EQ(doc().SkipCount(), 2);
    EXPECT_EQ(doc().loaded().skippedMissions, (std::vector<int>{2, 4}));
    EXPECT_TRUE(nameBox()->isEnabled());
    for (QComboBox* box : allLists()) EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(faults.writes, 0);  // loading never writes
}

TEST_F(MainWindowTest, AnAllZeroPilot) {
    load(dir.write("zero.plt", fixture::zeroPilot()));
    EXPECT_EQ(nameBox()->text(), "");
    EXPECT_EQ(rankList()->currentText(), "Recruit");
    EXPECT_EQ(ratingList()->currentText(), "Target Drone");
    EXPECT_EQ(medalList()->currentText(), "None");
    EXPECT_EQ(missionList()->currentIndex(), 0);
    EXPECT_EQ(entries(skipsList()), QStringList({"0"}));
    EXPECT_EQ(skipsList()->currentIndex(), 0);
}

TEST_F(MainWindowTest, AValueOutsideItsTableGetsAnEntryOfItsOwn) {
    Bytes pilot = fixture::zeroPilot();
    pilot[RankOffset] = 9;
    pilot[RatingOffset] = 32;
    pilot[MedalOffset] = 255;
    fixture::setMissions(pilot, {3});
    load(dir.write("odd.plt", pilot));
    EXPECT_EQ(rankList()->count(), 10);
    EXPECT_EQ(rankList()->currentIndex(), 9);
    EXPECT_EQ(rankList()->currentText(), "Unknown (9)");
    EXPECT_EQ(ratingList()->currentText(), "Unknown (32)");
    EXPECT_EQ(medalList()->currentText(), "Unknown (255)");
    EXPECT_EQ(missionList()->currentIndex(), 0);
    EXPECT_FALSE(window->isWindowModified());

    // The entry is that pilot's only.
    load(dir.write("plain.plt", fixture::zeroPilot()));
    EXPECT_EQ(entries(rankList()).size(), 9);
    EXPECT_EQ(entries(ratingList()).size(), 32);
    EXPECT_EQ(entries(medalList()).size(), 7);
    EXPECT_EQ(rankList()->currentText(), "Recruit");
    load(dir.write("odd.plt", pilot));
    trigger("Close1");
    EXPECT_EQ(entries(rankList()).size(), 9);
}

TEST_F(MainWindowTest, AFileOfAnyOtherSizeIsNotAPilot) {
    for (std::size_t size : {std::size_t{0}, std::size_t{152075}, std::size_t{152077}}) {
        load(dir.write("first.plt", fixture::zeroPilot()));
        auto path = dir.write("other.plt", fixture::noisePilot(3, size));
        dialogs.messages.clear();
        load(path);
        EXPECT_EQ(dialogs.messages, QStringList({"Not a pilot file!"})) << size;
        expectNoPilotState();
        EXPECT_EQ(window->statusText(), "No pilot loaded");  // as the close of the first left it
        EXPECT_FALSE(doc().PilotFile().isOpen());
        EXPECT_EQ(fixture::readFile(path), fixture::noisePilot(3, size));
    }
}

TEST_F(MainWindowTest, AFileThatCannotBeOpenedForWritingFailsToLoad) {
    auto unwritable = dir.write("locked.plt", fixture::zeroPilot());
    fixture::Unwritable lock(unwritable);
    std::filesystem::create_directory(dir.file("folder.plt"));
    for (auto path : {dir.file("missing.plt"), dir.file("folder.plt"), unwritable}) {
        load(dir.write("first.plt", fixture::zeroPilot()));
        dialogs.messages.clear();
        load(path);
        EXPECT_EQ(window->statusText(), "Load failed") << path;
        expectNoPilotState();
        EXPECT_TRUE(dialogs.errors.isEmpty());
        // One box, which names the file (the ways of asking and what it says: desktop_test).
        ASSERT_EQ(dialogs.messages.size(), 1) << path;
        EXPECT_TRUE(dialogs.messages.constFirst().startsWith(
            QString::fromStdString(fixture::utf8(path.filename())) + " could not be loaded: "));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.plt")));
}

TEST_F(MainWindowTest, AReadFailureReturnsToNoPilot) {
    load(dir.write("first.plt", fixture::zeroPilot()));
    faults.failAtRead = faults.reads;  // the read of the second pilot
    load(dir.write("second.plt", fixture::zeroPilot()));
    EXPECT_EQ(window->statusText(), "Load failed");
    expectNoPilotState();
    EXPECT_FALSE(doc().PilotFile().isOpen());
    faults.failAtRead = -1;
    save();  // nothing loaded: nothing to write
    EXPECT_EQ(faults.writes, 0);
}

TEST_F(MainWindowTest, CancellingTheDialogChangesNothing) {
    Bytes pilot = fixture::zeroPilot();
    fixture::setName(pilot, "Kept");
    pilot[RankOffset] = 3;
    load(dir.write("p.plt", pilot));
    trigger("Loadpilot1");  // no answer queued: cancelled
    EXPECT_TRUE(doc().PilotLoaded());
    EXPECT_EQ(shownTitle(), "Vandrel - p.plt");
    EXPECT_EQ(nameBox()->text(), "Kept");
    EXPECT_EQ(rankList()->currentIndex(), 3);
    EXPECT_EQ(window->statusText(), "Load succesful");
}

TEST_F(MainWindowTest, ASecondPilotKeepsOnlyItsOwnSkips) {
    Bytes many = fixture::zeroPilot();
    fixture::setMissions(many, {2, 2, 2, 1});
    Bytes one = fixture::zeroPilot();
    fixture::setMissions(one, {1, 1, 2});
    load(dir.write("many.plt", many));
    load(dir.write("one.plt", one));
    EXPECT_EQ(doc().SkipCount(), 1);
    EXPECT_EQ(doc().loaded().skippedMissions, std::vector<int>{3});
    EXPECT_EQ(entries(skipsList()), QStringList({"0", "1"}));
    EXPECT_EQ(missionList()->currentIndex(), 3);
}

TEST_F(MainWindowTest, ALoadedControlCharacterStaysEditable) {
    Bytes pilot = fixture::zeroPilot();
    fixture::setName(pilot, "A\x01");
    load(dir.write("p.plt", pilot));
    nameBox()->end(false);
    type(nameBox(), "B");
    EXPECT_EQ(nameBox()->text(), QString("A") + QChar(0x01) + "B");
}

TEST_F(MainWindowTest, AnotherPilotLoadsAfterTheFirstWasDeletedMovedOrReplaced) {
    const std::function<void(const std::filesystem::path&)> mishaps[] = {
        [](const auto& p) { std::filesystem::remove(p); },
        [](const auto& p) { std::filesystem::rename(p, std::filesystem::path(p) += ".moved"); },
        [](const auto& p) {
            std::filesystem::remove(p);
            std::filesystem::create_directory(p);
        },
    };
    int run = 0;
    for (const auto& mishap : mishaps) {
        auto first = dir.write("first" + std::to_string(run++) + ".plt", fixture::zeroPilot());
        load(first);
        mishap(first);
        load(dir.write("second.plt", fixture::zeroPilot()));
        EXPECT_EQ(window->statusText(), "Load succesful");
        EXPECT_EQ(shownTitle(), "Vandrel - second.plt");
        EXPECT_TRUE(dialogs.errors.isEmpty());
    }
}

#ifndef _WIN32
TEST_F(MainWindowTest, AFifoIsNotAPilotAndNeverBlocks) {
    ASSERT_EQ(::mkfifo(dir.file("pipe.plt").c_str(), 0644), 0);
    load(dir.file("pipe.plt"));
    EXPECT_EQ(dialogs.messages, QStringList({"Not a pilot file!"}));
    expectNoPilotState();
}
#endif

#ifndef _WIN32
// B/lnk links to A/dir, so B/lnk/.. is A: the editor loads, names, remembers and saves A's
// pilot, as the system opens it, and never B's of the same name.
TEST_F(MainWindowTest, APathThroughALinkIsTheFileTheSystemOpens) {
    namespace fs = std::filesystem;
    fs::create_directories(dir.file("A") / "dir");
    fs::create_directories(dir.file("B"));
    fs::create_directory_symlink(dir.file("A") / "dir", dir.file("B") / "lnk");
    Bytes a = fixture::zeroPilot(), b = fixture::zeroPilot();
    fixture::setName(a, "Alpha");
    fixture::setName(b, "Bravo");
    const fs::path pathA = dir.write("A/KEYAN.plt", a);
    const fs::path pathB = dir.write("B/KEYAN.plt", b);

    window->openFile(fixture::utf8(dir.file("B") / "lnk" / ".." / "KEYAN.plt"));
    settle(50);
    EXPECT_EQ(nameBox()->text(), "Alpha");
    EXPECT_EQ(doc().PilotFile().path(), pathA.string());
    rankList()->setCurrentIndex(6);
    save();
    settle(150);
    EXPECT_EQ(window->statusText(), "Save succesful");
    EXPECT_EQ(fixture::readFile(pathA)[RankOffset], 6);
    EXPECT_EQ(fixture::readFile(pathB), b);
    EXPECT_EQ(doc().Backups().list(pathA.string()).front().pilotPath, pathA.string());
    EXPECT_EQ(backups::newestRestorable(doc().Backups().list(pathB.string())), nullptr);
}
#endif
