// The tool started as a user starts it: its own executable, its own environment, its output
// into files.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tool {

struct Result {
    int status = -1;  // -1 when it did not exit by itself
    std::string out;
    std::string err;
};

// Starts `argv` (the program first) with only `env`, in `folder` when one is given, its standard
// output and error into `out` and `err`; -1 when it cannot be started.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::filesystem::path& out, const std::filesystem::path& err,
            const std::filesystem::path& folder = {});
// Waits for `pid`, then reads what it wrote into `out` and `err`.
Result finish(pid_t pid, const std::filesystem::path& out, const std::filesystem::path& err);

std::string slurp(const std::filesystem::path& path);

}  // namespace tool
