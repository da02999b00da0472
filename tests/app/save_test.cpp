#include <QLabel>
#include <QPushButton>
#include <set>

#include "main_window_fixture.h"
#include "pilot_layout.h"

using fixture::Bytes;
using namespace pilot_layout;

namespace {

// Statuses 1 and 2 for the first missions, 0 from there on.
std::vector<std::uint8_t> progress(std::vector<std::uint8_t> first) {
    first.resize(MissionSlots, 0);
    return first;
}

Bytes nameField(const Bytes& pilot) { return Bytes(pilot.begin(), pilot.begin() + NameLength); }

}  // namespace

class SaveTest : public MainWindowTest {
  protected:
    // A noisy pilot with missions 2 and 4 skipped and mission 5 current, loaded.
    void SetUp() override {
        MainWindowTest::SetUp();
        // These tests are about the bytes: the player saves whatever progress a save takes.
        dialogs.confirmOtherwise = true;
    }
    std::filesystem::path loadNoisy(std::uint32_t seed) {
        original = fixture::keyan(
            {.seed = seed, .rank = 2, .rating = 10, .medal = 1, .missions = {1, 2, 1, 2}});
        auto path = dir.write("pilot.plt", original);
        load(path);
        return path;
    }
    void typeName(const QString& name) {
        nameBox()->selectAll();
        QTest::keyClick(nameBox(), Qt::Key_Delete);
        type(nameBox(), name);
    }
    void expectOnlyWritableBytesChanged(const Bytes& after) const {
        for (std::size_t at : fixture::differences(original, after)) {
            ASSERT_TRUE(fixture::writableOffsets().count(at)) << "byte " << at << " changed";
        }
    }
    Bytes original;
};

TEST_F(SaveTest, WritesTheEditsAndNothingElse) {
    struct Edit {
        std::uint32_t seed;
        QString name;
        Bytes field;
        int rank, rating, medal, mission, skips;
        std::vector<std::uint8_t> missions;
    };
    const Edit edits[] = {
        {1,
         "Ace",
         {'A', 'c', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0},
         8,
         24,
         6,
         9,
         1,
         progress({1, 2, 1, 2, 1, 1, 1, 1})},
        {2,
         "Wedge Antill",
         {'W', 'e', 'd', 'g', 'e', ' ', 'A', 'n', 't', 'i', 'l', 'l'},
         0,
         31,
         0,
         5,
         0,
         progress({1, 1, 1, 1})},
        {3,
         QString::fromUtf8("Ké€"),
         {'K', 0xE9, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         4,
         0,
         3,
         3,
         1,
         progress({1, 2})},
        {4,
         "X",
         {'X', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         1,
         2,
         2,
         73,
         1,
         progress(std::vector<std::uint8_t>(72, 1))},
        {5, "Q", {'Q', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 7, 13, 5, 1, 1, progress({})},
    };
    for (const Edit& e : edits) {
        auto path = loadNoisy(e.seed);
        typeName(e.name);
        rankList()->setCurrentIndex(e.rank);
        ratingList()->setCurrentIndex(e.rating);
        medalList()->setCurrentIndex(e.medal);
        missionList()->setCurrentIndex(e.mission - 1);
        skipsList()->setCurrentIndex(e.skips);
        save();

        EXPECT_EQ(window->statusText(), "Save succesful");
        Bytes after = fixture::readFile(path);
        ASSERT_EQ(after.size(), PilotFileSize);
        expectOnlyWritableBytesChanged(after);
        EXPECT_EQ(nameField(after), e.field) << e.seed;
        EXPECT_EQ(after[RankOffset], e.rank);
        EXPECT_EQ(after[RatingOffset], e.rating);
        EXPECT_EQ(after[MedalOffset], e.medal);
        auto expected = e.missions;
        if (e.mission == 73) expected[1] = expected[3] = 2;  // the skips of missions 2 and 4 kept
        EXPECT_EQ(fixture::statuses(after), expected) << e.seed;
        EXPECT_TRUE(doc().PilotLoaded());
        EXPECT_FALSE(doc().PilotFile().isOpen());
    }
}

TEST_F(SaveTest, ASaveStraightAfterALoadChangesNoByte) {
    Bytes pilot = fixture::noisePilot(7);
    fixture::setName(pilot, "Tycho");
    pilot[7] = 'j';  // after the name's zero
    pilot[RankOffset] = 200;
    pilot[RatingOffset] = 29;
    pilot[MedalOffset] = 6;
    fixture::setMissions(pilot, progress({1, 2, 3}));  // a status the editor does not know
    pilot[missionStatusOffset(5)] = 1;                 // after the current mission
    auto path = dir.write("p.plt", pilot);
    load(path);
    save();
    EXPECT_EQ(window->statusText(), "Save succesful");
    EXPECT_EQ(fixture::readFile(path), pilot);
    EXPECT_EQ(faults.writes, 0);
    EXPECT_TRUE(backupFiles().empty());
}

TEST_F(SaveTest, ARenameKeepsEverythingElseTheFileHolds) {
    Bytes pilot = fixture::noisePilot(18);
    fixture::setName(pilot, "Old");
    pilot[RankOffset] = 9;
    std::vector<std::uint8_t> statuses = {1, 1, 3};
    statuses.resize(41, 1);  // 38 completed missions after the unknown status
    fixture::setMissions(pilot, statuses);
    auto path = dir.write("p.plt", pilot);
    load(path);
    EXPECT_EQ(rankList()->currentText(), "Unknown (9)");
    typeName("New");
    save();
    Bytes expected = pilot;
    fixture::setName(expected, "New");
    EXPECT_EQ(fixture::readFile(path), expected);
    EXPECT_EQ(rankList()->currentText(), "Unknown (9)");
    ASSERT_EQ(backupFiles().size(), 1u);
    EXPECT_EQ(fixture::readFile(backupFiles()[0]), pilot);
}

TEST_F(SaveTest, MovingTheCurrentMissionBackAsksFirstThenClearsLaterMissions) {
    auto path = loadNoisy(8);
    dialogs.confirmOtherwise = false;
    missionList()->setCurrentIndex(2);
    save();  // Cancel
    EXPECT_EQ(dialogs.questions,
              QStringList({"Saving marks missions 3 to 4 as not flown, the skipped one among them, "
                           "which then no longer counts as a skip used."}));
    EXPECT_EQ(fixture::readFile(path), original);
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(backupFiles().empty());

    dialogs.nextConfirm.push_back(true);
    save();
    EXPECT_EQ(fixture::statuses(fixture::readFile(path)), progress({1, 2}));
    EXPECT_EQ(window->statusText(), "Save succesful");

    // Forward takes nothing: no question.
    dialogs.questions.clear();
    missionList()->setCurrentIndex(6);
    save();
    EXPECT_EQ(dialogs.questions, QStringList());
    dialogs.nextConfirm.push_back(true);
    missionList()->setCurrentIndex(0);
    save();
    EXPECT_EQ(dialogs.questions,
              QStringList({"Saving marks missions 1 to 6 as not flown, the skipped one among them, "
                           "which then no longer counts as a skip used."}));
    EXPECT_EQ(fixture::statuses(fixture::readFile(path)), progress({}));
}

TEST_F(SaveTest, SavingTwiceGivesTheSameFile) {
    auto path = loadNoisy(9);
    ratingList()->setCurrentIndex(20);
    save();
    Bytes first = fixture::readFile(path);
    window->findChild<QLabel*>("statusText")->setText("");
    save();
    EXPECT_EQ(window->statusText(), "Save succesful");
    EXPECT_EQ(fixture::readFile(path), first);
    EXPECT_EQ(faults.opens, 3);  // the load, then one for each save
}

TEST_F(SaveTest, WithNoPilotNothingHappens) {
    auto path = loadNoisy(10);
    trigger("Close1");
    int opens = faults.opens;
    save();
    EXPECT_EQ(window->statusText(), "No pilot loaded");
    EXPECT_EQ(faults.opens, opens);
    EXPECT_EQ(fixture::readFile(path), original);
}

// A name that shows nothing is no name, by Save and by Save As alike.
TEST_F(SaveTest, AnEmptyNameOrOneOfOnlySpacesIsRefused) {
    for (const char* command : {"Savepilot1", "Saveas1"}) {
        for (const QString& name : {QString(), QString("   "), QString::fromUtf8("\u00A0 ")}) {
            SCOPED_TRACE(std::string(command) + " \"" + name.toStdString() + "\"");
            auto path = loadNoisy(11);
            typeName(name);
            rankList()->setCurrentIndex(7);
            dialogs.messages.clear();
            dialogs.fileDialogTitles.clear();
            trigger(command);
            EXPECT_EQ(dialogs.messages, QStringList({"Pilotname is empty!"}));
            EXPECT_TRUE(dialogs.fileDialogTitles.isEmpty());
            EXPECT_EQ(window->statusText(), "Load succesful");
            EXPECT_EQ(fixture::readFile(path), original);
            EXPECT_TRUE(backupFiles().empty());
            EXPECT_FALSE(doc().PilotFile().isOpen());
            EXPECT_TRUE(doc().PilotLoaded());
            trigger("Revertall1");
        }
    }
}

// Faults between the load and the save: the user is told, the program goes on, and nothing but
// what the answer says is written.
TEST_F(SaveTest, AFileThatCannotBeOpenedAgainShowsTheReason) {
    struct Case {
        const char* what;
        void (*spoil)(const std::filesystem::path&);
        QString reason;
    };
    const Case cases[] = {
        {"replaced by a folder",
         [](const std::filesystem::path& p) {
             std::filesystem::remove(p);
             std::filesystem::create_directory(p);
         },
         systemText(fixture::directoryText())},
    };
    for (const Case& c : cases) {
        auto path = loadNoisy(12);
        rankList()->setCurrentIndex(8);
        c.spoil(path);
        dialogs.errors.clear();
        save();
        EXPECT_EQ(dialogs.errors, QStringList({c.reason})) << c.what;
        EXPECT_EQ(window->statusText(), "Load succesful") << c.what;
        EXPECT_TRUE(doc().PilotLoaded());
        EXPECT_EQ(faults.writes, 0);
        std::filesystem::remove_all(path);
    }
}

TEST_F(SaveTest, AnUnwritableFileShowsTheReason) {
    auto path = loadNoisy(13);
    fixture::Unwritable lock(path);
    save();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(isUnwritableText(dialogs.errors[0])) << dialogs.errors[0].toStdString();
    EXPECT_EQ(window->statusText(), "Load succesful");
    EXPECT_EQ(fixture::readFile(path), original);
}

TEST_F(SaveTest, AFileNoLongerOfPilotSizeIsNotWritten) {
    for (std::size_t size : {std::size_t{100}, std::size_t{152077}}) {
        auto path = loadNoisy(14);
        Bytes replaced = fixture::noisePilot(99, size);
        fixture::writeFile(path, replaced);
        dialogs.messages.clear();
        save();
        EXPECT_EQ(dialogs.messages, QStringList({"Not a pilot file!"}));
        EXPECT_EQ(window->statusText(), "Save failed");
        EXPECT_EQ(fixture::readFile(path), replaced) << size;
        EXPECT_FALSE(doc().PilotFile().isOpen());
    }
}

TEST_F(SaveTest, AWriteFailingPartWayIsReportedAndKeepsWhatWasWritten) {
    auto path = loadNoisy(15);
    typeName("Zeta");
    // The three bytes of the name field that differ and the rank written, the rating fails.
    faults.failAtWrite = faults.writes + 4;
    rankList()->setCurrentIndex(6);
    ratingList()->setCurrentIndex(30);
    save();
    EXPECT_EQ(window->statusText(), "Save failed");
    EXPECT_EQ(dialogs.errors, QStringList({"No space left on device"}));
    EXPECT_FALSE(doc().PilotFile().isOpen());
    Bytes after = fixture::readFile(path);
    EXPECT_EQ(nameField(after), (Bytes{'Z', 'e', 't', 'a', 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(after[RankOffset], 6);
    EXPECT_EQ(after[RatingOffset], original[RatingOffset]);
    EXPECT_EQ(fixture::statuses(after), fixture::statuses(original));
}

TEST_F(SaveTest, AFailedFlushOrCloseIsNeverReportedAsSaved) {
    loadNoisy(16);
    rankList()->setCurrentIndex(7);
    faults.failFlush = true;
    save();
    EXPECT_EQ(window->statusText(), "Save failed");
    EXPECT_EQ(dialogs.errors, QStringList({"Input/output error"}));
    dialogs.errors.clear();
    EXPECT_FALSE(doc().PilotFile().isOpen());

    faults.failFlush = false;
    faults.failClose = true;
    fixture::writeFile(dir.file("pilot.plt"), original);  // back to what was loaded
    save();
    EXPECT_EQ(window->statusText(), "Save failed");
    EXPECT_EQ(dialogs.errors, QStringList({"Input/output error"}));
    EXPECT_FALSE(doc().PilotFile().isOpen());
    EXPECT_TRUE(doc().PilotLoaded());

    faults.failClose = false;
    fixture::writeFile(dir.file("pilot.plt"), original);
    save();  // the program goes on
    EXPECT_EQ(window->statusText(), "Save succesful");
}

TEST_F(SaveTest, AListWithNoSelectionIsNeverWrittenAsAValue) {
    auto path = loadNoisy(17);
    medalList()->setCurrentIndex(-1);
    save();
    EXPECT_EQ(window->statusText(), "Save failed");
    EXPECT_EQ(fixture::readFile(path), original);
}

// Save As writes the pilot with the edits whole to a new file and binds the window to it: the
// way out when the pilot cannot be written where it is.
TEST_F(SaveTest, SaveAsKeepsEditsThatCannotBeWrittenInPlace) {
    auto path = loadNoisy(21);
    rankList()->setCurrentIndex(6);
    {
        fixture::Unwritable locked(path);
        save();
        settle(50);
        EXPECT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(window->isWindowModified());

        // Another name, in the same folder, is the default folder of the dialog.
        const auto copy = dir.file("copy.plt");
        dialogs.nextFileNames.push_back(QString::fromStdString(copy.string()));
        trigger("Saveas1");
        settle(50);
        EXPECT_EQ(dialogs.fileDialogTitles.back(), "Save pilot as");
        EXPECT_EQ(dialogs.fileDialogFolders.back(), QString::fromStdString(dir.path().string()));
        Bytes expected = original;
        expected[RankOffset] = 6;
        EXPECT_EQ(fixture::readFile(copy), expected);
        EXPECT_EQ(shownTitle(), "Vandrel - copy.plt");
        EXPECT_EQ(window->statusText(), "Save succesful");
        EXPECT_FALSE(window->isWindowModified());
    }
    EXPECT_EQ(fixture::readFile(path), original);

    // Over a file that exists: asked first, Cancel the safe answer; yes backs it up first.
    rankList()->setCurrentIndex(7);
    dialogs.confirmOtherwise = false;
    dialogs.nextFileNames.push_back(QString::fromStdString(path.string()));
    trigger("Saveas1");
    EXPECT_EQ(dialogs.questions.back(),
              "pilot.plt already exists. Replace it? It is backed up first.");
    EXPECT_EQ(fixture::readFile(path), original);
    dialogs.nextConfirm.push_back(true);
    dialogs.nextFileNames.push_back(QString::fromStdString(path.string()));
    trigger("Saveas1");
    settle(50);
    EXPECT_EQ(fixture::readFile(path)[RankOffset], 7);
    EXPECT_EQ(shownTitle(), "Vandrel - pilot.plt");
    EXPECT_EQ(doc().Backups().list(fixture::utf8(path)).front().pilotPath,
              os_file::resolvedPath(fixture::utf8(path)));
    EXPECT_EQ(fixture::readFile(doc().Backups().list(fixture::utf8(path)).front().path), original);
}

// The loaded file deleted or moved away: the window says so and offers its backups; Save asks
// whether to write the pilot again where it was, Cancel the safe answer.
TEST_F(SaveTest, APilotThatIsGoneIsSaidAndCanBeWrittenAgain) {
    auto path = loadNoisy(22);
    rankList()->setCurrentIndex(3);
    save();  // a backup to offer
    rankList()->setCurrentIndex(5);
    std::filesystem::rename(path, dir.file("elsewhere.plt"));
    settle();
    EXPECT_EQ(window->statusText(), "pilot.plt was deleted or moved");
    auto* restore = window->findChild<QPushButton*>("btnRestoreBackup");
    ASSERT_NE(restore, nullptr);
    EXPECT_TRUE(restore->isVisible());

    dialogs.confirmOtherwise = false;
    dialogs.questions.clear();
    save();
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.questions[0],
              "pilot.plt was deleted or moved. Write the pilot, with your changes, again at " +
                  QString::fromStdString(path.string()) + "?");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(window->isWindowModified());

    dialogs.nextConfirm.push_back(true);
    save();
    settle(100);
    Bytes expected = original;
    expected[RankOffset] = 5;
    EXPECT_EQ(fixture::readFile(path), expected);
    EXPECT_EQ(window->statusText(), "Save succesful");
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_FALSE(restore->isVisible());
}
