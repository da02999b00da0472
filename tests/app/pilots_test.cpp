// The Pilots window on a home made by the test: Steam's and Wine's game folders, a copy that the
// VirtualStore shadows, a folder the player adds; a pilot chosen with the keyboard.
#include "Pilots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#ifndef _WIN32
#include <unistd.h>
#endif
#include <fstream>
#include <thread>

#include "EditorWorld.h"
#include "fake_dialogs.h"
#include "pilot_fixture.h"
#include "pilot_layout.h"
#include "window_metrics.h"

namespace {

namespace fs = std::filesystem;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class PilotsWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        settings->remove("pilotFolders");
        // Paths as the system writes them, as the window shows them.
        steam =
            game(native(home() / ".local/share/Steam/steamapps/common/Star Wars X-Wing Alliance"),
                 {{"KEYAN.plt", "Keyan"}, {"ACE.plt", "ace"}});
        wine = game(native(home() / ".wine/drive_c/Program Files (x86)/LucasArts/XWA"),
                    {{"WINE.plt", "Tavi"}});
        // Windows' copy of the Wine pilot, as a game under Program Files run without
        // administrator rights keeps it.
        store = native(appData() / "VirtualStore" / wine.relative_path());
        pilot(store / "WINE.plt", "Tavi");
        env.home = fixture::utf8(home());
        env.localAppData = fixture::utf8(native(appData()));
        env.programFilesX86 = fixture::utf8(native(home() / ".wine/drive_c/Program Files (x86)"));
    }

    static fs::path native(fs::path path) { return path.make_preferred(); }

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
        auto window = std::make_unique<TfrmPilots>(env, settings, os_file::openForReading, dialogs);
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
    // The program's settings, where the folders added are kept.
    std::shared_ptr<QSettings> settings = EditorWorld::ofThisProcess().settings;
    FakeDialogs dialogs;
};

TEST_F(PilotsWindow, ListsThePilotsFoundByWhereAndNameAndMarksTheShadowedCopy) {
    std::unique_ptr<TfrmPilots> window = open();
    EXPECT_EQ(window->windowTitle(), "Pilots");
    const QString rest =
        " | Captain | Target Drone | None | 1 [Prologue] Aeron's Lesson: Transport "
        "Operations | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | ok | ";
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
}

// The window opens as wide as its columns with typical rows, with no scroll bar across, where
// the screen has room; it never opens wider than the screen.
TEST_F(PilotsWindow, OpensWideEnoughForItsColumnsAndNoWiderThanTheScreen) {
    std::unique_ptr<TfrmPilots> window = open();
    const int screen = window->screen()->availableGeometry().width();
    // Never below what its layout needs, on a screen narrower than that.
    EXPECT_EQ(window->width(), std::max(window->minimumSizeHint().width(),
                                        std::min(window->sizeHint().width(), screen)));
    // The headless screen is narrower than a desktop's: the width the window asks for, given
    // as a desktop gives it.
    window->resize(window->sizeHint());
    QCoreApplication::processEvents();
    ASSERT_EQ(window->width(), window->sizeHint().width());
    EXPECT_FALSE(table(*window)->horizontalScrollBar()->isVisible());
}

// Beside a main window in the middle of a desktop's screen, in the room on its right: the
// file, the pilot and where it is come first and read whole; the medal and the mission are cut
// first.
TEST_F(PilotsWindow, BesideTheMainWindowTheFilePilotAndWhereReadWhole) {
    struct Screen {
        const char* what;
        QRect screen;
        QRect main;  // the main window as this platform's font draws it, centred
    };
    const Screen screens[] = {{"1920 x 1080", {0, 0, 1920, 1080}, {712, 387, 496, 306}},
                              {"1280 x 800", {0, 0, 1280, 800}, {392, 247, 496, 306}}};
    // A pilot with the longest medal.
    fixture::Bytes decorated = fixture::zeroPilot();
    fixture::setName(decorated, "Decorated");
    decorated[pilot_layout::MedalOffset] = 6;
    fixture::writeFile(steam / "DECORATED.plt", decorated);
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.what);
        std::unique_ptr<TfrmPilots> window = open();
        const int room =
            std::max(s.main.left() - s.screen.left(), s.screen.right() - s.main.right());
        if (window->minimumSizeHint().width() > room) {
            // Windows' interface font draws the table's least wider than the room beside a
            // 1280 x 800 screen's main window: the window opens over it there, as it must.
            continue;
        }
        const QRect place =
            window_metrics::beside(s.main, window->sizeHint(), s.screen, window->minimumSizeHint(),
                                   window_metrics::Cut::ToTheRoomBeside);
        EXPECT_FALSE(place.intersects(s.main));
        EXPECT_EQ(place.left(), s.main.right() + 1);
        window->resize(place.size());
        QCoreApplication::processEvents();
        QTableView* view = table(*window);
        QHeaderView* header = view->horizontalHeader();
        EXPECT_EQ(header->logicalIndex(0), PilotsModel::File);
        EXPECT_EQ(header->logicalIndex(1), PilotsModel::Name);
        EXPECT_EQ(header->logicalIndex(2), PilotsModel::Where);
        // The room a cell's text has: its section less the margins the view draws it within.
        const int margins =
            2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        auto whole = [&](int column) {
            for (int r = 0; r < view->model()->rowCount(); ++r) {
                const QString text = view->model()->index(r, column).data().toString();
                if (view->fontMetrics().horizontalAdvance(text) + margins >
                    header->sectionSize(column))
                    return false;
            }
            return true;
        };
        for (const int c : {PilotsModel::File, PilotsModel::Name, PilotsModel::Where})
            EXPECT_TRUE(whole(c)) << c;
        for (const int c : {PilotsModel::Medal, PilotsModel::Mission}) EXPECT_FALSE(whole(c)) << c;
    }
}

TEST_F(PilotsWindow, APilotChosenWithTheKeyboardIsGivenByItsPath) {
    std::unique_ptr<TfrmPilots> window = open();
    std::vector<std::string> chosen;
    QObject::connect(window.get(), &TfrmPilots::pilotChosen,
                     [&chosen](const std::string& path) { chosen.push_back(path); });
    QTableView* view = table(*window);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(chosen, std::vector<std::string>{fixture::utf8(steam / "KEYAN.plt")});
}

TEST_F(PilotsWindow, AFolderAddedIsSearchedKeptAndRemovable) {
    const fs::path reviews = dir.path() / "reviews";
    pilot(reviews / "SUBMITTED.plt", "Ren");
    std::unique_ptr<TfrmPilots> window = open();
    dialogs.nextFileNames.push_back(QString::fromStdString(fixture::utf8(reviews)));
    window->findChild<QPushButton*>("btnAddFolder")->click();
    finish(*window);
    const QString folder = QString::fromStdString(fixture::utf8(reviews));
    EXPECT_EQ(window->addedFolders(), QStringList{folder});
    EXPECT_TRUE(rows(*window).contains(
        "SUBMITTED.plt | Ren | Captain | Target Drone | None | 1 [Prologue] Aeron's Lesson: "
        "Transport Operations | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | ok | Folder " +
        folder))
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
    EXPECT_TRUE(window->addedFolders().isEmpty());
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(rows(*window).size(), 4);
}

// A squadron's reviewer adds the folder of pilots submitted: one was altered by hand, and sorted
// by its Check it comes first, its problems in the tooltip; the rows are copied and exported.
TEST_F(PilotsWindow, AReviewersFolderIsSortedByCheckCopiedAndExported) {
    const fs::path reviews = native(dir.path() / "reviews");
    fixture::GamePilot genuine;
    genuine.name = "Ren, \"Ace\"";  // a comma and quotes, for the CSV's quoting
    genuine.flights = fixture::flown(1, 3);
    genuine.tourOfDuty = {{{1, 12}}, {{1, 3}}};
    genuine.azzameen.kills = {{3, 20}};
    genuine.simulator.assists = {{5, 2}};
    fs::create_directories(reviews);
    fixture::writeFile(reviews / "GENUINE.plt", fixture::gamePilot(genuine));
    fixture::Bytes altered = fixture::gamePilot(genuine);
    fixture::setName(altered, "Altered");
    altered[pilot_layout::RankOffset] = 12;
    altered[pilot_layout::RatingOffset] = 40;
    fixture::writeFile(reviews / "ALTERED.plt", altered);
    settings->setValue("pilotFolders", QStringList{QString::fromStdString(fixture::utf8(reviews))});

    std::unique_ptr<TfrmPilots> window = open();
    QTableView* view = table(*window);
    view->sortByColumn(PilotsModel::Check, Qt::DescendingOrder);
    QAbstractItemModel* model = view->model();
    const auto cell = [&](int row, int column, int role = Qt::DisplayRole) {
        return model->index(row, column).data(role).toString();
    };
    ASSERT_EQ(cell(0, PilotsModel::Name), "Altered");
    EXPECT_EQ(cell(0, PilotsModel::Check), "2 problems");
    EXPECT_EQ(cell(0, PilotsModel::Rank), "Unknown (12)");
    EXPECT_EQ(cell(0, PilotsModel::Check, Qt::ToolTipRole).split('\n').size(), 2);
    EXPECT_EQ(cell(1, PilotsModel::Check), "ok");
    EXPECT_EQ(cell(1, PilotsModel::Passed), "3");
    EXPECT_EQ(model->index(1, PilotsModel::TotalScore).data(Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));

    // Ctrl+C: the selected rows, tab-separated, each file by its whole path.
    view->setFocus();
    view->clearSelection();
    view->selectionModel()->select(model->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->selectionModel()->select(model->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const QStringList copied = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), 2);
    EXPECT_TRUE(copied[0].startsWith(
        QString::fromStdString(fixture::utf8(reviews / "ALTERED.plt")) + "\tAltered\t"))
        << copied[0].toStdString();
    EXPECT_EQ(copied[1].split('\t').size(), PilotsModel::Columns);

    // Export: a header, then every row in the order shown, quoted where a cell needs it.
    const fs::path csv = dir.path() / "review.csv";
    dialogs.nextFileNames.push_back(QString::fromStdString(fixture::utf8(csv)));
    window->findChild<QPushButton*>("btnExport")->click();
    fixture::Bytes written = fixture::readFile(csv);
    const std::string text(written.begin(), written.end());
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    ASSERT_EQ(lines.size(), 1u + model->rowCount());
    EXPECT_EQ(lines[0],
              "File,Pilot,Rank,Rating,Medal,Current mission,Total score,Tour of Duty score,"
              "Missions passed,Tour of Duty kills,Tour of Duty assists,Azzameen kills,"
              "Azzameen assists,Combat simulator kills,Combat simulator assists,Check,Where,"
              "Last written");
    EXPECT_EQ(lines[1].rfind(fixture::utf8(reviews / "ALTERED.plt") + ",Altered,Unknown (12),", 0),
              0u)
        << lines[1];
    EXPECT_NE(lines[2].find(",\"Ren, \"\"Ace\"\"\",Recruit,"), std::string::npos) << lines[2];
    // Each place's kills and assists.
    EXPECT_NE(lines[2].find(",3,12,3,20,0,0,2,ok,Folder " + fixture::utf8(reviews) + ","),
              std::string::npos)
        << lines[2];

    // Exported again there: asked first, and the safe answer keeps the file.
    dialogs.nextFileNames.push_back(QString::fromStdString(fixture::utf8(csv)));
    view->sortByColumn(PilotsModel::Check, Qt::AscendingOrder);
    window->findChild<QPushButton*>("btnExport")->click();
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(fixture::readFile(csv), written);
}

// Many pilots in one folder: the bar shows how far the reading is while the rows come in.
// A pilot rewritten in place with its time last written set back, as a copy tool that keeps
// times leaves it, and one replaced by a copy that kept its times: a copy of the rows gives each
// as its file now holds it.
TEST_F(PilotsWindow, ARowFollowsARewriteThatKeptTheTimeLastWritten) {
    std::unique_ptr<TfrmPilots> window = open();
    QTableView* view = table(*window);
    const auto copied = [&] {
        view->setFocus();
        view->selectAll();
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        return QGuiApplication::clipboard()->text();
    };
    ASSERT_TRUE(copied().contains("\tKeyan\t"));
    const fs::path keyan = steam / "KEYAN.plt", ace = steam / "ACE.plt";
    const auto keyanWritten = fs::last_write_time(keyan), aceWritten = fs::last_write_time(ace);
    // The system's change time ticks in steps of a few ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pilot(keyan, "Wedge");
    fs::last_write_time(keyan, keyanWritten);
    pilot(dir.path() / "ACE.copy", "Biggs");
    fs::last_write_time(dir.path() / "ACE.copy", aceWritten);
    fs::rename(dir.path() / "ACE.copy", ace);
    const QString now = copied();
    EXPECT_TRUE(now.contains("\tWedge\t")) << now.toStdString();
    EXPECT_TRUE(now.contains("\tBiggs\t")) << now.toStdString();
    EXPECT_FALSE(now.contains("\tKeyan\t"));
    EXPECT_FALSE(now.contains("\tace\t"));
}

TEST_F(PilotsWindow, AFolderOfManyPilotsShowsHowFarItIsRead) {
    const fs::path many = native(dir.path() / "many");
    fs::create_directories(many);
    fixture::GamePilot base;
    base.flights = fixture::flown(1, 5);
    const fixture::Bytes bytes = fixture::gamePilot(base);
    for (int i = 0; i < 200; ++i)
        fixture::writeFile(many / ("P" + std::to_string(i) + ".plt"), bytes);
    settings->setValue("pilotFolders", QStringList{QString::fromStdString(fixture::utf8(many))});

    auto window = std::make_unique<TfrmPilots>(env, settings, os_file::openForReading, dialogs);
    auto* bar = window->findChild<QProgressBar*>("prgReading");
    ASSERT_NE(bar, nullptr);
    int shown = 0, largest = 0;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        if (bar->isVisibleTo(window.get())) ++shown;
        largest = std::max(largest, value);
    });
    window->show();
    finish(*window);
    QApplication::processEvents();
    EXPECT_GT(shown, 0);
    EXPECT_EQ(largest, 200);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(table(*window)->model()->rowCount(), 204);
    EXPECT_EQ(window->findChild<QLabel*>("lblPilotsStatus")->text(), "204 pilots found.");
}

#ifndef _WIN32
// A pilot file there that cannot be read is counted in the status and named in its tooltip,
// with the system's reason, apart from the places that could not be read.
TEST_F(PilotsWindow, APilotFileThatCannotBeReadIsCountedAndNamed) {
    const fs::path locked = steam / "LOCKED.plt";
    pilot(locked, "Locked");
    fs::permissions(locked, fs::perms::none);
    // Root reads any file: the search runs as nobody then.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(seteuid(65534), 0);
    }
    std::unique_ptr<TfrmPilots> window = open();
    if (root) {
        ASSERT_EQ(seteuid(0), 0);
    }
    auto* status = window->findChild<QLabel*>("lblPilotsStatus");
    EXPECT_EQ(status->text(), "4 pilots found. 1 pilot file could not be read.");
    EXPECT_TRUE(status->toolTip().startsWith("Pilot files that could not be read:\n" +
                                             QString::fromStdString(fixture::utf8(locked)) +
                                             ": Permission denied\n\nSearched:\n"))
        << status->toolTip().toStdString();
}
#endif

// The Load dialog leads to the game folders from its side bar, each read as how it was found
// (the folders are all named as the game is), its path in its tooltip.
TEST_F(PilotsWindow, TheLoadDialogsSideBarHoldsTheGameFoldersEachByItsName) {
    const QString inSteam = QString::fromStdString(fixture::utf8(steam));
    const QString inWine = QString::fromStdString(fixture::utf8(wine));
    std::unique_ptr<QFileDialog> dialog =
        Dialogs::openFileDialog(nullptr, "Load pilot", {"Pilot files (*.plt *.PLT)"},
                                QString::fromStdString(fixture::utf8(home())),
                                {{inSteam, "Steam"}, {inSteam, "Steam"}, {inWine, "Wine ~/.wine"}});
    EXPECT_EQ(dialog->sidebarUrls().count(QUrl::fromLocalFile(inSteam)), 1);
    auto* sideBar = dialog->findChild<QListView*>("sidebar");
    ASSERT_NE(sideBar, nullptr);
    QStringList named;
    for (int row = 0; row < sideBar->model()->rowCount(); ++row) {
        const QModelIndex entry = sideBar->model()->index(row, 0);
        const QVariant name = entry.data(Qt::AccessibleTextRole);
        if (!name.isValid()) {
            // Qt's own places keep Qt's names and look.
            EXPECT_EQ(sideBar->itemDelegateForIndex(entry), sideBar->itemDelegate());
            continue;
        }
        named << name.toString() + " = " + entry.data(Qt::ToolTipRole).toString();
        // Drawn with that name: Qt sets the entry's text again from the folder's name.
        EXPECT_NE(sideBar->itemDelegateForIndex(entry), sideBar->itemDelegate());
    }
    EXPECT_EQ(named, QStringList({"Steam = " + QDir::toNativeSeparators(inSteam),
                                  "Wine ~/.wine = " + QDir::toNativeSeparators(inWine)}));
}

}  // namespace
