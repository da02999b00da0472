#include "game_process.h"

#include <gtest/gtest.h>

#ifdef _WIN32
// The test program itself is a process that Windows lists, in any case.
TEST(GameProcess, FoundByItsProgramNameInAnyCase) {
    EXPECT_TRUE(game_process::running("VANDREL_core_tests.exe"));
    EXPECT_FALSE(game_process::running("VandrelNoSuchProgram.exe"));
}
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "pilot_fixture.h"

extern char** environ;

namespace {

// A process that runs `program` with the arguments `args` (the first being the name it is started
// as), until the object goes.
class Process {
  public:
    explicit Process(std::vector<std::string> args, std::string program = "/bin/sh")
        : args_(std::move(args)) {
        std::vector<char*> argv;
        for (std::string& a : args_) argv.push_back(a.data());
        argv.push_back(nullptr);
        // A group of its own, so that the shell's sleep ends with it.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawn(&pid_, program.c_str(), nullptr, &attributes, argv.data(), environ) != 0) {
            pid_ = 0;
        }
        posix_spawnattr_destroy(&attributes);
    }
    ~Process() {
        if (pid_ <= 0) return;
        kill(-pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    bool started() const { return pid_ > 0; }
    // Whether the process comes to show its last argument, within a while: a new process's
    // arguments are set once it has started, on a busy machine later.
    bool shown() const {
        for (int i = 0; i < 500; ++i) {
            std::ifstream in("/proc/" + std::to_string(pid_) + "/cmdline", std::ios::binary);
            const std::string cmdline{std::istreambuf_iterator<char>(in), {}};
            if (cmdline.find(args_.back()) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

  private:
    std::vector<std::string> args_;
    pid_t pid_ = 0;
};

// A name no other process has, as a test's stand-in for the game.
std::string standIn() { return "VandrelTestGame" + std::to_string(getpid()) + ".exe"; }

// Whether the processes come to be seen running `name` (or not), within a while.
bool becomes(const std::string& name, bool running) {
    for (int i = 0; i < 500; ++i) {
        if (game_process::running(name) == running) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

TEST(GameProcess, TheProgramBeingRunIsFoundInAnyCaseAlsoUnderWineNeverAnArgument) {
    const std::string name = standIn();
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    fixture::TempDir dir;
    const std::filesystem::path copy = dir.file(name);
    std::filesystem::copy_file("/bin/sh", copy);
    EXPECT_FALSE(game_process::running(name));
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string program;
        bool counts;
    };
    const Case cases[] = {
        {"as Linux starts it", {"/opt/games/" + name, "-c", "sleep 30; :"}, "/bin/sh", true},
        // Wine and Proton give the Windows program's path as the first argument.
        {"under Wine",
         {"C:\\Games\\X-Wing Alliance\\" + upper, "-c", "sleep 30; :"},
         "/bin/sh",
         true},
        {"a copy under that name", {"sh", "-c", "sleep 30; :"}, copy.string(), true},
        {"an argument", {"sh", "-c", "sleep 30; :", "sh", "/games/" + name}, "/bin/sh", false},
        {"an argument of Wine's",
         {"wine", "-c", "sleep 30; :", "wine", "Z:\\games\\" + upper},
         "/bin/sh",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            Process process(c.args, c.program);
            ASSERT_TRUE(process.started());
            if (c.counts) {
                EXPECT_TRUE(becomes(name, true));
            } else {
                ASSERT_TRUE(process.shown());
                EXPECT_FALSE(game_process::running(name));
            }
        }
        EXPECT_TRUE(becomes(name, false));
    }
    EXPECT_FALSE(game_process::running("Vandrel" + name));
}
#endif
