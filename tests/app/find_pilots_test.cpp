// The main window finds the pilots where the game keeps them: File > Find Pilots... lists them
// and loads the one chosen with the keyboard; the Load dialog starts in the game's folder, which
// its side bar names.
#include <QSignalSpy>
#include <QTableView>
#include <fstream>

#include "Pilots.h"
#include "main_window_fixture.h"

namespace fs = std::filesystem;

class FindPilotsTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // As the system writes paths, as the dialog is given them.
        steam = dir.path() / "home/.local/share/Steam/steamapps/common/Star Wars X-Wing Alliance";
        steam.make_preferred();
        fs::create_directories(steam);
        std::ofstream(steam / "XWingAlliance.exe") << "MZ";
        fixture::Bytes keyan = fixture::zeroPilot();
        fixture::setName(keyan, "Keyan");
        fixture::writeFile(steam / "KEYAN.plt", keyan);
        pilot_finder::Environment env;
        env.home = fixture::utf8(dir.path() / "home");
        window->setFinderEnvironment(env);
    }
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
    const QString folder = QString::fromStdString(fixture::utf8(steam));
    ASSERT_EQ(dialogs.fileDialogFolders.size(), 1);
    EXPECT_EQ(dialogs.fileDialogFolders.front(), folder);
    EXPECT_EQ(dialogs.fileDialogSideBars.front(), QStringList({folder}));
}
