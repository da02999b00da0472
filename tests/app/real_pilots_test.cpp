// Pilots shaped as the game leaves them: campaigns with holes, the game writing the file while
// the editor has it loaded, and the service record.
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <utility>

#include "Record.h"
#include "main_window_fixture.h"
#include "pilot_layout.h"

using fixture::Bytes;
using namespace pilot_layout;

class RealPilotsTest : public MainWindowTest {
  protected:
    // The game seen running, in its run `n`.
    static game_process::State gameRun(int n) {
        return {game_process::State::Seen::Running, std::to_string(n) + "@100"};
    }

    // The campaign pilot at Battle 4 (current mission 31), with missions 12 and 20 skipped.
    void SetUp() override {
        MainWindowTest::SetUp();
        original = fixture::campaignPilot();
        original[missionStatusOffset(12)] = msSkipped;
        original[missionStatusOffset(20)] = msSkipped;
        path = dir.write("KEYAN.plt", original);
        load(path);
    }
    // The game flies missions first to last.
    void gameFlies(Bytes& pilot, int first, int last) const {
        for (int n = first; n <= last; ++n) pilot[missionStatusOffset(n)] = msCompleted;
    }
    // The game's run ends, and it writes the pilot from its memory: the pilot as loaded, with
    // missions first to last flown since. Returns what it wrote.
    Bytes gameExitsHavingFlown(int first, int last) {
        gameSeen = notRunning;
        Bytes game = original;
        gameFlies(game, first, last);
        fixture::writeFile(path, game);
        settle();
        return game;
    }
    // The rank changed to 7 and saved while the game's run 7 runs, its warning answered with
    // Save (and every question after it, unless the test says otherwise).
    void saveRankWhileTheGameRuns() {
        gameSeen = gameRun(7);
        dialogs.confirmOtherwise = true;
        rankList()->setCurrentIndex(7);
        save();
        ASSERT_EQ(window->statusText(), "Save succesful");
    }
    QPushButton* saveAgain() const { return window->findChild<QPushButton*>("btnSaveAgain"); }
    static constexpr const char* UndoneByTheGame = "The game wrote over your save of KEYAN.plt";
    // What the status bar shows of its text: whole, or cut short with "…".
    QString shownStatus() const {
        const auto* label = window->findChild<QLabel*>("statusText");
        return label->fontMetrics().elidedText(label->text(), Qt::ElideRight,
                                               label->contentsRect().width());
    }

    TfrmRecord* recordWindow() const { return window->findChild<TfrmRecord*>("frmRecord"); }
    QTableWidget* missionRows() const {
        return recordWindow()->findChild<QTableWidget*>("grdMissions");
    }

    Bytes original;
    std::filesystem::path path;
};

TEST_F(RealPilotsTest, LoadsAtTheMissionAfterTheLastOnePassedAndASaveKeepsTheHoles) {
    EXPECT_EQ(missionList()->currentText(), "[Battle 4] Reconnaissance of Imperial Convoy");
    EXPECT_EQ(skipsList()->currentText(), "2");
    rankList()->setCurrentIndex(5);
    save();
    ASSERT_EQ(window->statusText(), "Save succesful");
    Bytes expected = original;
    expected[RankOffset] = 5;
    EXPECT_EQ(fixture::readFile(path), expected);
    EXPECT_TRUE(dialogs.questions.isEmpty());
}

// The player resets the skips; the game meanwhile flies 31 to 33. Save Anyway keeps both.
TEST_F(RealPilotsTest, SaveAnywayWritesThePlayersChangeIntoTheFileAsTheGameLeftIt) {
    skipsList()->setCurrentIndex(0);
    Bytes game = original;
    gameFlies(game, 31, 33);
    fixture::writeFile(path, game);
    dialogs.nextChanged.push_back(Dialogs::Changed::SaveAnyway);
    save();
    ASSERT_EQ(window->statusText(), "Save succesful");
    Bytes expected = game;
    expected[missionStatusOffset(12)] = expected[missionStatusOffset(20)] = msCompleted;
    EXPECT_EQ(fixture::readFile(path), expected);
    EXPECT_EQ(missionList()->currentIndex(), 33);
    // The reset is what the player chose: no question about it.
    ASSERT_EQ(dialogs.questions.size(), 1);
}

// Moving back to mission 20: the question counts the missions of the file as it is when asked,
// and is asked again when the game writes the file while it is open.
TEST_F(RealPilotsTest, TheLostProgressQuestionIsAboutTheFileAsItIsNow) {
    missionList()->setCurrentIndex(19);
    bool gameWrote = false;
    dialogs.whileConfirming = [&] {
        if (std::exchange(gameWrote, true)) return;
        Bytes game = original;
        gameFlies(game, 31, 31);
        fixture::writeFile(path, game);
    };
    dialogs.nextConfirm = {true, true};
    dialogs.nextChanged.push_back(Dialogs::Changed::SaveAnyway);
    save();
    ASSERT_EQ(window->statusText(), "Save succesful");
    ASSERT_EQ(dialogs.questions.size(), 3);
    EXPECT_EQ(dialogs.questions[0],
              "Saving marks missions 20 to 30 as not flown, the skipped one among them, which "
              "then no longer counts as a skip used.");
    EXPECT_TRUE(dialogs.questions[1].startsWith("KEYAN.plt has changed on disk"));
    EXPECT_EQ(dialogs.questions[2],
              "Saving marks missions 20 to 31 as not flown, the skipped one among them, which "
              "then no longer counts as a skip used.");
    EXPECT_EQ(pilot_io::parse(fixture::readFile(path)).currentMission, 20);
}

TEST_F(RealPilotsTest, ASaveWhileTheGameRunsWarnsFirst) {
    gameSeen = gameRun(1);
    medalList()->setCurrentIndex(6);
    save();  // Cancel, the default
    EXPECT_EQ(dialogs.questions,
              QStringList({"X-Wing Alliance is running. It writes KEYAN.plt when it exits, over "
                           "what you save now."}));
    EXPECT_EQ(fixture::readFile(path), original);
    dialogs.nextConfirm.push_back(true);
    save();
    EXPECT_EQ(window->statusText(), "Save succesful");
    EXPECT_EQ(fixture::readFile(path)[MedalOffset], 6);
}

// Two saves while one run of the game runs; it exits and writes the pilot from its memory: both
// saves are gone, and Save Again brings both back into the file as the game left it.
TEST_F(RealPilotsTest, SavesThatTheGameWritesOverAreSaidAndCanBeDoneAgainTogether) {
    const QSize size = window->size();
    ASSERT_NO_FATAL_FAILURE(saveRankWhileTheGameRuns());
    nameBox()->setText("Keyan");
    save();
    ASSERT_EQ(window->statusText(), "Save succesful");
    const Bytes game = gameExitsHavingFlown(31, 32);
    EXPECT_EQ(window->statusText(), UndoneByTheGame);
    QPushButton* again = saveAgain();
    ASSERT_TRUE(again->isVisible());
    // Read whole beside the button at the window's one width, not only in a tooltip, and what
    // the game took back on a line under it, which the window grows by.
    EXPECT_EQ(shownStatus(), UndoneByTheGame);
    EXPECT_FALSE(again->isFlat());
    const auto* text = window->findChild<QLabel*>("statusText");
    const auto* detail = window->findChild<QLabel*>("statusDetail");
    EXPECT_FALSE(again->geometry().intersects(text->geometry()));
    EXPECT_EQ(window->statusDetail(),
              "name: Keyan → Tavi Rennek, rank: Commander → Lieutenant, current mission: 31 → 33");
    EXPECT_TRUE(detail->contentsRect().contains(detail->fontMetrics().boundingRect(
        detail->contentsRect(), Qt::TextWordWrap, window->statusDetail())))
        << detail->contentsRect().height();
    EXPECT_GT(detail->geometry().top(), text->geometry().bottom());
    EXPECT_EQ(window->width(), size.width());
    EXPECT_GT(window->height(), size.height());
    EXPECT_EQ(rankList()->currentIndex(), 7);
    EXPECT_EQ(nameBox()->text(), "Keyan");
    EXPECT_EQ(missionList()->currentIndex(), 32);  // the game's progress shows
    EXPECT_TRUE(window->isWindowModified());

    QTest::mouseClick(again, Qt::LeftButton);
    settle();
    EXPECT_EQ(window->statusText(), "Save succesful");
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(window->size(), size);
    Bytes expected = game;
    expected[RankOffset] = 7;
    std::fill_n(expected.begin(), NameLength, 0);
    std::copy_n("Keyan", 5, expected.begin());
    EXPECT_EQ(fixture::readFile(path), expected);
    EXPECT_EQ(backupFiles().size(), 3u);
}

// A save while the game runs, then Reload: the same pilot, which the game's write from its memory
// still takes the save back from. That is said, and Save Again writes the change into the file
// as the game left it, after a backup of it.
TEST_F(RealPilotsTest, ASaveReloadedIsStillTheOneTheGameWritesOver) {
    ASSERT_NO_FATAL_FAILURE(saveRankWhileTheGameRuns());
    trigger("Reload1");
    ASSERT_EQ(window->statusText(), "Load succesful");
    const Bytes game = gameExitsHavingFlown(31, 32);
    EXPECT_EQ(window->statusText(), UndoneByTheGame);
    ASSERT_TRUE(saveAgain()->isVisible());
    EXPECT_EQ(rankList()->currentIndex(), 7);
    EXPECT_TRUE(window->isWindowModified());

    QTest::mouseClick(saveAgain(), Qt::LeftButton);
    settle();
    EXPECT_EQ(window->statusText(), "Save succesful");
    Bytes expected = game;
    expected[RankOffset] = 7;
    EXPECT_EQ(fixture::readFile(path), expected);
    const std::vector<std::filesystem::path> copies = backupFiles();
    EXPECT_EQ(copies.size(), 2u);
    EXPECT_TRUE(std::any_of(copies.begin(), copies.end(),
                            [&](const auto& copy) { return fixture::readFile(copy) == game; }));
}

// The game writes its memory just before a reload, before the watch has told it: the reload says
// what the game did all the same, and the change the player dropped with the reload stays dropped.
TEST_F(RealPilotsTest, AReloadRightAfterTheGamesWriteSaysItWroteOverTheSave) {
    ASSERT_NO_FATAL_FAILURE(saveRankWhileTheGameRuns());
    const QString loadedName = nameBox()->text();
    nameBox()->setText("Keyan");
    gameSeen = notRunning;
    fixture::writeFile(path, original);
    dialogs.nextUnsaved.push_back(Dialogs::Unsaved::Discard);
    trigger("Reload1");
    EXPECT_EQ(window->statusText(), UndoneByTheGame);
    EXPECT_TRUE(saveAgain()->isVisible());
    EXPECT_EQ(rankList()->currentIndex(), 7);
    EXPECT_EQ(nameBox()->text(), loadedName);
    settle();
    EXPECT_EQ(window->statusText(), UndoneByTheGame);
    EXPECT_EQ(fixture::readFile(path), original);
}

// Close, or another pilot loaded, and the pilot loaded again: held afresh, so the game's write is
// the file's news.
TEST_F(RealPilotsTest, APilotLoadedAgainAfterCloseHasNoSaveForTheGameToWriteOver) {
    ASSERT_NO_FATAL_FAILURE(saveRankWhileTheGameRuns());
    trigger("Close1");
    load(path);
    gameExitsHavingFlown(31, 32);
    EXPECT_EQ(window->statusText(), "KEYAN.plt changed on disk; reloaded");
    EXPECT_FALSE(saveAgain()->isVisible());
    EXPECT_FALSE(window->isWindowModified());
}

// A save made with no game running is undone by no one: the game loads the pilot later and flies
// the missions the save moved back to, which is news of the file, not a lost save.
TEST_F(RealPilotsTest, WritesAfterASaveMadeWithoutTheGameAreTheFilesNews) {
    missionList()->setCurrentIndex(28);  // back to 29
    dialogs.nextConfirm.push_back(true);
    save();
    ASSERT_EQ(window->statusText(), "Save succesful");
    Bytes game = fixture::readFile(path);
    gameFlies(game, 29, 30);
    fixture::writeFile(path, game);
    settle();
    EXPECT_EQ(window->statusText(), "KEYAN.plt changed on disk; reloaded");
    EXPECT_EQ(window->statusDetail(), "current mission: 29 → 31");
    EXPECT_FALSE(saveAgain()->isVisible());
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(missionList()->currentIndex(), 30);
}

TEST_F(RealPilotsTest, TheServiceRecordShowsWhatTheGameRecordedAndFollowsThePilot) {
    trigger("Servicerecord1");
    ASSERT_NE(recordWindow(), nullptr);
    EXPECT_TRUE(recordWindow()->isVisible());
    EXPECT_EQ(recordWindow()->windowTitle(), "Service Record - KEYAN.plt");
    const QString summary = recordWindow()->findChild<QLabel*>("lblSummary")->text();
    EXPECT_TRUE(summary.contains("Lasers: 4 457 of 9 172 hit, 48.6 %")) << summary.toStdString();
    EXPECT_TRUE(summary.endsWith("Craft lost: 2\nTotal bonus: 800")) << summary.toStdString();
    // The kills and assists of each place, in their table.
    auto* places = recordWindow()->findChild<QTableWidget*>("grdTallies");
    EXPECT_EQ(places->item(0, 1)->text(), "275");
    EXPECT_EQ(places->item(0, 2)->text(), "84");
    EXPECT_EQ(places->item(2, 1)->text(), "9");
    QTableWidget* rows = missionRows();
    ASSERT_EQ(rows->rowCount(), MissionSlots);
    auto row = [rows](int r) {
        QStringList cells;
        for (int c = 0; c < rows->columnCount(); ++c) cells << rows->item(r, c)->text();
        return cells.join(" | ");
    };
    EXPECT_EQ(
        row(3),
        "4 | [Prologue] Sticking it to the Viraxos: Covert Delivery | completed | 1 | 2 490 | "
        "3:17 | 0");
    EXPECT_EQ(row(5).right(6), " | 100");
    EXPECT_EQ(row(0).left(4), "1 | ");
    // Never flown: greyed.
    EXPECT_NE(rows->item(0, 1)->foreground().color(), rows->item(3, 1)->foreground().color());

    // The campaign by battle: only the stages with a mission flown or passed, a skip passed too.
    auto* battles = recordWindow()->findChild<QTableWidget*>("grdBattles");
    ASSERT_EQ(battles->rowCount(), 5);
    QStringList battle;
    for (int c = 0; c < battles->columnCount(); ++c) battle << battles->item(1, c)->text();
    EXPECT_EQ(battle.join(" | "), "[Battle 1] | 7 of 7 | 14 910 | 19:01 | 200");
    EXPECT_EQ(battles->item(4, 0)->text(), "[Battle 4]");

    // Sorted by best score, highest first, as numbers.
    rows->sortByColumn(4, Qt::DescendingOrder);
    EXPECT_TRUE(row(0).startsWith("4 | "));
    EXPECT_TRUE(row(1).startsWith("30 | "));

    // Ctrl+C copies the selected rows, their numbers bare for a spreadsheet.
    rows->selectRow(0);
    rows->setFocus();
    QTest::keyClick(rows, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(),
              "4\t[Prologue] Sticking it to the Viraxos: Covert Delivery\tcompleted\t1\t2490\t"
              "3:17\t0\n");

    trigger("Close1");
    EXPECT_EQ(rows->rowCount(), 0);
    EXPECT_EQ(recordWindow()->findChild<QLabel*>("lblSummary")->text(), "No pilot loaded.");
    load(dir.write("CORRAN.plt", fixture::addedCampaignPilot()));
    EXPECT_EQ(rows->rowCount(), MissionSlots);
    EXPECT_EQ(recordWindow()->windowTitle(), "Service Record - CORRAN.plt");
}

// The player saves a rank while the game runs, edits the name and saves again; heeding the
// warning, they quit the game, which writes the pilot it holds, before answering Save.
TEST_F(RealPilotsTest, TheGamesWriteDuringASavesQuestionTakesBackTheEarlierSaves) {
    ASSERT_NO_FATAL_FAILURE(saveRankWhileTheGameRuns());
    nameBox()->setText("Keyan");
    bool quit = false;
    dialogs.whileConfirming = [&] {
        if (!std::exchange(quit, true)) fixture::writeFile(path, original);
    };
    save();
    settle();
    EXPECT_EQ(window->statusText(), UndoneByTheGame);
    EXPECT_EQ(fixture::readFile(path), original);
    EXPECT_EQ(rankList()->currentIndex(), 7);
    EXPECT_EQ(nameBox()->text(), "Keyan");
    EXPECT_TRUE(window->isWindowModified());

    gameSeen = notRunning;
    QTest::mouseClick(saveAgain(), Qt::LeftButton);
    const Bytes now = fixture::readFile(path);
    EXPECT_EQ(now[RankOffset], 7);
    EXPECT_EQ(now[NameOffset], 'K');
}

// A save while one run of the game runs, which never writes this pilot; a later run loads it and
// flies the missions the save moved back to: that is the file's news, not the earlier run's.
TEST_F(RealPilotsTest, AWriteByALaterRunOfTheGameDoesNotUndoTheSave) {
    gameSeen = gameRun(1);
    dialogs.confirmOtherwise = true;  // the warning and the lost-progress question
    missionList()->setCurrentIndex(28);
    save();
    ASSERT_EQ(window->statusText(), "Save succesful");
    gameSeen = gameRun(2);
    Bytes game = fixture::readFile(path);
    gameFlies(game, 29, 30);
    fixture::writeFile(path, game);
    settle();
    EXPECT_EQ(window->statusText(), "KEYAN.plt changed on disk; reloaded");
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(missionList()->currentIndex(), 30);
}

// A skips reset saved while the game runs; the game flies 31 and 32 and writes its memory: the
// reset comes back, at the mission the game reached, and Save Again asks nothing.
TEST_F(RealPilotsTest, AnUndoneSkipsResetComesBackAtTheMissionTheGameReached) {
    gameSeen = gameRun(7);
    dialogs.confirmOtherwise = true;
    skipsList()->setCurrentIndex(0);
    save();
    ASSERT_EQ(window->statusText(), "Save succesful");
    gameExitsHavingFlown(31, 32);
    ASSERT_EQ(window->statusText(), UndoneByTheGame);
    EXPECT_EQ(skipsList()->currentIndex(), 0);
    EXPECT_EQ(missionList()->currentIndex(), 32);
    dialogs.questions.clear();
    dialogs.confirmOtherwise = false;
    QTest::mouseClick(saveAgain(), Qt::LeftButton);
    EXPECT_TRUE(dialogs.questions.isEmpty()) << dialogs.questions.join("|").toStdString();
    EXPECT_EQ(pilot_io::parse(fixture::readFile(path)).currentMission, 33);
}

// Another program writes the rating while the warning is open and holds the writers' lock: the
// save fails, and the write is news afterwards all the same.
TEST_F(RealPilotsTest, AWriteBeforeASaveThatCouldNotLockIsStillNews) {
    gameSeen = gameRun(1);
    medalList()->setCurrentIndex(6);
    dialogs.whileConfirming = [&] {
        Bytes other = fixture::readFile(path);
        other[RatingOffset] = 9;
        fixture::writeFile(path, other);
        faults.failLock = true;
    };
    dialogs.nextConfirm.push_back(true);
    save();
    faults.failLock = false;
    settle();
    EXPECT_EQ(window->statusText(), "KEYAN.plt changed on disk");
}
