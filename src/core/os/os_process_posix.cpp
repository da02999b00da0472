#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "os_process.h"

extern char** environ;

namespace os_process {

namespace {

constexpr int Passed[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t child = 0;
volatile sig_atomic_t got = 0;

void passOn(int signal, siginfo_t* info, void*) {
    got = signal;
    // Sent by a process (Steam, a launcher, kill): the program has not had it. One that the
    // terminal sent went to its whole process group, the program with it.
    if (info && info->si_code <= 0 && child > 0) kill(static_cast<pid_t>(child), signal);
}

// Takes the three signals for as long as it lives, and puts back what was there.
class PassedOn {
  public:
    PassedOn() {
        struct sigaction action {};
        action.sa_sigaction = passOn;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(Passed); ++i) {
            sigaction(Passed[i], nullptr, &before_[i]);
            // One ignored here (nohup) stays ignored, for the program too.
            if (before_[i].sa_handler != SIG_IGN) sigaction(Passed[i], &action, nullptr);
        }
    }
    ~PassedOn() {
        for (std::size_t i = 0; i < std::size(Passed); ++i)
            sigaction(Passed[i], &before_[i], nullptr);
    }
    PassedOn(const PassedOn&) = delete;
    PassedOn& operator=(const PassedOn&) = delete;

  private:
    struct sigaction before_[std::size(Passed)];
};

}  // namespace

Ended run(const std::vector<std::string>& arguments) {
    std::vector<std::string> copies(arguments);
    std::vector<char*> argv;
    argv.reserve(copies.size() + 1);
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Held back until the program's id is known, so that none is lost in between; the program
    // starts with the mask and the dispositions this process had.
    sigset_t passed, before;
    sigemptyset(&passed);
    for (int s : Passed) sigaddset(&passed, s);
    sigprocmask(SIG_BLOCK, &passed, &before);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigmask(&attributes, &before);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

    Ended ended;
    {
        PassedOn handlers;
        got = 0;
        pid_t pid = -1;
        const int failed = posix_spawnp(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        if (failed) {
            sigprocmask(SIG_SETMASK, &before, nullptr);
            throw NotStarted(std::strerror(failed), failed == ENOENT);
        }
        child = pid;
        sigprocmask(SIG_SETMASK, &before, nullptr);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        child = 0;
        if (WIFSIGNALED(status)) {
            ended.signal = WTERMSIG(status);
        } else {
            ended.status = WEXITSTATUS(status);
        }
        ended.signalled = got;
    }
    return ended;
}

std::string signalName(int signal) {
    switch (signal) {
        case SIGHUP:
            return "SIGHUP";
        case SIGINT:
            return "SIGINT";
        case SIGQUIT:
            return "SIGQUIT";
        case SIGABRT:
            return "SIGABRT";
        case SIGKILL:
            return "SIGKILL";
        case SIGSEGV:
            return "SIGSEGV";
        case SIGPIPE:
            return "SIGPIPE";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "signal " + std::to_string(signal);
    }
}

}  // namespace os_process
