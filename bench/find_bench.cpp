// The finder over a player's home (five Steam libraries, three Wine prefixes, 50 pilots), against
// the same home with 50,000 unrelated folders in it, side by side in the same run: the finder
// never walks the home, so the ratio stays near 1 (the target is at most 1.2).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "pilot_finder.h"
#include "pilot_layout.h"

namespace fs = std::filesystem;

namespace {

fs::path root;
std::map<std::string, pilot_finder::Environment> homes;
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

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                for (const char* name : {"bare_us", "cluttered_us", "ratio"}) {
                    counters[name] = run.counters.at(name).value;
                }
                rounds = static_cast<std::size_t>(run.iterations);
            }
        }
    }
    std::map<std::string, double> counters;
    std::size_t rounds = 0;
};

}  // namespace

int main(int argc, char** argv) {
    root = fs::temp_directory_path() / ("vandrel-find-bench-" + std::to_string(getpid()));
    homes["bare"] = makeHome("bare", false);
    homes["cluttered"] = makeHome("cluttered", true);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::remove_all(root);

    if (reporter.counters.empty()) return 0;
    const double ratio = reporter.counters["ratio"];
    std::printf("\nfind in a home, median of %zu rounds side by side:\n", reporter.rounds);
    std::printf("  without the 50,000 folders  %8.0f us\n", reporter.counters["bare_us"]);
    std::printf("  with them                   %8.0f us\n", reporter.counters["cluttered_us"]);
    std::printf("  ratio %.2f, target 1.2: %s\n", ratio, ratio <= 1.2 ? "met" : "MISSED");
    return 0;
}
