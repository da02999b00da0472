// Copies of a pilot file made before every write into it, in a folder of the program's own:
//   Linux:   ${XDG_DATA_HOME:-$HOME/.local/share}/vandrel/backups/
//   Windows: %APPDATA%\vandrel\backups
// Each is named <pilot's base name>-<yyyyMMdd-HHmmss>.plt, with -2, -3, ... added rather than ever
// overwrite one; the 20 newest of each base name are kept.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "os_file.h"

namespace backups {

using Clock = std::function<std::chrono::system_clock::time_point()>;

// The folder for this user, from the environment; throws std::runtime_error when the environment
// names none.
std::string defaultFolder();

struct Backup {
    std::string path;
    std::string stamp;  // yyyyMMdd-HHmmss, local time
    int sequence = 1;   // 1 for the first of its second, 2 for the one with -2, ...
};

inline constexpr std::size_t Kept = 20;

class Store {
  public:
    // An empty folder means defaultFolder(), looked up at each use.
    explicit Store(std::string folder = {}, Clock clock = std::chrono::system_clock::now,
                   os_file::Opener create = os_file::createNew);

    std::string folder() const;

    // Writes `content` as a new backup of the pilot at `pilotPath` and flushes it, and its entry in
    // the folder, to the device; creates the folder when missing. Returns the backup's path. On a
    // failure nothing of the new backup is left behind, and the FileError carries the reason.
    std::string make(const std::string& pilotPath, const std::vector<std::uint8_t>& content);

    // The pilot's backups, newest first.
    std::vector<Backup> list(const std::string& pilotPath) const;

    // Deletes all but the `keep` newest backups of the pilot, as far as it can; never throws a
    // FileError, since it runs after a save that has succeeded.
    void prune(const std::string& pilotPath, std::size_t keep = Kept);

  private:
    std::string folder_;
    Clock clock_;
    os_file::Opener create_;
};

// The base name that a pilot's backups carry: its file name without the extension.
std::string baseName(const std::string& pilotPath);

}  // namespace backups
