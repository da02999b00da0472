// Load and save through the editor's own code, against the same positioned single-byte reads and
// writes made with bare system calls in the same run. The ratio is the figure; save is measured
// with and without the flush to the device.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "file_binding.h"
#include "pilot_io.h"
#include "pilot_layout.h"

using namespace pilot_layout;

namespace {

std::string pilotPath;

// A pilot with 20 missions done, two of them skipped: a load reads 12 + 3 + 21 bytes.
void makePilot() {
    std::vector<char> bytes(PilotFileSize, 0);
    const char name[] = "Bench Pilot";
    std::copy(name, name + sizeof name, bytes.begin());
    for (int n = 1; n <= 20; ++n) bytes[missionStatusOffset(n)] = (n == 4 || n == 9) ? 2 : 1;
    auto dir =
        std::filesystem::temp_directory_path() / ("vandrel-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    pilotPath = (dir / "BENCH.PLT").string();
    std::ofstream(pilotPath, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
}

pilot_io::PilotWrite edits() {
    pilot_io::PilotWrite w;
    w.name = "Bench Pilot";
    w.rank = 4;
    w.rating = 13;
    w.medal = 2;
    w.currentMission = 21;
    w.keepSkips = true;
    w.skippedMissions = {4, 9};
    return w;
}

void check(bool ok) {
    if (!ok) std::abort();
}

std::uint8_t bareRead(int fd, std::uint64_t offset) {
    unsigned char b = 0;
    check(lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0);
    check(read(fd, &b, 1) == 1);
    return b;
}

void bareWrite(int fd, std::uint64_t offset, std::uint8_t value) {
    check(lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0);
    check(write(fd, &value, 1) == 1);
}

void Load_Editor(benchmark::State& state) {
    FileBinding file;
    file.assign(pilotPath);
    for (auto _ : state) {
        file.reopen();
        check(file.file().size() == PilotFileSize);
        benchmark::DoNotOptimize(pilot_io::readPilot(file.file()));
        file.close();
    }
}

void Load_Bare(benchmark::State& state) {
    for (auto _ : state) {
        int fd = open(pilotPath.c_str(), O_RDWR | O_CLOEXEC);
        check(fd >= 0);
        struct stat st {};
        check(fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) == PilotFileSize);
        check(lseek(fd, 0, SEEK_SET) == 0);
        unsigned char b = 1;
        for (int i = 0; i < NameLength && b != 0; ++i) check(read(fd, &b, 1) == 1);
        benchmark::DoNotOptimize(bareRead(fd, RankOffset));
        benchmark::DoNotOptimize(bareRead(fd, RatingOffset));
        benchmark::DoNotOptimize(bareRead(fd, MedalOffset));
        int n = 1;
        std::uint8_t s = bareRead(fd, missionStatusOffset(n));
        while ((s == 1 || s == 2) && n < MissionSlots) s = bareRead(fd, missionStatusOffset(++n));
        benchmark::DoNotOptimize(n);
        close(fd);
    }
}

void Save_Editor(benchmark::State& state) {
    const bool flush = state.range(0) != 0;
    const pilot_io::PilotWrite pilot = edits();
    FileBinding file;
    file.assign(pilotPath);
    for (auto _ : state) {
        file.reopen();
        check(file.file().size() == PilotFileSize);
        pilot_io::writePilot(file.file(), pilot);
        if (flush) file.file().flush();
        file.close();
    }
}

void Save_Bare(benchmark::State& state) {
    const bool flush = state.range(0) != 0;
    const pilot_io::PilotWrite pilot = edits();
    for (auto _ : state) {
        int fd = open(pilotPath.c_str(), O_RDWR | O_CLOEXEC);
        check(fd >= 0);
        struct stat st {};
        check(fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) == PilotFileSize);
        for (int i = 0; i < NameLength; ++i) {
            std::size_t at = static_cast<std::size_t>(i);
            bareWrite(fd, NameOffset + at,
                      at < pilot.name.size() ? static_cast<std::uint8_t>(pilot.name[at]) : 0);
        }
        bareWrite(fd, RankOffset, 4);
        bareWrite(fd, RatingOffset, 13);
        bareWrite(fd, MedalOffset, 2);
        for (int n = 1; n <= MissionSlots; ++n) {
            bareWrite(fd, missionStatusOffset(n), n < 21 ? ((n == 4 || n == 9) ? 2 : 1) : 0);
        }
        if (flush) check(fsync(fd) == 0);
        close(fd);
    }
}

BENCHMARK(Load_Editor)->Unit(benchmark::kMicrosecond);
BENCHMARK(Load_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(Save_Editor)->Arg(0)->ArgName("flush")->Unit(benchmark::kMicrosecond);
BENCHMARK(Save_Bare)->Arg(0)->ArgName("flush")->Unit(benchmark::kMicrosecond);
BENCHMARK(Save_Editor)->Arg(1)->ArgName("flush")->Unit(benchmark::kMicrosecond);
BENCHMARK(Save_Bare)->Arg(1)->ArgName("flush")->Unit(benchmark::kMicrosecond);

// Remembers each run's time, for the table of ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> times;  // microseconds per iteration
};

}  // namespace

int main(int argc, char** argv) {
    makePilot();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::filesystem::remove_all(std::filesystem::path(pilotPath).parent_path());

    std::printf("\n%-22s %14s %14s %8s %8s\n", "operation", "editor (us)", "bare (us)", "ratio",
                "target");
    const struct {
        const char* label;
        const char* editor;
        const char* bare;
        double target;
    } rows[] = {
        {"load", "Load_Editor", "Load_Bare", 1.5},
        {"save, no flush", "Save_Editor/flush:0", "Save_Bare/flush:0", 1.5},
        {"save with flush", "Save_Editor/flush:1", "Save_Bare/flush:1", 0},
    };
    for (const auto& row : rows) {
        auto e = reporter.times.find(row.editor);
        auto b = reporter.times.find(row.bare);
        if (e == reporter.times.end() || b == reporter.times.end()) continue;
        double ratio = e->second / b->second;
        std::printf("%-22s %14.2f %14.2f %8.2f %8s\n", row.label, e->second, b->second, ratio,
                    row.target > 0 ? (ratio <= row.target ? "met" : "MISSED") : "-");
    }
    auto flushed = reporter.times.find("Save_Editor/flush:1");
    auto unflushed = reporter.times.find("Save_Editor/flush:0");
    if (flushed != reporter.times.end() && unflushed != reporter.times.end()) {
        std::printf("cost of the flush: %.1fx the save without it\n",
                    flushed->second / unflushed->second);
    }
    return 0;
}
