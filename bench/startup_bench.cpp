// Start-up time and peak memory of the editor against a bare Qt Widgets program: each is started
// several times under QT_QPA_PLATFORM=offscreen and timed from the spawn to its reports that the
// About window, then the main window, is shown and then painted; peak resident memory comes from
// the kernel. The bare program's two windows take the sizes the editor reports for its own, so
// that the ratio is the editor's cost and not that of the window area its design fixes.
//   startup_bench VANDREL_PROBE BARE_PROBE [RUNS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern char** environ;

namespace {

// The moments timed, in the order they come: the line a probe reports, and the row it fills.
struct Moment {
    std::string_view report;
    const char* label;
};
constexpr Moment kMoments[] = {{"shown about", "About window shown"},
                               {"painted about", "About window painted"},
                               {"shown main", "main window shown"},
                               {"painted main", "main window painted"}};
constexpr std::size_t kMomentCount = std::size(kMoments);

struct Run {
    double ms[kMomentCount] = {};
    long peakKb = 0;
    std::string aboutSize, mainSize;  // as "WIDTHxHEIGHT"
};

// Each report is a line "shown WINDOW" or "painted WINDOW WIDTHxHEIGHT".
Run runOnce(const char* program, std::vector<std::string> args = {}) {
    int out[2];
    if (pipe(out) != 0) std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(program)};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program);
        std::exit(1);
    }
    close(out[1]);
    posix_spawn_file_actions_destroy(&actions);

    Run run;
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1) {
        if (c != '\n') {
            line += c;
            continue;
        }
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        for (std::size_t i = 0; i < kMomentCount; ++i) {
            const std::string_view moment = kMoments[i].report;
            if (!line.starts_with(moment)) continue;
            run.ms[i] = ms;
            const std::string size =
                line.size() > moment.size() ? line.substr(moment.size() + 1) : "";
            if (moment == "painted about") run.aboutSize = size;
            if (moment == "painted main") run.mainSize = size;
        }
        line.clear();
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || run.ms[kMomentCount - 1] == 0) {
        std::fprintf(stderr, "%s did not start and end cleanly\n", program);
        std::exit(1);
    }
    run.peakKb = usage.ru_maxrss;
    return run;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Samples {
    std::vector<double> ms[kMomentCount], peak;
    void add(const Run& r) {
        for (std::size_t i = 0; i < kMomentCount; ++i) ms[i].push_back(r.ms[i]);
        peak.push_back(static_cast<double>(r.peakKb) / 1024.0);
    }
};

double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// The two programs take turns. The first runs warm the file cache and give the window sizes.
std::pair<Samples, Samples> measure(const char* editor, const char* bare, int runs) {
    const Run first = runOnce(editor);
    const std::vector<std::string> sizes{first.aboutSize, first.mainSize};
    runOnce(bare, sizes);
    Samples e, b;
    for (int i = 0; i < runs; ++i) {
        e.add(runOnce(editor));
        b.add(runOnce(bare, sizes));
    }
    std::printf("windows %s and %s, for both programs\n", first.aboutSize.c_str(),
                first.mainSize.c_str());
    return {e, b};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_bench VANDREL_PROBE BARE_PROBE [RUNS]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 41;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto [editor, bare] = measure(argv[1], argv[2], runs);

    // Another program on the machine only ever adds time, so each program's fastest run is the
    // best estimate of its own cost; the ratio compares those. Medians are shown beside them.
    std::printf("start-up, %d runs each, taking turns (offscreen)\n", runs);
    std::printf("%-22s %17s %17s %7s  %s\n", "measure", "editor", "bare Qt", "ratio", "target");
    std::printf("%-22s %8s %8s %8s %8s\n", "", "fastest", "median", "fastest", "median");
    auto row = [](const char* label, const std::vector<double>& e, const std::vector<double>& b,
                  const char* unit, double target) {
        const double ratio = fastest(e) / fastest(b);
        std::printf("%-22s %8.1f %8.1f %8.1f %8.1f %7.2f %4s %.2f  (%s)\n", label, fastest(e),
                    median(e), fastest(b), median(b), ratio, ratio <= target ? "met" : "MISS",
                    target, unit);
    };
    for (std::size_t i = 0; i < kMomentCount; ++i) {
        row(kMoments[i].label, editor.ms[i], bare.ms[i], "ms", 1.10);
    }
    row("peak resident memory", editor.peak, bare.peak, "MB", 1.20);
    return 0;
}
