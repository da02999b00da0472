// The main window finds the pilots where the game keeps them in the home the program runs in:
// File > Find Pilots... lists them and loads the one chosen with the keyboard; the Load dialog
// starts in the game's folder, which its side bar names. Nothing tells the window where to look:
// it looks where this process's home says, as the program a player runs does.
#include <QSignalSpy>
#include <QTableView>
#include <fstream>

#include "Pilots.h"
#include "main_window_fixture.h"

namespace fs = std::filesystem;

class FindPilotsTest : public MainWindowTest {
  protected:
    // Steam as it leaves a player's home: ~/.steam/steam a link to its root, the library listing
    // the game, the game's folder with its program and a pilot.
    void SetUp() override {
#ifdef _WIN32
        GTEST_SKIP() << "on Windows the game is found through the registry, not the home";
#endif
        home = fs::path(qEnvironmentVariable("HOME").toStdString());
        const fs::path root = home / ".local/share/Steam";
        steam = root / "steamapps/common/Star Wars X-Wing Alliance";
        fs::create_directories(steam);
        std::ofstream(root / "steamapps/libraryfolders.vdf")
            << "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" << fixture::utf8(root)
            << "\"\n\t\t\"label\"\t\t\"\"\n\t\t\"apps\"\n\t\t{"
               "\n\t\t\t\"361670\"\t\t\"1180000000\"\n"
               "\t\t}\n\t}\n}\n";
        std::ofstream(root / "steamapps/appmanifest_361670.acf")
            << "\"AppState\"\n{\n\t\"appid\"\t\t\"361670\"\n\t\"installdir\"\t\t\"Star Wars "
               "X-Wing Alliance\"\n}\n";
        fs::create_directories(home / ".steam");
        fs::create_directory_symlink(root, home / ".steam/steam");
        std::ofstream(steam / "XWingAlliance.exe") << "MZ";
        fixture::Bytes keyan = fixture::zeroPilot();
        fixture::setName(keyan, "Keyan");
        fixture::writeFile(steam / "KEYAN.plt", keyan);
        MainWindowTest::SetUp();
    }
    // The home is the whole run's: the next test finds no game in it.
    void TearDown() override {
        // Skipped: no window, no home laid out.
        if (home.empty()) return;
        MainWindowTest::TearDown();
        fs::remove_all(home / ".steam");
        fs::remove_all(home / ".local/share/Steam");
    }
    fs::path home;
    fs::path steam;
};

TEST_F(FindPilotsTest, APilotFoundIsLoadedWithTheKeyboard) {
    EXPECT_EQ(window->findChild<QAction*>("Findpilots1")->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+Shift+O")));
    trigger("Findpilots1");
    auto* pilots = window->findChild<TfrmPilots*>();
    ASSERT_NE(pilots, nullptr);
    EXPECT_TRUE(pilots->isVisible());
    QSignalSpy done(pilots, &TfrmPilots::searchFinished);
    if (pilots->searching()) {
        ASSERT_TRUE(done.wait(10000));
    }
    auto* table = pilots->findChild<QTableView*>("tblPilots");
    ASSERT_EQ(table->model()->rowCount(), 1);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(table, Qt::Key_Return);
    settle(100);
    EXPECT_EQ(shownTitle(), "Vandrel - KEYAN.plt");
    EXPECT_EQ(window->statusText(), "Load succesful");
    EXPECT_EQ(nameBox()->text(), "Keyan");
}

TEST_F(FindPilotsTest, TheLoadDialogStartsInTheGamesFolderWithItInItsSideBar) {
    trigger("Loadpilot1");  // cancelled
    // The folder where it is, the link resolved.
    const QString folder = QString::fromStdString(fixture::utf8(steam));
    ASSERT_EQ(dialogs.fileDialogFolders.size(), 1);
    EXPECT_EQ(dialogs.fileDialogFolders.front(), folder);
    EXPECT_EQ(dialogs.fileDialogSideBars.front(), QStringList({folder}));
}
