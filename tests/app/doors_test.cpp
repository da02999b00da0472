// Every door from the event loop into the editor's code, with the file layer failing behind it:
// the failure reaches the player as a box with its reason, the window goes on answering, and the
// pilot keeps its bytes.
#include <QAction>
#include <QPushButton>
#include <QSignalSpy>

#include "Pilots.h"
#include "Restore.h"
#include "main_window_fixture.h"
#include "pilot_layout.h"

using fixture::Bytes;
using namespace pilot_layout;

class DoorsTest;

namespace {

struct Door {
    const char* name;
    // Goes through the door with the fault armed; `reason` is what the box must say.
    void (DoorsTest::*goThrough)();
    const char* reason;
};

void PrintTo(const Door& door, std::ostream* os) { *os << door.name; }

}  // namespace

class DoorsTest : public MainWindowTest, public ::testing::WithParamInterface<Door> {
  public:
    void SetUp() override {
        MainWindowTest::SetUp();
        original = fixture::zeroPilot();
        fixture::setName(original, "Keyan");
        path = dir.write("KEYAN.plt", original);
        load(path);
        ASSERT_EQ(window->statusText(), "Load succesful");
    }

    // Another program writes the rank, as the game writes a pilot.
    void writtenElsewhere(int rank) {
        Bytes bytes = fixture::readFile(path);
        bytes[RankOffset] = static_cast<std::uint8_t>(rank);
        fixture::writeFile(path, bytes);
    }

    // The Pilots window, listing the folder of the loaded pilot once its search is over.
    TfrmPilots* pilotsWindow() {
        world.settings->setValue("pilotFolders",
                                 QStringList{QString::fromStdString(fixture::utf8(dir.path()))});
        trigger("Findpilots1");
        auto* pilots = window->findChild<TfrmPilots*>("frmPilots");
        EXPECT_NE(pilots, nullptr);
        if (pilots && pilots->searching()) {
            QSignalSpy done(pilots, &TfrmPilots::searchFinished);
            EXPECT_TRUE(done.wait(10000));
        }
        settle();
        return pilots;
    }

    Bytes original;
    std::filesystem::path path;

    // The doors.
    // The watch's timer reads the file once another program has written it.
    void throughTheWatchersCheck() {
        lookFaults.failOpen = true;
        writtenElsewhere(3);
        settle();
        EXPECT_EQ(window->statusText(), "KEYAN.plt could not be read again: Permission denied");
        // Told once, not at each look.
        writtenElsewhere(4);
        settle();
        EXPECT_EQ(dialogs.errors.size(), 1);
    }

    // Reload asks about the unsaved edits; Save reads the file first.
    void throughReload() {
        rankList()->setCurrentIndex(2);
        dialogs.nextUnsaved.push_back(Dialogs::Unsaved::Save);
        lookFaults.failOpen = true;
        trigger("Reload1");
        // The edits were neither saved nor dropped.
        EXPECT_TRUE(window->isWindowModified());
    }

    // The game wrote over a save; Save Again reads the file first.
    void throughSaveAgain() {
        gameSeen = {game_process::State::Seen::Running, "7@100"};
        dialogs.confirmOtherwise = true;
        rankList()->setCurrentIndex(2);
        save();
        ASSERT_EQ(window->statusText(), "Save succesful");
        gameSeen = notRunning;
        fixture::writeFile(path, original);
        settle();
        auto* again = window->findChild<QPushButton*>("btnSaveAgain");
        ASSERT_TRUE(again && again->isVisible());
        // The backup of the save that the game wrote over is not this test's concern.
        for (const auto& copy : backupFiles()) std::filesystem::remove(copy);
        lookFaults.failOpen = true;
        again->click();
    }

    // The question before a restore runs inside the Restore window's own event loop.
    void throughRestoresConfirmation() {
        rankList()->setCurrentIndex(2);
        save();
        ASSERT_EQ(window->statusText(), "Save succesful");
        bool stayed = false;
        dialogs.whileShown = [&](QDialog& shown) {
            lookFaults.failOpen = true;
            shown.findChild<QPushButton*>("btnRestore")->click();
            stayed = shown.result() == QDialog::Rejected;
        };
        trigger("Restorebackup1");
        EXPECT_TRUE(stayed);
        dialogs.whileShown = nullptr;
        for (const auto& copy : backupFiles()) std::filesystem::remove(copy);
    }

    // Copy and Export read again the rows written since they were read.
    void throughCopy() {
        TfrmPilots* pilots = pilotsWindow();
        ASSERT_NE(pilots, nullptr);
        writtenElsewhere(3);
        lookFaults.outOfMemory = true;
        pilots->findChild<QAction*>("actCopyPilots")->trigger();
    }

    void throughExport() {
        TfrmPilots* pilots = pilotsWindow();
        ASSERT_NE(pilots, nullptr);
        writtenElsewhere(3);
        lookFaults.outOfMemory = true;
        const std::filesystem::path csv = dir.file("pilots.csv");
        dialogs.nextFileNames.push_back(QString::fromStdString(fixture::utf8(csv)));
        pilots->findChild<QPushButton*>("btnExport")->click();
        EXPECT_FALSE(std::filesystem::exists(csv));
    }

    // The folder dialog fails as a folder that cannot be listed would.
    void throughAddFolder() {
        TfrmPilots* pilots = pilotsWindow();
        ASSERT_NE(pilots, nullptr);
        const std::string folder = fixture::utf8(dir.path());
        dialogs.whileChoosing = [folder] {
            throw os_file::FileError(folder, "Input/output error");
        };
        pilots->findChild<QPushButton*>("btnAddFolder")->click();
        dialogs.whileChoosing = nullptr;
    }
};

TEST_P(DoorsTest, AFailureBehindTheDoorIsShownAndTheProgramGoesOn) {
    const Door& door = GetParam();
    ASSERT_NO_FATAL_FAILURE((this->*door.goThrough)());
    const Bytes after = fixture::readFile(path);
    lookFaults = {};
    settle();
    ASSERT_FALSE(dialogs.errors.isEmpty()) << "no box";
    EXPECT_TRUE(dialogs.errors.front().contains(door.reason))
        << dialogs.errors.front().toStdString();
    // Nothing of this program's was written into the pilot.
    EXPECT_EQ(fixture::readFile(path), after);
    EXPECT_EQ(backupFiles().size(), 0u);

    // The window still answers: its next command runs, and reads the file as it is now.
    dialogs.nextUnsaved.push_back(Dialogs::Unsaved::Discard);
    trigger("Reload1");
    EXPECT_EQ(window->statusText(), "Load succesful");
    EXPECT_EQ(rankList()->currentIndex(), after[RankOffset]);
}

INSTANTIATE_TEST_SUITE_P(
    EveryDoor, DoorsTest,
    ::testing::Values(Door{"TheWatchersCheck", &DoorsTest::throughTheWatchersCheck,
                           "KEYAN.plt could not be read again: Permission denied"},
                      Door{"Reload", &DoorsTest::throughReload, "Permission denied"},
                      Door{"SaveAgain", &DoorsTest::throughSaveAgain, "Permission denied"},
                      Door{"RestoresConfirmation", &DoorsTest::throughRestoresConfirmation,
                           "Permission denied"},
                      Door{"Copy", &DoorsTest::throughCopy, "bad_alloc"},
                      Door{"Export", &DoorsTest::throughExport, "bad_alloc"},
                      Door{"AddFolder", &DoorsTest::throughAddFolder, "Input/output error"}),
    [](const ::testing::TestParamInfo<Door>& info) { return std::string(info.param.name); });
