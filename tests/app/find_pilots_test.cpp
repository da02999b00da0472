// The main window finds the pilots where the game keeps them in the home the program runs in:
// File > Find Pilots... lists them and loads the one chosen with the keyboard; the Load dialog
// starts in the game's folder, which its side bar names. Nothing tells the window where to look:
// it looks where this process's home says, as the program a player runs does.
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <chrono>
#include <fstream>

#include "Pilots.h"
#include "main_window_fixture.h"
#include "pilot_layout.h"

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
        // Written long ago, so that any write the test makes is one more recent.
        fs::last_write_time(steam / "KEYAN.plt",
                            fs::last_write_time(steam / "KEYAN.plt") - std::chrono::hours(1));
        MainWindowTest::SetUp();
    }
    // The home is the whole run's: the next test finds no game in it.
    void TearDown() override {
        // Skipped: no window, no home laid out.
        if (home.empty()) return;
        MainWindowTest::TearDown();
        fs::remove_all(home / ".steam");
        fs::remove_all(home / ".local/share/Steam");
        fs::remove_all(home / ".wine");
    }
    fs::path home;
    fs::path steam;

    // File > Find Pilots..., once its search has come to its end.
    TfrmPilots* findPilots() {
        trigger("Findpilots1");
        auto* pilots = window->findChild<TfrmPilots*>();
        EXPECT_NE(pilots, nullptr);
        if (!pilots) return nullptr;
        QSignalSpy done(pilots, &TfrmPilots::searchFinished);
        if (pilots->searching()) {
            EXPECT_TRUE(done.wait(10000));
        }
        return pilots;
    }
    // The row whose pilot is named `name`, made current.
    static QTableView* choose(TfrmPilots* pilots, const QString& name) {
        auto* table = pilots->findChild<QTableView*>("tblPilots");
        const QAbstractItemModel* rows = table->model();
        for (int r = 0; r < rows->rowCount(); ++r) {
            if (rows->index(r, PilotsModel::Name).data().toString() == name)
                table->setCurrentIndex(rows->index(r, 0));
        }
        QApplication::setActiveWindow(pilots);
        table->setFocus();
        return table;
    }
    static QString cell(TfrmPilots* pilots, const QString& name, int column) {
        return choose(pilots, name)->currentIndex().siblingAtColumn(column).data().toString();
    }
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
    EXPECT_EQ(dialogs.fileDialogSideBarNames.front(), QStringList({"Steam"}));
}

#ifndef _WIN32
// A game folder whose name the system keeps in bytes that are not UTF-8 (made under another
// character set), with the pilot Tavi in it.
fs::path layOutAGameFolderNamedInBytes(const fs::path& home) {
    const fs::path game = home / ".wine/drive_c/Games" / fs::path("\xE9quipe");
    fs::create_directories(game);
    std::ofstream(game / "XWingAlliance.exe") << "MZ";
    fixture::Bytes tavi = fixture::zeroPilot();
    fixture::setName(tavi, "Tavi");
    fixture::writeFile(game / "TAVI.plt", tavi);
    return game;
}

// The pilot in such a folder is listed, loaded from the list, and copied by its true name.
TEST_F(FindPilotsTest, APilotInAFolderNamedInBytesThatAreNotTextLoads) {
    const fs::path game = layOutAGameFolderNamedInBytes(home);

    TfrmPilots* pilots = findPilots();
    ASSERT_NE(pilots, nullptr);
    QTableView* table = choose(pilots, "Tavi");
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(
        QString::fromStdString(fixture::utf8(home)) +
        "/.wine/drive_c/Games/\\xE9quipe/TAVI.plt\tTavi\t"))
        << QGuiApplication::clipboard()->text().toStdString();
    QTest::keyClick(table, Qt::Key_Return);
    settle(100);
    EXPECT_EQ(shownTitle(), "Vandrel - TAVI.plt");
    EXPECT_EQ(window->statusText(), "Load succesful");
    EXPECT_EQ(nameBox()->text(), "Tavi");
    EXPECT_EQ(doc().PilotFile().path(), fixture::utf8(game / "TAVI.plt"));
}

// Loaded, the pilot in such a folder is watched as any other: another program's write shows;
// and it opens again from the recent list, in this run and in the next.
TEST_F(FindPilotsTest, APilotInAFolderNamedInBytesIsWatchedAndOpensAgainFromTheRecentList) {
    const fs::path tavi = layOutAGameFolderNamedInBytes(home) / "TAVI.plt";
    TfrmPilots* pilots = findPilots();
    ASSERT_NE(pilots, nullptr);
    QTest::keyClick(choose(pilots, "Tavi"), Qt::Key_Return);
    settle(100);
    ASSERT_EQ(window->statusText(), "Load succesful");

    fixture::Bytes written = fixture::readFile(tavi);
    written[pilot_layout::RankOffset] = 5;
    fixture::writeFile(tavi, written);
    const QString reported = "TAVI.plt changed on disk; reloaded";
    for (int i = 0; i < 50 && window->statusText() != reported; ++i) settle(100);
    EXPECT_EQ(window->statusText(), reported);
    EXPECT_EQ(rankList()->currentIndex(), 5);

    QTest::keyClick(choose(pilots, "Keyan"), Qt::Key_Return);
    settle(100);
    ASSERT_EQ(shownTitle(), "Vandrel - KEYAN.plt");
    for (const bool nextRun : {false, true}) {
        SCOPED_TRACE(nextRun ? "the next run" : "this run");
        if (nextRun) {
            window.reset();
            world.settings = EditorWorld::ofThisProcess().settings;
            openWindow();
        }
        auto* menu = window->findChild<QMenu*>("Openrecent1");
        emit menu->aboutToShow();
        QAction* item = window->findChild<QAction*>(nextRun ? "recent1" : "recent2");
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->text().endsWith("TAVI.plt"));
        item->trigger();
        settle(100);
        EXPECT_EQ(dialogs.messages, QStringList());
        EXPECT_EQ(shownTitle(), "Vandrel - TAVI.plt");
        EXPECT_EQ(doc().PilotFile().path(), fixture::utf8(tavi));
        EXPECT_EQ(rankList()->currentIndex(), 5);
    }
}
#endif

// A row shows what its file holds: after a save in the editor, and after another program
// wrote it, the copy gives the file's values, a name that a spreadsheet would run guarded.
TEST_F(FindPilotsTest, ARowFollowsItsFileAfterASaveAndAnotherProgramsWrite) {
    TfrmPilots* pilots = findPilots();
    ASSERT_NE(pilots, nullptr);
    ASSERT_EQ(cell(pilots, "Keyan", PilotsModel::Rank), "Recruit");
    QTest::keyClick(choose(pilots, "Keyan"), Qt::Key_Return);
    settle(100);
    ASSERT_EQ(window->statusText(), "Load succesful");
    rankList()->setCurrentIndex(5);
    save();
    settle(100);
    ASSERT_EQ(window->statusText(), "Save succesful");
    EXPECT_EQ(cell(pilots, "Keyan", PilotsModel::Rank), "Captain");

    // Another program renames the pilot and makes it a General while the window is hidden.
    pilots->hide();
    fixture::Bytes written = fixture::readFile(steam / "KEYAN.plt");
    fixture::setName(written, "=1+1");
    written[pilot_layout::RankOffset] = 8;
    fixture::writeFile(steam / "KEYAN.plt", written);
    fs::last_write_time(steam / "KEYAN.plt",
                        fs::last_write_time(steam / "KEYAN.plt") + std::chrono::seconds(2));
    trigger("Findpilots1");
    EXPECT_EQ(cell(pilots, "=1+1", PilotsModel::Rank), "General");
    QTest::keyClick(choose(pilots, "=1+1"), Qt::Key_C, Qt::ControlModifier);
    const QStringList copied = QGuiApplication::clipboard()->text().split('\t');
    ASSERT_GT(copied.size(), PilotsModel::Rank);
    EXPECT_EQ(copied[PilotsModel::Name], "'=1+1");
    EXPECT_EQ(copied[PilotsModel::Rank], "General");

    // Gone: the row says that it is not current.
    fs::remove(steam / "KEYAN.plt");
    QTest::keyClick(choose(pilots, "=1+1"), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(cell(pilots, "=1+1", PilotsModel::Check), "not current: could not be read again");
}
