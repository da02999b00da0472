// What the player changed is marked, and each change can be taken back and done again.
#include <QFontMetrics>
#include <QLabel>

#include "main_window_fixture.h"
#include "pilot_layout.h"

using fixture::Bytes;
using namespace pilot_layout;

class HistoryTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        original =
            fixture::keyan({.seed = 61, .rank = 2, .rating = 4, .medal = 0, .missions = {1, 2, 1}});
        path = loadKeyan(original);
    }
    // The boxes' values, in the window's order.
    QStringList boxes() const {
        return {nameBox()->text(),
                QString::number(rankList()->currentIndex()),
                QString::number(ratingList()->currentIndex()),
                QString::number(medalList()->currentIndex()),
                QString::number(missionList()->currentIndex()),
                QString::number(skipsList()->currentIndex())};
    }
    bool bold(const char* label) const { return window->findChild<QLabel*>(label)->font().bold(); }
    Bytes original;
    std::filesystem::path path;
};

TEST_F(HistoryTest, UndoRedoAndRevertTakeEachChangeBackAndForth) {
    const QStringList loaded = boxes();
    QAction* revert = window->findChild<QAction*>("Revertall1");
    EXPECT_FALSE(revert->isEnabled());  // nothing to revert
    nameBox()->selectAll();
    type(nameBox(), "Wedge");  // one step, however many keys
    rankList()->setCurrentIndex(5);
    medalList()->setCurrentIndex(3);
    const QStringList edited = boxes();
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(revert->isEnabled());

    trigger("Undo1");
    EXPECT_EQ(medalList()->currentIndex(), 0);
    EXPECT_EQ(rankList()->currentIndex(), 5);
    trigger("Undo1");
    trigger("Undo1");
    EXPECT_EQ(boxes(), loaded);
    EXPECT_FALSE(window->isWindowModified());
    for (int i = 0; i < 3; ++i) trigger("Redo1");
    EXPECT_EQ(boxes(), edited);

    // Revert is a step of its own.
    trigger("Revertall1");
    EXPECT_EQ(boxes(), loaded);
    EXPECT_FALSE(window->isWindowModified());
    trigger("Undo1");
    EXPECT_EQ(boxes(), edited);

    // A save starts a fresh history.
    save();
    EXPECT_EQ(window->statusText(), "Save succesful");
    EXPECT_FALSE(window->findChild<QAction*>("Undo1")->isEnabled());
    trigger("Undo1");
    EXPECT_EQ(boxes(), edited);
}

TEST_F(HistoryTest, AChangedBoxIsMarkedAndSaysWhatWasLoaded) {
    EXPECT_FALSE(bold("Label3"));
    rankList()->setCurrentIndex(6);
    EXPECT_TRUE(bold("Label3"));
    EXPECT_FALSE(bold("Label1"));
    EXPECT_EQ(rankList()->toolTip(), "Loaded: Flight Officer");
    EXPECT_EQ(rankList()->accessibleDescription(), "Changed; loaded: Flight Officer");
    skipsList()->setCurrentIndex(0);
    EXPECT_TRUE(bold("Label6"));
    EXPECT_EQ(skipsList()->toolTip(), "Loaded: 1");
    // In bold, the longest label still ends before its box begins.
    missionList()->setCurrentIndex(0);
    auto* mission = window->findChild<QLabel*>("Label5");
    ASSERT_TRUE(mission->font().bold());
    EXPECT_LE(QFontMetrics(mission->font()).horizontalAdvance("Current mission:"),
              missionList()->x() - mission->x());

    rankList()->setCurrentIndex(2);  // back to what was loaded
    EXPECT_FALSE(bold("Label3"));
    EXPECT_TRUE(rankList()->toolTip().isEmpty());
    EXPECT_TRUE(rankList()->accessibleDescription().isEmpty());

    // A title that several values share is told by its value, as everywhere else.
    dialogs.confirmOtherwise = true;
    ratingList()->setCurrentIndex(26);
    save();
    ratingList()->setCurrentIndex(25);
    EXPECT_EQ(ratingList()->toolTip(), "Loaded: Reserved Rating (26)");
}

TEST_F(HistoryTest, ReloadReadsTheFileAgainAfterAskingAboutEdits) {
    Bytes game = original;
    game[RatingOffset] = 12;
    medalList()->setCurrentIndex(2);
    fixture::writeFile(path, game);

    trigger("Reload1");  // the question is cancelled
    EXPECT_EQ(dialogs.questions, QStringList({"KEYAN.plt has unsaved changes."}));
    EXPECT_EQ(medalList()->currentIndex(), 2);

    dialogs.nextUnsaved.push_back(Dialogs::Unsaved::Discard);
    trigger("Reload1");
    EXPECT_EQ(ratingList()->currentIndex(), 12);
    EXPECT_EQ(medalList()->currentIndex(), 0);
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(window->statusText(), "Load succesful");
    EXPECT_FALSE(window->findChild<QAction*>("Undo1")->isEnabled());
    EXPECT_EQ(fixture::readFile(path), game);
}

// Keys as the player presses them, in the box that has the focus.
TEST_F(HistoryTest, TypingInTheMiddleOfTheNameAndCtrlZInTheNameBox) {
    // Shortcuts reach the focused box of the active window only.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    nameBox()->setFocus();
    const QString loadDetail = window->statusDetail();
    nameBox()->setText("Tavi Renn");  // a step of its own
    QTest::keyClick(nameBox(), Qt::Key_Home);
    QTest::keyClick(nameBox(), Qt::Key_Right);
    QTest::keyClick(nameBox(), Qt::Key_Right);
    QTest::keyClicks(nameBox(), "xy");
    EXPECT_EQ(nameBox()->text(), "Taxyvi Renn");
    EXPECT_EQ(nameBox()->cursorPosition(), 4);
    EXPECT_EQ(window->statusDetail(), loadDetail);  // no refusal

    // One step for all the typing; Ctrl+Z in the name box is the window's Undo.
    QTest::keyClick(nameBox(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(nameBox()->text(), "Keyan");
    EXPECT_FALSE(window->isWindowModified());
    QTest::keySequence(nameBox(), QKeySequence::Redo);
    EXPECT_EQ(nameBox()->text(), "Taxyvi Renn");

    // Moves in one list with the arrow keys are one step too.
    missionList()->setFocus();
    for (int i = 0; i < 4; ++i) QTest::keyClick(missionList(), Qt::Key_Down);
    EXPECT_EQ(missionList()->currentIndex(), 7);
    QTest::keyClick(missionList(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(missionList()->currentIndex(), 3);
    EXPECT_EQ(nameBox()->text(), "Taxyvi Renn");
}
