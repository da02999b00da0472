// The finder over a player's home (five Steam libraries, three Wine prefixes, 50 pilots), against
// the same home with 50,000 unrelated folders in it, side by side in the same run: the finder
// never walks the home, so the ratio stays near 1 (the target is at most 1.2). A Steam list of
// 150,000 libraries against one of 15,000: the cost in proportion to the list (at most 12 times).
// The game folders the Load dialog offers, in a home with a game folder of 1,000 pilots, against
// an empty home (at most 1.1 times). Then the first pilot shown in the Pilots window, from the
// window's making, against one ordinary load of a pilot in the main window (the target: no
// longer).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QSettings>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "EditorWorld.h"
#include "File_Edit.h"
#include "Pilots.h"
#include "PilotsModel.h"
#include "pilot_finder.h"
#include "pilot_layout.h"

namespace fs = std::filesystem;

namespace {

fs::path root;
std::map<std::string, pilot_finder::Environment> homes;
fs::path manyGames;
int pilotCount = 0;

void check(bool ok) {
    if (!ok) std::abort();
}

void text(const fs::path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

void game(const fs::path& folder, int pilots) {
    text(folder / "XWingAlliance.exe", "MZ");
    std::vector<char> bytes(pilot_layout::PilotFileSize, 0);
    for (int i = 0; i < pilots; ++i) {
        const std::string name = "PILOT" + std::to_string(pilotCount++);
        std::copy(name.begin(), name.end(), bytes.begin());
        const fs::path file = folder / (name + ".plt");
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
    }
    // And what else a game folder holds.
    for (const char* sub : {"FLIGHTMODELS", "MISSIONS", "RESDATA", "MUSIC", "WAVE"}) {
        fs::create_directories(folder / sub);
    }
}

// A prefix as Wine makes it, the game a level or two below a program folder, or not there.
void prefix(const fs::path& at, const std::string& gameFolder, int pilots) {
    const fs::path c = at / "drive_c";
    for (const char* p :
         {"Program Files/Common Files/System", "Program Files/Internet Explorer",
          "Program Files/Windows Media Player", "Program Files/Windows NT/Accessories",
          "Program Files (x86)/Common Files/System", "Program Files (x86)/Internet Explorer",
          "windows/system32", "users/player/Documents", "ProgramData"}) {
        fs::create_directories(c / p);
    }
    if (!gameFolder.empty()) game(c / gameFolder, pilots);
}

// A Steam library with other games in it, and Proton prefixes of its own.
void library(const fs::path& at, int pilots, int id) {
    for (int g = 0; g < 20; ++g)
        fs::create_directories(at / "steamapps/common" / ("Game " + std::to_string(g)));
    for (int p = 0; p < 5; ++p)
        prefix(at / "steamapps/compatdata" / std::to_string(id * 10 + p) / "pfx", "", 0);
    if (pilots > 0) {
        text(at / "steamapps/appmanifest_361670.acf",
             "\"AppState\"\n{\n\t\"appid\"\t\t\"361670\"\n\t\"installdir\"\t\t\"Star Wars X-Wing "
             "Alliance\"\n}\n");
        game(at / "steamapps/common/Star Wars X-Wing Alliance", pilots);
    }
}

// `count` folders in a tree two levels deep under `at`: 199 in each of its first-level folders.
int clutter(const fs::path& at, int count) {
    int made = 0;
    for (int top = 0; made < count; ++top) {
        const fs::path parent = at / ("c" + std::to_string(top));
        fs::create_directories(parent);
        ++made;
        for (int i = 0; i < 199 && made < count; ++i, ++made)
            fs::create_directory(parent / ("d" + std::to_string(i)));
    }
    return made;
}

pilot_finder::Environment makeHome(const std::string& name, bool cluttered) {
    const fs::path home = root / name / "home";
    const fs::path steam = home / ".local/share/Steam";
    std::vector<fs::path> libraries = {
        steam, home / "SteamLibrary", root / name / "disk1/SteamLibrary",
        root / name / "disk2/SteamLibrary", root / name / "sdcard/SteamLibrary"};
    std::string vdf = "\"libraryfolders\"\n{\n";
    for (std::size_t i = 0; i < libraries.size(); ++i) {
        vdf += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" + libraries[i].string() +
               "\"\n\t\t\"label\"\t\t\"\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"1\"\n\t\t}"
               "\n\t}\n";
        library(libraries[i], i == 1 || i == 3 ? 10 : 0, static_cast<int>(i));
    }
    text(steam / "steamapps/libraryfolders.vdf", vdf + "}\n");
    fs::create_directories(home / ".steam");
    fs::create_directory_symlink(steam, home / ".steam/steam");
    fs::create_directory_symlink(steam, home / ".steam/root");

    prefix(home / ".wine", "Program Files (x86)/LucasArts/X-Wing Alliance", 10);
    prefix(home / ".local/share/wineprefixes/gog", "GOG Games/Star Wars - X-Wing Alliance", 15);
    prefix(home / ".local/share/wineprefixes/other", "Program Files/XWA", 5);

    if (cluttered) {
        int made = clutter(home / "Documents", 40000);
        made += clutter(home / ".cache", 9000);
        made += clutter(home / ".wine/drive_c/users/player/AppData", 1000);
        check(made == 50000);
    }
    pilot_finder::Environment env;
    env.home = home.string();
    return env;
}

// A home whose Steam list names `libraries` libraries, none of them there (disks not mounted).
pilot_finder::Environment longListHome(const std::string& name, int libraries) {
    const fs::path home = root / name / "home";
    std::string vdf = "\"libraryfolders\"\n{\n";
    for (int i = 0; i < libraries; ++i) {
        vdf += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" +
               (root / name / "absent" / std::to_string(i)).string() + "\"\n\t}\n";
    }
    text(home / ".local/share/Steam/steamapps/libraryfolders.vdf", vdf + "}\n");
    pilot_finder::Environment env;
    env.home = home.string();
    return env;
}

// A home with Steam's game folder holding `pilots` pilots, or with nothing in it.
pilot_finder::Environment loadHome(const std::string& name, int pilots) {
    const fs::path home = root / name / "home";
    fs::create_directories(home);
    if (pilots > 0) {
        const fs::path steam = home / ".local/share/Steam";
        text(steam / "steamapps/libraryfolders.vdf",
             "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + steam.string() +
                 "\"\n\t}\n}\n");
        text(steam / "steamapps/appmanifest_361670.acf",
             "\"AppState\"\n{\n\t\"installdir\"\t\t\"Star Wars X-Wing Alliance\"\n}\n");
        const fs::path folder = steam / "steamapps/common/Star Wars X-Wing Alliance";
        game(folder, 0);
        // Of the right size, holes only: what is measured opens none of them.
        for (int i = 0; i < pilots; ++i) {
            const fs::path file = folder / ("PILOT" + std::to_string(i) + ".plt");
            std::ofstream{file};
            fs::resize_file(file, pilot_layout::PilotFileSize);
        }
    }
    pilot_finder::Environment env;
    env.home = home.string();
    return env;
}

std::size_t pilotsFound(const pilot_finder::Environment& env) {
    std::size_t pilots = 0;
    for (const auto& folder : pilot_finder::find(env).folders) pilots += folder.pilots.size();
    return pilots;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each round finds in the one home, then in the other, so that whatever else the machine does
// meanwhile weighs on both alike; the medians are compared.
void Find_SideBySide(benchmark::State& state) {
    std::vector<double> bare, cluttered;
    for (auto _ : state) {
        for (auto [name, times] : {std::pair{"bare", &bare}, std::pair{"cluttered", &cluttered}}) {
            const auto start = std::chrono::steady_clock::now();
            check(pilotsFound(homes.at(name)) == 50);
            times->push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    }
    state.counters["bare_us"] = median(bare);
    state.counters["cluttered_us"] = median(cluttered);
    state.counters["ratio"] = median(cluttered) / median(bare);
}

BENCHMARK(Find_SideBySide)->Unit(benchmark::kMillisecond);

double timed(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

// Each round finds with the short list, then with the long one.
void LongList_SideBySide(benchmark::State& state) {
    std::vector<double> shortList, longList;
    for (auto _ : state) {
        shortList.push_back(
            timed([] { check(pilot_finder::find(homes.at("list15k")).searched.size() > 15000); }));
        longList.push_back(timed(
            [] { check(pilot_finder::find(homes.at("list150k")).searched.size() > 150000); }));
    }
    state.counters["list15k_us"] = median(shortList);
    state.counters["list150k_us"] = median(longList);
    state.counters["list_ratio"] = median(longList) / median(shortList);
}

BENCHMARK(LongList_SideBySide)->Unit(benchmark::kMillisecond)->Iterations(7);

// Each round asks for the Load dialog's game folders in the empty home, then in the home with
// the game folder of 1,000 pilots.
void LoadFolders_SideBySide(benchmark::State& state) {
    std::vector<double> empty, game;
    for (auto _ : state) {
        empty.push_back(
            timed([] { check(pilot_finder::findGameFolders(homes.at("empty")).folders.empty()); }));
        game.push_back(timed([] {
            check(pilot_finder::findGameFolders(homes.at("load1000")).folders.size() == 1);
        }));
    }
    state.counters["empty_us"] = median(empty);
    state.counters["load1000_us"] = median(game);
    state.counters["load_ratio"] = median(game) / median(empty);
}

BENCHMARK(LoadFolders_SideBySide)->Unit(benchmark::kMicrosecond);

// What the Load dialog waited for before it asked for the game folders alone: every pilot read.
void LoadFolders_EveryPilotRead(benchmark::State& state) {
    std::vector<double> times;
    for (auto _ : state) {
        times.push_back(timed([] { check(pilotsFound(homes.at("load1000")) == 1000); }));
    }
    state.counters["allread_us"] = median(times);
}

BENCHMARK(LoadFolders_EveryPilotRead)->Unit(benchmark::kMillisecond);

// File > Load as the player opens it, up to its dialog shown: the game folders looked for, the
// dialog made in the folder it opens in, shown and its events run; then cancelled. Each round
// opens it in a main window over the empty home, then in one over the home with the game.
void LoadDialog_SideBySide(benchmark::State& state) {
    struct OpenedOnly final : Dialogs {
        int exec(QDialog&) override { return 0; }
        QString openFileName(QWidget* parent, const QString& title, const QStringList& filters,
                             const QString& folder, const QList<Place>& sideBar) override {
            std::unique_ptr<QFileDialog> dialog =
                openFileDialog(parent, title, filters, folder, sideBar);
            dialog->show();
            QCoreApplication::processEvents();
            shownIn = dialog->directory().absolutePath();
            return {};
        }
        QString shownIn;
    };
    const auto dialogs = std::make_shared<OpenedOnly>();
    EditorWorld emptyWorld = EditorWorld::ofThisProcess();
    emptyWorld.finder = homes.at("empty");
    emptyWorld.dialogs = dialogs;
    EditorWorld gameWorld = EditorWorld::ofThisProcess();
    gameWorld.finder = homes.at("load1000");
    gameWorld.dialogs = dialogs;
    TMainForm empty(emptyWorld), game(gameWorld);
    std::vector<double> inEmpty, inGame;
    auto open = [](TMainForm& window) {
        return timed([&] { window.findChild<QAction*>("Loadpilot1")->trigger(); });
    };
    bool emptyFirst = true;
    for (auto _ : state) {
        // Each first every other round, so that what one leaves for the next weighs on both.
        if (emptyFirst) inEmpty.push_back(open(empty));
        inGame.push_back(open(game));
        check(dialogs->shownIn.endsWith("Star Wars X-Wing Alliance"));
        if (!emptyFirst) inEmpty.push_back(open(empty));
        emptyFirst = !emptyFirst;
    }
    state.counters["dialog_empty_us"] = median(inEmpty);
    state.counters["dialog_game_us"] = median(inGame);
    state.counters["dialog_ratio"] = median(inGame) / median(inEmpty);
}

BENCHMARK(LoadDialog_SideBySide)->Unit(benchmark::kMillisecond);

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

// Each round makes the Pilots window over the home without clutter and waits for its first row,
// then loads a pilot in the main window (two pilots in turn, so that each load is of a pilot not
// shown) until its status says so.
void FirstResult_SideBySide(benchmark::State& state) {
    std::vector<std::string> pilots;
    for (const auto& folder : pilot_finder::find(homes.at("bare")).folders) {
        for (const auto& pilot : folder.pilots) pilots.push_back(pilot.path);
    }
    check(pilots.size() >= 2);
    // The About window that the main window opens with would wait for the player.
    struct NoWindows final : Dialogs {
        int exec(QDialog&) override { return 0; }
    };
    EditorWorld world = EditorWorld::ofThisProcess();
    world.finder = homes.at("bare");
    world.dialogs = std::make_shared<NoWindows>();
    TMainForm window(world);
    std::vector<double> first, load;
    std::size_t round = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            TfrmPilots found(world.finder, world.settings, os_file::openForReading, *world.dialogs);
            const QAbstractItemModel* rows = found.findChild<QTableView*>("tblPilots")->model();
            while (rows->rowCount() == 0) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
            first.push_back(since(start));
        }
        start = std::chrono::steady_clock::now();
        window.openFile(pilots[round++ % 2]);
        QCoreApplication::processEvents();
        check(window.statusText() == QStringLiteral("Load succesful"));
        load.push_back(since(start));
    }
    state.counters["first_us"] = median(first);
    state.counters["load_us"] = median(load);
}

BENCHMARK(FirstResult_SideBySide)->Unit(benchmark::kMillisecond);

// Each round fills the window (shown, its search to its end and what that shows painted), then
// makes the same search and puts its rows into a model of the window's kind; the medians are
// compared. The window's rounds time each turn of the event loop too.
void ManyFolders_SideBySide(benchmark::State& state) {
    const QString folder = QString::fromStdString(manyGames.string());
    const EditorWorld world = EditorWorld::ofThisProcess();
    world.settings->setValue(QStringLiteral("pilotFolders"), QStringList{folder});
    const pilot_finder::Environment nowhere;
    std::vector<double> window, model, look;
    double longestTurn = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            TfrmPilots pilots(nowhere, world.settings, os_file::openForReading, *world.dialogs);
            pilots.show();
            while (pilots.searching()) {
                const auto turn = std::chrono::steady_clock::now();
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                longestTurn = std::max(longestTurn, since(turn));
            }
            QCoreApplication::processEvents();
            check(pilots.findChild<QTableView*>("tblPilots")->model()->rowCount() == 1500);
            window.push_back(since(start));
            // The look at every row's file that the window takes each time it is made active.
            const auto lookStart = std::chrono::steady_clock::now();
            pilots.follow();
            look.push_back(since(lookStart));
        }
        start = std::chrono::steady_clock::now();
        {
            PilotsModel rows("", os_file::openForReading);
            rows.add(pilot_finder::find(nowhere, {manyGames.string()}).folders);
            check(rows.rowCount() == 1500);
            model.push_back(since(start));
        }
    }
    world.settings->remove(QStringLiteral("pilotFolders"));
    state.counters["window_us"] = median(window);
    state.counters["model_us"] = median(model);
    state.counters["longest_turn_us"] = longestTurn;
    state.counters["look_us"] = median(look);
}

BENCHMARK(ManyFolders_SideBySide)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            for (const auto& [name, counter] : run.counters) counters[name] = counter.value;
            rounds[run.run_name.function_name] = static_cast<std::size_t>(run.iterations);
        }
    }
    std::map<std::string, double> counters;
    std::map<std::string, std::size_t> rounds;
};

}  // namespace

int main(int argc, char** argv) {
    root = fs::temp_directory_path() / ("vandrel-find-bench-" + std::to_string(getpid()));
    homes["bare"] = makeHome("bare", false);
    homes["cluttered"] = makeHome("cluttered", true);
    manyGames = root / "many";
    for (int g = 0; g < 1500; ++g) game(manyGames / ("squadron " + std::to_string(g)), 1);
    homes["list15k"] = longListHome("list15k", 15000);
    homes["list150k"] = longListHome("list150k", 150000);
    homes["empty"] = loadHome("empty", 0);
    homes["load1000"] = loadHome("load1000", 1000);
    // The windows headless, their settings and backups in the run's own folders.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", (root / "config").string().c_str());
    qputenv("XDG_DATA_HOME", (root / "data").string().c_str());
    // Where a file dialog opens when there is no game folder.
    qputenv("HOME", homes["empty"].home.c_str());

    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::remove_all(root);

    auto& c = reporter.counters;
    if (c.count("ratio")) {
        std::printf("\nfind in a home, median of %zu rounds side by side:\n",
                    reporter.rounds["Find_SideBySide"]);
        std::printf("  without the 50,000 folders  %8.0f us\n", c["bare_us"]);
        std::printf("  with them                   %8.0f us\n", c["cluttered_us"]);
        std::printf("  ratio %.2f, target 1.2: %s\n", c["ratio"],
                    c["ratio"] <= 1.2 ? "met" : "MISSED");
    }
    if (c.count("list_ratio")) {
        std::printf("\nfind with a Steam list of libraries, median of %zu rounds side by side:\n",
                    reporter.rounds["LongList_SideBySide"]);
        std::printf("  15,000 libraries            %8.0f us\n", c["list15k_us"]);
        std::printf("  150,000 libraries           %8.0f us\n", c["list150k_us"]);
        std::printf("  ratio %.2f, target 12: %s\n", c["list_ratio"],
                    c["list_ratio"] <= 12 ? "met" : "MISSED");
    }
    if (c.count("load_ratio")) {
        std::printf("\nthe Load dialog's game folders, median of %zu rounds side by side:\n",
                    reporter.rounds["LoadFolders_SideBySide"]);
        std::printf("  an empty home               %8.1f us\n", c["empty_us"]);
        std::printf("  a game folder, 1000 pilots  %8.1f us\n", c["load1000_us"]);
        std::printf("  ratio %.2f, target 1.1: %s\n", c["load_ratio"],
                    c["load_ratio"] <= 1.1 ? "met" : "MISSED");
        if (c.count("allread_us"))
            std::printf("  (every pilot read, as before: %.0f us)\n", c["allread_us"]);
    }
    if (c.count("dialog_ratio")) {
        std::printf("\nFile > Load up to its dialog shown, median of %zu rounds side by side:\n",
                    reporter.rounds["LoadDialog_SideBySide"]);
        std::printf("  an empty home               %8.0f us\n", c["dialog_empty_us"]);
        std::printf("  a game folder, 1000 pilots  %8.0f us\n", c["dialog_game_us"]);
        std::printf("  ratio %.2f, target 1.1: %s\n", c["dialog_ratio"],
                    c["dialog_ratio"] <= 1.1 ? "met" : "MISSED");
    }
    if (c.count("first_us")) {
        std::printf("\nthe Pilots window's first pilot, median of %zu rounds side by side:\n",
                    reporter.rounds["FirstResult_SideBySide"]);
        std::printf("  first pilot shown           %8.0f us\n", c["first_us"]);
        std::printf("  one load in the main window %8.0f us\n", c["load_us"]);
        std::printf("  target: no longer than the load: %s\n",
                    c["first_us"] <= c["load_us"] ? "met" : "MISSED");
    }
    if (c.count("window_us")) {
        std::printf("\nthe Pilots window filled from 1,500 game folders, median of %zu rounds:\n",
                    reporter.rounds["ManyFolders_SideBySide"]);
        std::printf("  the window, shown and painted %8.0f us\n", c["window_us"]);
        std::printf("  the search into its model     %8.0f us\n", c["model_us"]);
        std::printf("  ratio %.2f, target 1.5: %s\n", c["window_us"] / c["model_us"],
                    c["window_us"] <= 1.5 * c["model_us"] ? "met" : "MISSED");
        std::printf("  longest turn of the event loop %6.0f us, target 100 ms: %s\n",
                    c["longest_turn_us"], c["longest_turn_us"] <= 100000 ? "met" : "MISSED");
        std::printf("  a look at the 1,500 files, none changed %6.0f us\n", c["look_us"]);
    }
    return 0;
}
