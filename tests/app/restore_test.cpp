#include "Restore.h"

#include <QPushButton>
#include <QTreeWidget>

#include "main_window_fixture.h"
#include "pilot_layout.h"

using fixture::Bytes;
using namespace pilot_layout;

class RestoreTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        original = fixture::noisePilot(31);
        fixture::setName(original, "Keyan");
        original[RankOffset] = 1;
        fixture::setMissions(original, {1, 1, 0});
        path = dir.write("KEYAN.plt", original);
        load(path);
    }
    void saveRank(int rank) {
        rankList()->setCurrentIndex(rank);
        save();
        ASSERT_EQ(window->statusText(), "Save succesful");
    }
    // Picks the backup in row `row` of the Restore window and presses its Restore button.
    void restoreRow(int row) {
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
            firstSelected = list->currentItem() == list->topLevelItem(0);
            list->setCurrentItem(list->topLevelItem(row));
            d.findChild<QPushButton*>("btnRestore")->click();
        };
        trigger("Restorebackup1");
        dialogs.whileShown = nullptr;
    }
    Bytes original;
    std::filesystem::path path;
    QStringList shownRows;
    bool firstSelected = false;
};

TEST_F(RestoreTest, ListsTheBackupsNewestFirstAndRestoresTheChosenOne) {
    saveRank(4);  // backup 1: rank 1
    saveRank(7);  // backup 2: rank 4
    const Bytes atRank7 = fixture::readFile(path);

    restoreRow(1);  // the older one: the file as loaded
    EXPECT_TRUE(firstSelected);
    EXPECT_EQ(shownRows, QStringList({"2026-12-16 01:30:00 (2) | Keyan | Lieutenant | "
                                      "[Prologue] Aeron's Error: Data Recovery",
                                      "2026-12-16 01:30:00 | Keyan | Flight Cadet | "
                                      "[Prologue] Aeron's Error: Data Recovery"}));
    EXPECT_EQ(fixture::readFile(path), original);
    EXPECT_EQ(window->statusText(), "Backup restored");
    EXPECT_EQ(rankList()->currentIndex(), 1);
    EXPECT_FALSE(window->isWindowModified());

    // The restore backed up the file first: it can itself be undone.
    auto list = File_Edit::Backups.list(fixture::utf8(path));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.front().sequence, 3);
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

TEST_F(RestoreTest, WhenTheBackupOfTheFileCannotBeMadeNothingIsRestored) {
    saveRank(3);
    const Bytes saved = fixture::readFile(path);
    backupFaults.failAtWrite = backupFaults.writes;  // the disk is full
    restoreRow(0);
    EXPECT_EQ(window->statusText(), "Save failed");
    EXPECT_EQ(dialogs.errors, QStringList({"No space left on device"}));
    EXPECT_EQ(fixture::readFile(path), saved);
    EXPECT_EQ(backupFiles().size(), 1u);
}

TEST(RestoreWindow, TitleButtonsAndAnUnreadableBackup) {
    fixture::TempDir dir;
    dir.write("KEYAN-20261216-013000.plt", Bytes(10, 0));
    backups::Backup b{fixture::utf8(dir.file("KEYAN-20261216-013000.plt")), "20261216-013000", 1};
    TfrmRestore window({b});
    EXPECT_EQ(window.windowTitle(), "Restore backup");
    auto* restore = window.findChild<QPushButton*>("btnRestore");
    ASSERT_NE(restore, nullptr);
    EXPECT_TRUE(restore->isDefault());
    auto* list = window.findChild<QTreeWidget*>("lstBackups");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "(not a pilot file)");
    EXPECT_EQ(window.chosenPath(), b.path);
}
