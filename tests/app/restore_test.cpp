#include "Restore.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>

#include "main_window_fixture.h"
#include "pilot_layout.h"

using fixture::Bytes;
using namespace pilot_layout;

class RestoreTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        original = fixture::keyan({.seed = 31, .rank = 1, .missions = {1, 1, 0}});
        path = loadKeyan(original);
    }
    void saveRank(int rank) {
        rankList()->setCurrentIndex(rank);
        save();
        ASSERT_EQ(window->statusText(), "Save succesful");
    }
    // Picks the backup `row` (from 0, the newest) in the Restore window, presses its Restore
    // button and gives `answer` to the question that follows.
    void restoreRow(int row, bool answer = true) {
        dialogs.nextConfirm.push_back(answer);
        dialogs.whileShown = [row, this](QDialog& d) {
            auto* list = d.findChild<QTreeWidget*>("lstBackups");
            ASSERT_NE(list, nullptr);
            shownRows.clear();
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                QStringList cells;
                for (int c = 0; c < list->columnCount(); ++c)
                    cells << list->topLevelItem(i)->text(c);
                shownRows << cells.join(" | ");
            }
            firstSelected = list->currentItem() == list->topLevelItem(1);
            for (int c = 1; c < list->columnCount(); ++c) {
                marked << list->topLevelItem(row + 1)->data(c, Qt::AccessibleTextRole).toString();
            }
            list->setCurrentItem(list->topLevelItem(row + 1));
            d.findChild<QPushButton*>("btnRestore")->click();
        };
        trigger("Restorebackup1");
        dialogs.whileShown = nullptr;
    }
    Bytes original;
    std::filesystem::path path;
    QStringList shownRows;
    QStringList marked;  // what a screen reader hears of the chosen row's cells that differ
    bool firstSelected = false;
};

TEST_F(RestoreTest, ListsTheBackupsNewestFirstAndRestoresTheChosenOne) {
    saveRank(4);  // backup 1: rank 1
    saveRank(7);  // backup 2: rank 4
    const Bytes atRank7 = fixture::readFile(path);

    restoreRow(1);  // the older one: the file as loaded
    EXPECT_TRUE(firstSelected);
    // The noise of the test pilot holds a rating and a medal that have no title.
    const QString rest =
        " | Unknown (226) | Unknown (72) | [Prologue] Aeron's Error: Data Recovery | 0 | ";
    EXPECT_EQ(shownRows, QStringList({"Now | Keyan | Commander" + rest,
                                      "2026-12-16 01:30:00 | Keyan | Lieutenant" + rest,
                                      "2026-12-16 01:30:00 | Keyan | Flight Cadet" + rest}));
    EXPECT_EQ(marked, QStringList({"", "Flight Cadet, differs from now", "", "", "", "", ""}));
    // The two copies were made in the same minute: the question tells them apart by the second.
    EXPECT_EQ(dialogs.questions.back(),
              "Restore KEYAN.plt to the copy made 2026-12-16 01:30:00?\n\n"
              "rank: Commander → Flight Cadet\n\n"
              "The file as it is now is backed up first.");
    EXPECT_EQ(fixture::readFile(path), original);
    EXPECT_EQ(window->statusText(), "Backup restored");
    EXPECT_EQ(rankList()->currentIndex(), 1);
    EXPECT_FALSE(window->isWindowModified());

    // The restore backed up the file first: it can itself be undone.
    auto list = doc().Backups().list(fixture::utf8(path));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.front().sequence, 3u);
    EXPECT_EQ(fixture::readFile(os_file::fsPath(list.front().path)), atRank7);
    restoreRow(0);
    EXPECT_EQ(fixture::readFile(path), atRank7);
}

TEST_F(RestoreTest, CancelDoesNothingAndNoBackupsIsSaid) {
    trigger("Restorebackup1");
    EXPECT_EQ(dialogs.messages, QStringList({"There are no backups of KEYAN.plt yet."}));
    EXPECT_TRUE(dialogs.windows.size() == 1u);  // only the start-up About

    saveRank(3);
    const Bytes saved = fixture::readFile(path);
    trigger("Restorebackup1");  // the window is closed as by Escape
    EXPECT_EQ(dialogs.windows.back().name, "frmRestore");
    EXPECT_EQ(fixture::readFile(path), saved);
    EXPECT_EQ(window->statusText(), "Save succesful");
    EXPECT_EQ(backupFiles().size(), 1u);
}

TEST_F(RestoreTest, TheQuestionBeforeARestoreCanBeDeclined) {
    saveRank(4);
    const Bytes saved = fixture::readFile(path);
    restoreRow(0, false);
    EXPECT_EQ(fixture::readFile(path), saved);
    EXPECT_EQ(window->statusText(), "Save succesful");
    EXPECT_EQ(backupFiles().size(), 1u);
}

// Restore… acts only on a copy; a no to its question goes back to the list, where another
// answer can still restore.
TEST_F(RestoreTest, TheListStaysOpenAfterANoAndRestoreWorksOnlyOnACopy) {
    saveRank(4);
    const Bytes copy = fixture::readFile(backupFiles().at(0));
    dialogs.nextConfirm = {false, true};
    bool nowRowRestores = true, openAfterNo = false;
    dialogs.whileShown = [&](QDialog& d) {
        auto* list = d.findChild<QTreeWidget*>("lstBackups");
        auto* restore = d.findChild<QPushButton*>("btnRestore");
        EXPECT_FALSE(d.findChild<QLabel*>("lblOtherFolders")->isVisibleTo(&d));
        list->setCurrentItem(list->topLevelItem(0));  // "Now"
        nowRowRestores = restore->isEnabled();
        list->setCurrentItem(list->topLevelItem(1));
        restore->click();  // no
        openAfterNo = d.result() != QDialog::Accepted && restore->isEnabled();
        restore->click();  // yes
    };
    trigger("Restorebackup1");
    dialogs.whileShown = nullptr;
    EXPECT_FALSE(nowRowRestores);
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(dialogs.questions.size(), 2);
    EXPECT_EQ(fixture::readFile(path), copy);
    EXPECT_EQ(window->statusText(), "Backup restored");
}

TEST_F(RestoreTest, WhenTheBackupOfTheFileCannotBeMadeNothingIsRestored) {
    saveRank(3);
    const Bytes saved = fixture::readFile(path);
    backupFaults.failAtWrite = backupFaults.writes;  // the disk is full
    restoreRow(0);
    EXPECT_EQ(window->statusText(), "Restore failed");
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors[0], "Nothing was restored: the backup could not be made in " +
                                     QString::fromStdString(fixture::utf8(backupDir())) +
                                     ": No space left on device");
    EXPECT_EQ(fixture::readFile(path), saved);
    EXPECT_EQ(backupFiles().size(), 1u);
}

TEST_F(RestoreTest, ARestoreThatFailsAfterItsWriteSaysWhatTheFileMayHoldAndWhereItWas) {
    saveRank(3);
    const Bytes saved = fixture::readFile(path);
    faults.failFlush = true;
    restoreRow(0);
    EXPECT_EQ(window->statusText(), "Restore failed");
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors[0], "Input/output error\n\n" +
                                     QString::fromStdString(path.filename().string()) +
                                     " may now hold the copy in part.");
    // The copy made first holds the file as it was.
    ASSERT_EQ(backupFiles().size(), 2u);
    const QString detail = dialogs.errorDetails.value(0);
    // The copy of the file as it was, then what the player can do next.
    EXPECT_TRUE(
        detail.endsWith("\n\nFile > Restore Backup... can try again, or restore another "
                        "copy."))
        << detail.toStdString();
    const QString before =
        detail.section("The file as it was before is in ", 1).section("\n\n", 0, 0);
    ASSERT_FALSE(before.isEmpty()) << detail.toStdString();
    EXPECT_EQ(fixture::readFile(before.toStdString()), saved);
}

TEST_F(RestoreTest, WithNoPilotLoadedThePilotIsChosenFirstAndRestoredWhereItWas) {
    saveRank(4);
    trigger("Close1");
    std::filesystem::remove(path);

    QStringList pilots;
    dialogs.nextConfirm.push_back(true);
    dialogs.whileShown = [&](QDialog& d) {
        if (auto* list = d.findChild<QTreeWidget*>("lstPilots")) {
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                pilots << list->topLevelItem(i)->text(0);
            }
            d.findChild<QPushButton*>("btnNext")->click();
        } else if (d.objectName() == "frmRestore") {
            d.findChild<QPushButton*>("btnRestore")->click();  // the newest, preselected
        }
    };
    trigger("Restorebackup1");
    dialogs.whileShown = nullptr;

    EXPECT_EQ(pilots,
              QStringList({QString::fromStdString(os_file::resolvedPath(fixture::utf8(path)))}));
    EXPECT_EQ(fixture::readFile(path), original);
    EXPECT_TRUE(doc().PilotLoaded());
    EXPECT_EQ(window->statusText(), "Backup restored");
    EXPECT_EQ(rankList()->currentIndex(), 1);
}

TEST_F(RestoreTest, APilotThatLoadRefusesIsOfferedItsBackups) {
    saveRank(5);
    trigger("Close1");
    std::filesystem::resize_file(path, 1000);  // cut short

    dialogs.messages.clear();
    dialogs.nextConfirm = {true, true};  // Restore Backup in the refusal; restore this one?
    dialogs.whileShown = [](QDialog& d) { d.findChild<QPushButton*>("btnRestore")->click(); };
    load(path);
    dialogs.whileShown = nullptr;

    // One box: the refusal, which says why and offers the backups.
    EXPECT_EQ(dialogs.messages, QStringList({"Not a pilot file!"}));
    EXPECT_EQ(dialogs.messageDetails,
              QStringList({"KEYAN.plt is 1 000 bytes; a pilot file is 152 076 bytes.\n\nThere "
                           "are backups of it: Restore Backup puts one back. File > Find "
                           "Pilots... lists the game's pilots on this computer; File > Load "
                           "opens one of them."}));
    EXPECT_EQ(dialogs.questions,
              QStringList({"Restore KEYAN.plt to the copy made 2026-12-16 01:30?\n\nThe file as "
                           "it is now is backed up first."}));
    EXPECT_EQ(fixture::readFile(path), original);
    EXPECT_EQ(window->statusText(), "Backup restored");
    // The damaged file was kept, and is listed as what it is; it is not the one taken by default.
    const auto list = doc().Backups().list(fixture::utf8(path));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FALSE(list.front().isPilotFile);
    EXPECT_EQ(backups::newestRestorable(list), &list[1]);

    // Declined: the file stays as it is.
    std::filesystem::resize_file(path, 10);
    load(path);
    EXPECT_EQ(std::filesystem::file_size(path), 10u);
    EXPECT_FALSE(doc().PilotLoaded());
}

// A pilot far larger than any (a sparse file, which takes no room) is renamed aside rather than
// copied, and a box says where it went.
TEST_F(RestoreTest, AHugeDamagedPilotIsRenamedAsideAndTheBoxSaysWhere) {
    saveRank(5);
    trigger("Close1");
    const std::uint64_t huge = std::uint64_t{1} << 30;
    std::filesystem::resize_file(path, huge);

    dialogs.messages.clear();
    dialogs.nextConfirm = {true, true};  // Restore Backup in the refusal; restore this one?
    dialogs.whileShown = [](QDialog& d) { d.findChild<QPushButton*>("btnRestore")->click(); };
    load(path);
    dialogs.whileShown = nullptr;

    EXPECT_EQ(dialogs.questions,
              QStringList({"Restore KEYAN.plt to the copy made 2026-12-16 01:30?\n\nThe file as "
                           "it is now, far larger than a pilot file, is renamed aside first "
                           "rather than copied."}));
    const std::filesystem::path kept = dir.path() / "KEYAN.plt.kept";
    ASSERT_EQ(dialogs.messages.size(), 2);  // the refusal, then where the file as it was went
    EXPECT_EQ(dialogs.messages[1],
              "KEYAN.plt as it was, far larger than a pilot file, was too large to copy to the "
              "backups: it was renamed to " +
                  QString::fromStdString(fixture::utf8(kept)) +
                  ". Delete it when you no longer need it.");
    EXPECT_EQ(std::filesystem::file_size(kept), huge);
    EXPECT_EQ(fixture::readFile(path), original);
    EXPECT_TRUE(doc().PilotLoaded());
    EXPECT_EQ(window->statusText(), "Backup restored");
    EXPECT_EQ(doc().Backups().list(fixture::utf8(path)).size(), 1u);  // nothing copied
}

TEST_F(RestoreTest, AnotherFoldersPilotOfTheSameNameIsListedButAskedAbout) {
    // A second KEYAN.plt, in another folder, saved twice; this one never was.
    const auto otherPath = dir.path() / "steam" / "KEYAN.plt";
    std::filesystem::create_directories(otherPath.parent_path());
    fixture::writeFile(otherPath, fixture::noisePilot(40));
    load(otherPath);
    saveRank(6);
    saveRank(7);
    load(path);

    bool anySelected = true;
    dialogs.whileShown = [&](QDialog& d) {
        auto* list = d.findChild<QTreeWidget*>("lstBackups");
        ASSERT_EQ(list->topLevelItemCount(), 3);
        anySelected = list->currentItem() != nullptr;
        // A line says what those copies are.
        EXPECT_TRUE(d.findChild<QLabel*>("lblOtherFolders")->isVisibleTo(&d));
        EXPECT_EQ(list->topLevelItem(1)->text(7),
                  QDir::toNativeSeparators(QString::fromStdString(
                      os_file::resolvedPath(fixture::utf8(otherPath.parent_path())))));
        list->setCurrentItem(list->topLevelItem(1));
        d.findChild<QPushButton*>("btnRestore")->click();
    };
    trigger("Restorebackup1");  // the question is cancelled
    EXPECT_FALSE(anySelected);
    ASSERT_FALSE(dialogs.questions.isEmpty());
    EXPECT_TRUE(dialogs.questions.back().contains(
        "? This copy is of the pilot KEYAN.plt in another folder, "))
        << dialogs.questions.back().toStdString();
    EXPECT_EQ(fixture::readFile(path), original);

    dialogs.nextConfirm.push_back(true);
    trigger("Restorebackup1");
    dialogs.whileShown = nullptr;
    EXPECT_EQ(window->statusText(), "Backup restored");
    EXPECT_EQ(rankList()->currentIndex(), 6);
    // This pilot's own folder now holds the copy of it as it was; the other pilot's is untouched.
    EXPECT_EQ(doc().Backups().list(fixture::utf8(path)).front().origin, backups::Origin::Own);
    EXPECT_EQ(doc().Backups().list(fixture::utf8(otherPath)).size(), 3u);
}

TEST(RestoreWindow, TitleButtonsAndAnUnreadableBackup) {
    fixture::TempDir dir;
    dir.write("KEYAN-0001-20261216T013000Z.plt", Bytes(10, 0));
    backups::Backup b;
    b.path = fixture::utf8(dir.file("KEYAN-0001-20261216T013000Z.plt"));
    b.isPilotFile = false;
    FakeDialogs dialogs;
    TfrmRestore window({b}, std::nullopt, dialogs);
    EXPECT_EQ(window.windowTitle(), "Restore backup");
    auto* restore = window.findChild<QPushButton*>("btnRestore");
    ASSERT_NE(restore, nullptr);
    EXPECT_TRUE(restore->isDefault());
    auto* list = window.findChild<QTreeWidget*>("lstBackups");
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Now");
    EXPECT_EQ(list->topLevelItem(1)->text(1), "(not a pilot file)");
    // Not preselected: a damaged copy is restored only when chosen.
    EXPECT_EQ(window.chosen(), nullptr);
    list->setCurrentItem(list->topLevelItem(1));
    ASSERT_NE(window.chosen(), nullptr);
    EXPECT_EQ(window.chosen()->path, b.path);
}

// Two values that share a title are told apart, and compared as values.
TEST_F(RestoreTest, AReservedRatingThatDiffersIsMarked) {
    ratingList()->setCurrentIndex(25);
    save();
    ratingList()->setCurrentIndex(27);
    save();
    restoreRow(0, false);
    ASSERT_EQ(shownRows.size(), 3);
    EXPECT_TRUE(shownRows[0].contains("| Reserved Rating (27) |")) << shownRows[0].toStdString();
    EXPECT_TRUE(shownRows[1].contains("| Reserved Rating (25) |")) << shownRows[1].toStdString();
    EXPECT_EQ(marked,
              QStringList({"", "", "Reserved Rating (25), differs from now", "", "", "", ""}));
}

// Copies of a pilot in another folder with a long path, on a screen too narrow for the columns:
// the window fits the screen, the long columns are cut short with their text in the tooltip, and
// nothing scrolls sideways.
TEST(RestoreWindow, ColumnsTooWideForTheScreenAreCutShortNotScrolled) {
    fixture::TempDir dir;
    Bytes pilot = fixture::zeroPilot();
    fixture::setName(pilot, "Keyan");
    pilot[MedalOffset] = 4;
    fixture::setMissions(pilot, std::vector<std::uint8_t>(40, msCompleted));
    backups::Backup b;
    b.path = fixture::utf8(dir.write("KEYAN-0001-20261216T013000Z.plt", pilot));
    b.origin = backups::Origin::Elsewhere;
    b.pilotPath =
        "/home/pilot/.steam/steam/steamapps/common/Star Wars X-Wing Alliance/"
        "a folder with a rather long name/KEYAN.plt";
    FakeDialogs dialogs;
    TfrmRestore window({b}, pilot, dialogs);
    window.show();
    QCoreApplication::processEvents();
    const QRect screen = window.screen()->availableGeometry();
    // Windows' headless platform has a screen of a few hundred pixels, narrower than any that
    // a player has.
    if (screen.width() < 640) GTEST_SKIP() << "a screen " << screen.width() << " pixels wide";
    EXPECT_LE(window.width(), screen.width());
    auto* list = window.findChild<QTreeWidget*>("lstBackups");
    int columns = 0;
    for (int c = 0; c < list->columnCount(); ++c) {
        if (!list->isColumnHidden(c)) columns += list->columnWidth(c);
    }
    EXPECT_LE(columns, list->viewport()->width());
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(list->topLevelItem(1)->toolTip(5), list->topLevelItem(1)->text(5));
}

// Another program writes the file while its copy is being made: nothing is restored, and the
// box says why, not that the copy could not be made.
TEST_F(RestoreTest, AFileChangedWhileItsCopyIsMadeIsNotRestored) {
    saveRank(3);
    Bytes game = fixture::readFile(path);
    game[RankOffset] = 1;
    backupFaults.beforeNextWrite = [&] { fixture::writeFile(path, game); };
    restoreRow(0);
    EXPECT_EQ(window->statusText(), "Restore failed");
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors[0],
              "The file changed while it was being backed up; nothing was written");
    EXPECT_EQ(fixture::readFile(path), game);
}

TEST_F(RestoreTest, AFlightsCopiesAreListedByWhyTheyWereMade) {
    world.backups.make(fixture::utf8(path), original, backups::Kind::BeforePlaying);
    Bytes flown = original;
    flown[RankOffset] = 2;
    world.backups.make(fixture::utf8(path), flown, backups::Kind::AfterPlaying);
    saveRank(4);  // a copy before the save: the file after playing
    dialogs.whileShown = [this](QDialog& d) {
        auto* list = d.findChild<QTreeWidget*>("lstBackups");
        ASSERT_NE(list, nullptr);
        for (int i = 1; i < list->topLevelItemCount(); ++i) {
            shownRows << list->topLevelItem(i)->text(0) + " | " + list->topLevelItem(i)->text(2);
        }
        EXPECT_EQ(list->topLevelItem(2)->toolTip(0), "2026-12-16 01:30:00");
        EXPECT_NE(
            d.findChild<QLabel*>("lblRestoreIntro")->text().indexOf("before or after playing"), -1);
        d.reject();
    };
    trigger("Restorebackup1");
    EXPECT_EQ(shownRows, QStringList({"2026-12-16 01:30:00 | Flight Cadet",
                                      "after playing, 16 Dec 01:30 | Flight Officer",
                                      "before playing, 16 Dec 01:30 | Flight Cadet"}));
}
