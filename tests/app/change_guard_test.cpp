// The game writes the pilot between the load and the save: the save asks, and each answer does
// what it says to every byte of the pilot and of the backup.
#include <QMessageBox>
#include <memory>

#include "main_window_fixture.h"
#include "pilot_layout.h"

using fixture::Bytes;
using namespace pilot_layout;

class ChangeGuardTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        original =
            fixture::keyan({.seed = 21, .rank = 2, .rating = 4, .medal = 0, .missions = {1, 1, 1}});
        path = loadKeyan(original);
        // The user changes only the medal; meanwhile the game flies nine more missions.
        medalList()->setCurrentIndex(2);
        game = original;
        game[RankOffset] = 5;
        game[RatingOffset] = 12;
        fixture::setMissions(game, std::vector<std::uint8_t>(12, 1));
        fixture::writeFile(path, game);
    }
    const QString question =
        "KEYAN.plt has changed on disk since it was loaded, perhaps by the game.\n"
        "rank: Flight Officer → Captain; rating: Marksman 4th → Ace 4th; current mission: 4 → 13; "
        "missions 4–12: not flown → completed";
    Bytes original, game;
    std::filesystem::path path;
};

TEST_F(ChangeGuardTest, CancelWritesNothing) {
    save();
    EXPECT_EQ(dialogs.questions, QStringList({question}));
    EXPECT_EQ(fixture::readFile(path), game);
    EXPECT_TRUE(backupFiles().empty());
    EXPECT_EQ(medalList()->currentIndex(), 2);  // the edit stays
    EXPECT_TRUE(window->isWindowModified());
}

TEST_F(ChangeGuardTest, ReloadShowsWhatTheGameWrote) {
    dialogs.nextChanged.push_back(Dialogs::Changed::Reload);
    save();
    EXPECT_EQ(fixture::readFile(path), game);
    EXPECT_TRUE(backupFiles().empty());
    EXPECT_EQ(window->statusText(), "Load succesful");
    EXPECT_EQ(rankList()->currentIndex(), 5);
    EXPECT_EQ(medalList()->currentIndex(), 0);
    EXPECT_EQ(missionList()->currentIndex(), 12);
    EXPECT_FALSE(window->isWindowModified());
}

TEST_F(ChangeGuardTest, SaveAnywayWritesOnlyTheEditIntoTheFileAsItIsNow) {
    dialogs.nextChanged.push_back(Dialogs::Changed::SaveAnyway);
    save();
    EXPECT_EQ(window->statusText(), "Save succesful");
    Bytes expected = game;
    expected[MedalOffset] = 2;
    EXPECT_EQ(fixture::readFile(path), expected);
    ASSERT_EQ(backupFiles().size(), 1u);
    EXPECT_EQ(fixture::readFile(backupFiles()[0]), game);
    // The window now shows the file: the game's mission and rank, the user's medal.
    EXPECT_EQ(missionList()->currentIndex(), 12);
    EXPECT_EQ(rankList()->currentIndex(), 5);
    EXPECT_FALSE(window->isWindowModified());
}

TEST_F(ChangeGuardTest, AChangeOnDiskShowsInTheStatusAndTheEditorsOwnSaveDoesNot) {
    // The watcher reports through the event loop.
    settle();
    EXPECT_EQ(window->statusText(), "KEYAN.plt changed on disk");

    // Reloaded, then saved by the editor: nothing to report.
    dialogs.nextChanged.push_back(Dialogs::Changed::Reload);
    save();
    medalList()->setCurrentIndex(4);
    save();
    settle();
    EXPECT_EQ(window->statusText(), "Save succesful");

    // Replaced by a rename, as some programs save: still watched, and with no unsaved edits
    // the boxes show the file as it is now.
    Bytes replaced = fixture::readFile(path);
    replaced[RankOffset] = 7;
    fixture::writeFile(dir.file("new.tmp"), replaced);
    std::filesystem::rename(dir.file("new.tmp"), path);
    settle();
    EXPECT_EQ(window->statusText(), "KEYAN.plt changed on disk; reloaded");
    EXPECT_EQ(rankList()->currentIndex(), 7);
    EXPECT_FALSE(window->isWindowModified());

    // With an edit in the boxes, the edit stays and the status says so.
    medalList()->setCurrentIndex(1);
    replaced[RatingOffset] = 9;
    fixture::writeFile(path, replaced);
    settle();
    EXPECT_EQ(window->statusText(), "KEYAN.plt changed on disk");
    EXPECT_EQ(medalList()->currentIndex(), 1);
    EXPECT_EQ(ratingList()->currentIndex(), 12);
}

// The questions that may drop work, as the player meets them: Return takes the safe answer.
TEST(SafeQuestions, ReturnCancelsAndTheTextSaysWhatEachAnswerDoes) {
    struct Case {
        const char* name;
        std::unique_ptr<QMessageBox> box;
        QString says;
    };
    Case cases[] = {
        {"changed on disk", Dialogs::changedBox(nullptr, "KEYAN.plt has changed on disk."),
         "Reload drops your unsaved changes"},
        {"restore another pilot's copy",
         Dialogs::confirmBox(nullptr, "This copy is of the pilot in another folder.", "&Restore"),
         ""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.box->informativeText().contains(c.says));
        c.box->show();
        QTest::keyClick(c.box.get(), Qt::Key_Return);
        QTest::qWait(10);
        ASSERT_NE(c.box->clickedButton(), nullptr);
        EXPECT_EQ(c.box->buttonRole(c.box->clickedButton()), QMessageBox::RejectRole);
        EXPECT_FALSE(c.box->isVisible());
    }
    EXPECT_TRUE(cases[0].box->informativeText().contains(
        "Save Anyway writes only your changes into the file as it is now"));
}

// What another program writes while the program has the file in hand (a save's close, a question
// open) is news once that is over: never taken as seen.
class WritesMeanwhileTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        original = fixture::campaignPilot();
        path = dir.write("KEYAN.plt", original);
        load(path);
    }
    // The game writes the pilot as it holds it, with the rank it has.
    void gameWrites(int rank) const {
        Bytes game = fixture::readFile(path);
        game[RankOffset] = static_cast<std::uint8_t>(rank);
        fixture::writeFile(path, game);
    }
    Bytes original;
    std::filesystem::path path;
};

TEST_F(WritesMeanwhileTest, AWriteDuringTheSavesCloseIsReported) {
    medalList()->setCurrentIndex(6);
    faults.beforeNextClose = [this] { gameWrites(9); };
    save();
    settle();
    EXPECT_EQ(window->statusText(), "KEYAN.plt changed on disk; reloaded");
    EXPECT_TRUE(window->statusDetail().startsWith("rank: Lieutenant → "))
        << window->statusDetail().toStdString();
    EXPECT_EQ(rankList()->currentIndex(), 9);
    EXPECT_EQ(medalList()->currentIndex(), 6);
}

TEST_F(WritesMeanwhileTest, AWriteWhileTheLostProgressQuestionIsOpenIsReportedAfterCancel) {
    missionList()->setCurrentIndex(19);
    dialogs.whileConfirming = [this] { gameWrites(9); };
    save();  // Cancel, the default
    settle();
    EXPECT_EQ(window->statusText(), "KEYAN.plt changed on disk");
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(fixture::readFile(path)[RankOffset], 9);
}

// The pilot was deleted; while Save asks whether to write it again, the game writes it anew:
// nothing is written over what the player was not shown, and the question is what it holds now.
TEST_F(WritesMeanwhileTest, APilotMadeAgainWhileTheWriteAgainQuestionIsOpenIsAskedAbout) {
    medalList()->setCurrentIndex(6);
    std::filesystem::remove(path);
    settle();
    ASSERT_EQ(window->statusText(), "KEYAN.plt was deleted or moved");
    Bytes game = original;
    game[RankOffset] = 9;
    dialogs.whileConfirming = [&] { fixture::writeFile(path, game); };
    dialogs.nextConfirm.push_back(true);
    save();
    ASSERT_EQ(dialogs.questions.size(), 2);
    EXPECT_TRUE(dialogs.questions[0].startsWith("KEYAN.plt was deleted or moved. Write"));
    EXPECT_TRUE(
        dialogs.questions[1].startsWith("KEYAN.plt has changed on disk since it was loaded"))
        << dialogs.questions[1].toStdString();
    EXPECT_EQ(fixture::readFile(path), game);  // Cancel: nothing written
}
