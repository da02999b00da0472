// The Pilots window on a home made by the test: Steam's and Wine's game folders, a copy that the
// VirtualStore shadows, a folder the player adds; a pilot chosen with the keyboard.
#include "Pilots.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include "fake_dialogs.h"
#include "pilot_fixture.h"
#include "pilot_layout.h"

namespace {

namespace fs = std::filesystem;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class PilotsWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        QSettings(QStringLiteral("vandrel"), QStringLiteral("vandrel")).remove("pilotFolders");
        steam = game(home() / ".local/share/Steam/steamapps/common/Star Wars X-Wing Alliance",
                     {{"KEYAN.plt", "Keyan"}, {"ACE.plt", "ace"}});
        wine = game(home() / ".wine/drive_c/Program Files (x86)/LucasArts/XWA",
                    {{"WINE.plt", "Tavi"}});
        // Windows' copy of the Wine pilot, as a game under Program Files run without
        // administrator rights keeps it.
        store = appData() / "VirtualStore" / wine.relative_path();
        pilot(store / "WINE.plt", "Tavi");
        env.home = fixture::utf8(home());
        env.localAppData = fixture::utf8(appData());
        env.programFilesX86 = fixture::utf8(home() / ".wine/drive_c/Program Files (x86)");
    }

    fs::path home() const { return dir.path() / "home"; }
    fs::path appData() const { return dir.path() / "AppData/Local"; }
    void pilot(const fs::path& file, const std::string& name) const {
        fs::create_directories(file.parent_path());
        fixture::Bytes bytes = fixture::zeroPilot();
        fixture::setName(bytes, name);
        bytes[pilot_layout::RankOffset] = 5;
        fixture::writeFile(file, bytes);
    }
    fs::path game(const fs::path& folder,
                  const std::vector<std::pair<std::string, std::string>>& pilots) const {
        fs::create_directories(folder);
        std::ofstream(folder / "XWingAlliance.exe") << "MZ";
        for (const auto& [file, name] : pilots) pilot(folder / file, name);
        return folder;
    }

    // The window, once its search has come to its end.
    std::unique_ptr<TfrmPilots> open() {
        auto window = std::make_unique<TfrmPilots>(env);
        window->show();
        finish(*window);
        return window;
    }
    static void finish(TfrmPilots& window) {
        QSignalSpy done(&window, &TfrmPilots::searchFinished);
        if (window.searching()) {
            EXPECT_TRUE(done.wait(10000));
        }
    }
    static QTableView* table(TfrmPilots& window) {
        return window.findChild<QTableView*>("tblPilots");
    }
    // Each row's cells but the time last written, joined.
    static QStringList rows(TfrmPilots& window) {
        QAbstractItemModel* model = table(window)->model();
        QStringList list;
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < PilotsModel::Written; ++c)
                cells << model->index(r, c).data().toString();
            list << cells.join(" | ");
        }
        return list;
    }

    fixture::TempDir dir;
    fs::path steam, wine, store;
    pilot_finder::Environment env;
    FakeDialogs dialogs;
};

TEST_F(PilotsWindow, ListsThePilotsFoundByWhereAndNameAndMarksTheShadowedCopy) {
    std::unique_ptr<TfrmPilots> window = open();
    EXPECT_EQ(window->windowTitle(), "Pilots");
    const QString rest =
        " | Captain | Target Drone | 1 [Prologue] Aeron's Lesson: Transport Operations | ";
#ifdef _WIN32
    // Steam needs no Proton there, and Windows has no ~ for the home folder.
    const QString inSteam = "Steam";
    const QString inWine = "Wine prefix " + QString::fromStdString(fixture::utf8(home() / ".wine"));
#else
    const QString inSteam = "Steam (Proton)";
    const QString inWine = "Wine prefix ~/.wine";
#endif
    EXPECT_EQ(rows(*window),
              QStringList({"ACE.plt | ace" + rest + inSteam, "KEYAN.plt | Keyan" + rest + inSteam,
                           "WINE.plt | Tavi" + rest + "VirtualStore",
                           "WINE.plt (not used by the game) | Tavi" + rest + inWine}));
    QAbstractItemModel* model = table(*window)->model();
    EXPECT_FALSE(model->index(0, PilotsModel::Written).data().toString().isEmpty());
    EXPECT_EQ(model->index(3, PilotsModel::Name).data(Qt::ToolTipRole).toString(),
              "The game reads and writes " +
                  QString::fromStdString(fixture::utf8(store / "WINE.plt")) + ", not this copy.");
    EXPECT_EQ(model->index(0, PilotsModel::File).data(Qt::ToolTipRole).toString(),
              QString::fromStdString(fixture::utf8(steam / "ACE.plt")));
    EXPECT_EQ(model->index(3, PilotsModel::File).data(Qt::AccessibleTextRole).toString(),
              "WINE.plt (not used by the game)");
    EXPECT_EQ(table(*window)->accessibleName(), "Pilots found");
    EXPECT_EQ(window->findChild<QLabel*>("lblPilotsStatus")->text(), "4 pilots found.");
    // The game folders, for the Load dialog's side bar.
    EXPECT_EQ(window->gameFolders(), QStringList({QString::fromStdString(fixture::utf8(steam)),
                                                  QString::fromStdString(fixture::utf8(wine))}));
}

TEST_F(PilotsWindow, APilotChosenWithTheKeyboardIsGivenByItsPath) {
    std::unique_ptr<TfrmPilots> window = open();
    QSignalSpy chosen(window.get(), &TfrmPilots::pilotChosen);
    QTableView* view = table(*window);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(),
              QString::fromStdString(fixture::utf8(steam / "KEYAN.plt")));
}

TEST_F(PilotsWindow, AFolderAddedIsSearchedKeptAndRemovable) {
    const fs::path reviews = dir.path() / "reviews";
    pilot(reviews / "SUBMITTED.plt", "Ren");
    std::unique_ptr<TfrmPilots> window = open();
    dialogs.nextFileNames.push_back(QString::fromStdString(fixture::utf8(reviews)));
    window->findChild<QPushButton*>("btnAddFolder")->click();
    finish(*window);
    const QString folder = QString::fromStdString(fixture::utf8(reviews));
    EXPECT_EQ(TfrmPilots::addedFolders(), QStringList{folder});
    EXPECT_TRUE(rows(*window).contains(
        "SUBMITTED.plt | Ren | Captain | Target Drone | 1 [Prologue] Aeron's Lesson: Transport "
        "Operations | Folder"))
        << rows(*window).join("\n").toStdString();

    // Kept for the next window, and removed from it.
    window = open();
    auto* list = window->findChild<QListWidget*>("lstPilotFolders");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), folder);
    EXPECT_EQ(rows(*window).size(), 5);
    list->setCurrentRow(0);
    window->findChild<QPushButton*>("btnRemoveFolder")->click();
    finish(*window);
    EXPECT_TRUE(TfrmPilots::addedFolders().isEmpty());
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(rows(*window).size(), 4);
}

// The Load dialog leads to the game folders from its side bar.
TEST_F(PilotsWindow, TheLoadDialogsSideBarHoldsTheGameFolders) {
    const QString folder = QString::fromStdString(fixture::utf8(steam));
    std::unique_ptr<QFileDialog> dialog =
        Dialogs::openFileDialog(nullptr, "Load pilot", {"Pilot files (*.plt *.PLT)"},
                                QString::fromStdString(fixture::utf8(home())), {folder, folder});
    EXPECT_EQ(dialog->sidebarUrls().count(QUrl::fromLocalFile(folder)), 1);
}

}  // namespace
