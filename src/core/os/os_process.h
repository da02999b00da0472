// A program run as a launcher's wrapper runs it: with the same standard streams, working folder
// and environment, waited for to its end. One source file per system (os_process_posix.cpp,
// os_process_windows.cpp).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace os_process {

// The program could not be started; what() is the system's reason.
class NotStarted : public std::runtime_error {
  public:
    NotStarted(const std::string& reason, bool notFound)
        : std::runtime_error(reason), notFound(notFound) {}
    // There is no such program, rather than one that cannot be run.
    const bool notFound;
};

struct Ended {
    // Its exit status, or the signal that ended it (0 when it exited).
    int status = 0;
    int signal = 0;
    // The signal that this process got while it waited (SIGTERM, SIGHUP or SIGINT), passed on to
    // the program; 0 for none.
    int signalled = 0;

    // What a wrapper exits with: the status, or 128 + the signal.
    int exitStatus() const { return signal ? 128 + signal : status; }
};

// Runs `arguments` (the program, looked for in PATH where it names no folder, then its
// arguments) and waits for it. SIGINT, SIGTERM and SIGHUP that another process sends this one are
// passed on to it (one from the terminal has reached it already), and the wait goes on until it
// has ended. On Windows, Ctrl+C reaches it through the console it shares, and this process waits.
Ended run(const std::vector<std::string>& arguments);

// "SIGTERM" for 15; "signal N" for one without a name here.
std::string signalName(int signal);

}  // namespace os_process
