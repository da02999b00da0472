// The tool's commands. Each reports on `out` and `err` and returns the exit status: 0 done,
// 1 problems found (check), 3 a file could not be read or written. One file's failure does not
// stop the others.
#pragma once

#include <ostream>

#include "options.h"

namespace cli {

inline constexpr int ExitProblems = 1;
inline constexpr int ExitUsage = 2;
inline constexpr int ExitFile = 3;

int run(const Command& command, std::ostream& out, std::ostream& err);

}  // namespace cli
