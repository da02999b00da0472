// The tool's commands, a file each. Each reports on `out` and `err` and returns the exit status:
// 0 done, 1 problems found (check) or files that differ (diff), 3 a file could not be read or
// written. One file's failure does not stop the others.
#pragma once

#include <ostream>

#include "options.h"

namespace cli {

inline constexpr int ExitProblems = 1;
inline constexpr int ExitUsage = 2;
inline constexpr int ExitFile = 3;

int run(const Command& command, std::ostream& out, std::ostream& err);

int show(const Command& command, std::ostream& out, std::ostream& err);
int check(const Command& command, std::ostream& out, std::ostream& err);
int record(const Command& command, std::ostream& out, std::ostream& err);
int set(const Command& command, std::ostream& out, std::ostream& err);
int diff(const Command& command, std::ostream& out, std::ostream& err);
int listBackups(const Command& command, std::ostream& out, std::ostream& err);
int restore(const Command& command, std::ostream& out, std::ostream& err);
int findPilots(const Command& command, std::ostream& out, std::ostream& err);
int wrap(const Command& command, std::ostream& out, std::ostream& err);

}  // namespace cli
