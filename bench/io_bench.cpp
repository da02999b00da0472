// Load and save through the editor's own code, against the same reads and writes made with bare
// system calls in the same run: a load reads the whole file, a save writes every attribute. The
// ratio is the figure; save is measured with and without the flush to the device, and the whole
// safe save against the same work in bare system calls, the two taking turns. Listing a
// folder of 1000 copies of the sample pilot fills the Pilots window's model, against reading the
// same columns with bare system calls.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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

#include "PilotsModel.h"
#include "backups.h"
#include "file_binding.h"
#include "pilot_edit.h"
#include "pilot_io.h"
#include "pilot_layout.h"
#include "pilot_session.h"

using namespace pilot_layout;

namespace {

std::string pilotPath;
std::string manyFolder;
constexpr int ManyPilots = 1000;

// A pilot with 20 missions done, two of them skipped.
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
    manyFolder = (dir / "many").string();
    std::filesystem::create_directories(manyFolder);
    for (int i = 0; i < ManyPilots; ++i) {
        std::filesystem::copy_file(VANDREL_SAMPLE_PILOT,
                                   manyFolder + "/PILOT" + std::to_string(i) + ".plt");
    }
}

// Every attribute changed, so that a save writes all of them.
std::vector<pilot_io::ByteWrite> edits() {
    pilot_io::Bytes blank(PilotFileSize, 0);
    pilot_edit::Edit w;
    w.name = "Bench Pilot";
    w.rank = 4;
    w.rating = 13;
    w.medal = 2;
    w.currentMission = 21;
    w.keepSkips = false;
    return pilot_edit::plan(pilot_io::parse(blank), w, blank);
}

void check(bool ok) {
    if (!ok) std::abort();
}

void bareWrite(int fd, std::uint64_t offset, std::uint8_t value) {
    check(lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0);
    check(write(fd, &value, 1) == 1);
}

void Load_Editor(benchmark::State& state) {
    FileBinding file;
    file.assign(pilotPath);
    for (auto _ : state) {
        benchmark::DoNotOptimize(pilot_io::parse(pilot_session::load(file)));
    }
}

void Load_Bare(benchmark::State& state) {
    for (auto _ : state) {
        int fd = open(pilotPath.c_str(), O_RDWR | O_CLOEXEC);
        check(fd >= 0);
        struct stat st {};
        check(fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) == PilotFileSize);
        std::vector<std::uint8_t> bytes(PilotFileSize);
        check(pread(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()));
        int n = 1;
        while (n < MissionSlots &&
               (bytes[missionStatusOffset(n)] == 1 || bytes[missionStatusOffset(n)] == 2)) {
            ++n;
        }
        benchmark::DoNotOptimize(n);
        close(fd);
    }
}

void Save_Editor(benchmark::State& state) {
    const bool flush = state.range(0) != 0;
    const std::vector<pilot_io::ByteWrite> writes = edits();
    FileBinding file;
    file.assign(pilotPath);
    for (auto _ : state) {
        file.reopen();
        check(file.file().size() == PilotFileSize);
        pilot_io::write(file.file(), writes);
        if (flush) file.file().flush();
        file.close();
    }
}

void Save_Bare(benchmark::State& state) {
    const bool flush = state.range(0) != 0;
    const std::vector<pilot_io::ByteWrite> writes = edits();
    for (auto _ : state) {
        int fd = open(pilotPath.c_str(), O_RDWR | O_CLOEXEC);
        check(fd >= 0);
        struct stat st {};
        check(fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) == PilotFileSize);
        for (const pilot_io::ByteWrite& w : writes) bareWrite(fd, w.offset, w.value);
        if (flush) check(fsync(fd) == 0);
        close(fd);
    }
}

// A whole save as the editor makes it: the writers' lock, the file read and compared, a backup
// written and flushed (its folder too), the file read again, the changed bytes written and
// flushed, the path checked to name the file still, the whole file read back and compared, and
// old backups pruned. Each round changes the rank, so that every round writes.
class EditorSave {
  public:
    explicit EditorSave(const std::string& pilot) : store_(folderFor("safe-editor")) {
        file_.assign(pilot);
        snapshot_ = pilot_session::load(file_);
    }

    void round() {
        pilot_edit::Edit edit = pilot_edit::asLoaded(pilot_io::parse(snapshot_));
        edit.rank = edit.rank == 1 ? 2 : 1;
        auto result = pilot_session::save(file_, snapshot_, edit, store_);
        check(result.outcome == pilot_session::Outcome::Saved);
        snapshot_ = std::move(result.content);
    }

  private:
    static std::string folderFor(const char* name) {
        const auto folder = std::filesystem::path(pilotPath).parent_path() / name;
        std::filesystem::remove_all(folder);
        return folder.string();
    }
    backups::Store store_;
    FileBinding file_;
    pilot_io::Bytes snapshot_;
};

// The same backup write and flush, byte writes and flush, and the whole file read back, with
// bare system calls, keeping as many backups.
class BareSave {
  public:
    explicit BareSave(std::string pilot)
        : pilot_(std::move(pilot)),
          folder_(std::filesystem::path(pilotPath).parent_path() / "safe-bare"),
          content_(PilotFileSize),
          readBack_(PilotFileSize) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }

    void round() {
        int fd = open(pilot_.c_str(), O_RDWR | O_CLOEXEC);
        check(fd >= 0);
        check(pread(fd, content_.data(), content_.size(), 0) ==
              static_cast<ssize_t>(PilotFileSize));
        const std::string backup = (folder_ / ("b-" + std::to_string(round_) + ".plt")).string();
        int out = open(backup.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        check(out >= 0);
        check(write(out, content_.data(), content_.size()) ==
              static_cast<ssize_t>(content_.size()));
        check(fsync(out) == 0);
        close(out);
        int dir = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        check(dir >= 0 && fsync(dir) == 0);
        close(dir);
        const auto rank = static_cast<std::uint8_t>(1 + round_ % 2);
        bareWrite(fd, RankOffset, rank);
        check(fsync(fd) == 0);
        content_[RankOffset] = rank;
        check(pread(fd, readBack_.data(), readBack_.size(), 0) ==
                  static_cast<ssize_t>(PilotFileSize) &&
              readBack_ == content_);
        close(fd);
        if (round_ >= 20) {
            std::filesystem::remove(folder_ / ("b-" + std::to_string(round_ - 20) + ".plt"));
        }
        ++round_;
    }

  private:
    std::string pilot_;
    std::filesystem::path folder_;
    std::vector<std::uint8_t> content_, readBack_;
    long round_ = 0;
};

double medianOf(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The two saves take turns, each timed on its own and each first every other round, so that
// whatever the device and the machine do meanwhile (a journal commit, another program's flush)
// falls on both alike; their medians are compared. Each saves a pilot of its own.
void SafeSave(benchmark::State& state) {
    const std::string barePilot =
        (std::filesystem::path(pilotPath).parent_path() / "BARE.PLT").string();
    std::filesystem::copy_file(pilotPath, barePilot,
                               std::filesystem::copy_options::overwrite_existing);
    EditorSave editor(pilotPath);
    BareSave bare(barePilot);
    std::vector<double> editorTimes, bareTimes;
    auto timed = [](auto& save, std::vector<double>& times) {
        const auto start = std::chrono::steady_clock::now();
        save.round();
        times.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    };
    for (auto _ : state) {
        if (editorTimes.size() % 2 == 0) {
            timed(editor, editorTimes);
            timed(bare, bareTimes);
        } else {
            timed(bare, bareTimes);
            timed(editor, editorTimes);
        }
    }
    state.counters["editor_us"] = medianOf(editorTimes);
    state.counters["bare_us"] = medianOf(bareTimes);
}

void ListPilots_Editor(benchmark::State& state) {
    for (auto _ : state) {
        PilotsModel model({}, os_file::openForReading);
        pilot_finder::Progress progress;
        progress.found = [&model](const pilot_finder::GameFolder& folder) { model.add({folder}); };
        pilot_finder::find({}, {manyFolder}, progress);
        check(model.rowCount() == ManyPilots);
    }
}

std::int32_t get32(const std::vector<std::uint8_t>& bytes, std::uint64_t offset) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | bytes[offset + static_cast<std::uint64_t>(i)];
    return static_cast<std::int32_t>(v);
}

// The same columns, read with bare system calls: each .plt file of the folder read whole, and
// its name, rank, rating, medal, current mission, scores and missions passed taken from it.
void ListPilots_Bare(benchmark::State& state) {
    struct Row {
        std::string path, name;
        int rank, rating, medal, currentMission, passed;
        std::int32_t totalScore, tourScore;
        long written;
    };
    std::vector<std::uint8_t> bytes(PilotFileSize);
    for (auto _ : state) {
        std::vector<Row> rows;
        DIR* dir = opendir(manyFolder.c_str());
        check(dir != nullptr);
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() < 4 || name.compare(name.size() - 4, 4, ".plt") != 0) continue;
            const std::string path = manyFolder + "/" + name;
            int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            check(fd >= 0);
            struct stat st {};
            check(fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) == PilotFileSize);
            check(read(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
            close(fd);
            Row row{path,
                    std::string(reinterpret_cast<const char*>(bytes.data()),
                                strnlen(reinterpret_cast<const char*>(bytes.data()), NameLength)),
                    bytes[RankOffset],
                    bytes[RatingOffset],
                    bytes[MedalOffset],
                    1,
                    0,
                    get32(bytes, TotalScoreOffset),
                    get32(bytes, TourOfDutyScoreOffset),
                    st.st_mtime};
            for (int n = 1; n <= MissionSlots; ++n) {
                const std::uint8_t status = bytes[missionStatusOffset(n)];
                if (status == msCompleted || status == msSkipped) ++row.passed;
                if (row.currentMission == n && n < MissionSlots &&
                    (status == msCompleted || status == msSkipped)) {
                    row.currentMission = n + 1;
                }
            }
            rows.push_back(std::move(row));
        }
        closedir(dir);
        check(rows.size() == ManyPilots);
        benchmark::DoNotOptimize(rows.data());
    }
}

BENCHMARK(Load_Editor)->Unit(benchmark::kMicrosecond);
BENCHMARK(Load_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(Save_Editor)->Arg(0)->ArgName("flush")->Unit(benchmark::kMicrosecond);
BENCHMARK(Save_Bare)->Arg(0)->ArgName("flush")->Unit(benchmark::kMicrosecond);
BENCHMARK(Save_Editor)->Arg(1)->ArgName("flush")->Unit(benchmark::kMicrosecond);
BENCHMARK(Save_Bare)->Arg(1)->ArgName("flush")->Unit(benchmark::kMicrosecond);
BENCHMARK(SafeSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(ListPilots_Editor)->Unit(benchmark::kMicrosecond);
BENCHMARK(ListPilots_Bare)->Unit(benchmark::kMicrosecond);

// Remembers each run's time, for the table of ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
            for (const auto& [name, counter] : run.counters)
                times[run.benchmark_name() + "/" + name] = counter.value;
        }
    }
    // Microseconds per iteration, and each run's counters, which are in microseconds too.
    std::map<std::string, double> times;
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
        {"whole safe save", "SafeSave/editor_us", "SafeSave/bare_us", 1.2},
        {"list 1000 pilots", "ListPilots_Editor", "ListPilots_Bare", 1.5},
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
