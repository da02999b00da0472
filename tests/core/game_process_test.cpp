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
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// A process whose arguments are `args`, running until the object goes.
class Process {
  public:
    explicit Process(std::vector<std::string> args) : args_(std::move(args)) {
        std::vector<char*> argv;
        for (std::string& a : args_) argv.push_back(a.data());
        argv.push_back(nullptr);
        // A group of its own, so that the shell's sleep ends with it.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawn(&pid_, "/bin/sh", nullptr, &attributes, argv.data(), environ) != 0) {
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

  private:
    std::vector<std::string> args_;
    pid_t pid_ = 0;
};

// A name no other process has, as a test's stand-in for the game.
std::string standIn() { return "VandrelTestGame" + std::to_string(getpid()) + ".exe"; }

// Whether the processes come to be seen running `name` (or not), within a while: a new
// process's arguments are set once it has started, on a busy machine later.
bool becomes(const std::string& name, bool running) {
    for (int i = 0; i < 500; ++i) {
        if (game_process::running(name) == running) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

TEST(GameProcess, FoundByItsProgramNameInAnyCaseAlsoUnderWine) {
    const std::string name = standIn();
    EXPECT_FALSE(game_process::running(name));
    {
        // As Linux starts it: the program's path first.
        Process native({"/opt/games/" + name, "-c", "sleep 30; :"});
        ASSERT_TRUE(native.started());
        EXPECT_TRUE(becomes(name, true));
    }
    {
        // As Wine's loader runs it: the Windows path after the loader's own, in other letters.
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        Process wine({"sh", "-c", "sleep 30; :", "C:\\Games\\X-Wing Alliance\\" + upper});
        ASSERT_TRUE(wine.started());
        EXPECT_TRUE(becomes(name, true));
    }
    EXPECT_TRUE(becomes(name, false));
    EXPECT_FALSE(game_process::running("Vandrel" + name));
}
#endif
