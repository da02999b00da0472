// Reading a pilot's editable attributes from its bytes, and writing single bytes back at the
// positions of pilot_layout. Every other byte of the file is left as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "os_file.h"

namespace pilot_io {

using Bytes = std::vector<std::uint8_t>;

// The six attributes as a pilot file holds them.
struct Pilot {
    // The name field's bytes before its first zero, at most 12.
    std::string name;
    // The stored bytes, whether or not their table has an entry for them.
    int rank = 0;
    int rating = 0;
    int medal = 0;
    // The mission after the last one completed or skipped among 1 to 72; 1 when there is none.
    // Missions before it may be not completed: the game's campaigns have holes.
    int currentMission = 1;
    // Missions before the current one that were skipped, in increasing order.
    std::vector<int> skippedMissions;
};

// Thrown by parse for content of any size but a pilot file's.
class NotAPilotFile : public std::runtime_error {
  public:
    explicit NotAPilotFile(std::uint64_t size);
    std::uint64_t size() const { return size_; }

  private:
    std::uint64_t size_;
};

// The attributes in a pilot file's content.
Pilot parse(const Bytes& content);

// The whole file, from an open handle; throws NotAPilotFile, reading nothing, unless it has a
// pilot file's size.
Bytes readPilotFile(os_file::File& file);

// The content of the pilot file at `path`, opened for reading only (by `open`); NotAPilotFile for
// other sizes.
Bytes readPilotFile(const std::string& path, const os_file::Opener& open = os_file::openForReading);

// The same, or nothing when there is no pilot there: no file, a folder, a device or a file of
// another size. A file that is there but cannot be read is no answer: its FileError says why.
std::optional<Bytes> readPilotFileIfAny(const std::string& path,
                                        const os_file::Opener& open = os_file::openForReading);

// The whole file, whatever its size.
Bytes readAll(os_file::File& file);
Bytes readAll(const std::string& path);

// Whether the open file holds `content` and nothing else: read part by part and compared, with
// no copy of the whole made.
bool holds(os_file::File& file, const Bytes& content);
// The part by which a file of any size is read, compared and copied: a pilot file is one part,
// and a damaged file of any size takes no more memory than a few.
inline constexpr std::size_t PartSize = std::size_t{256} << 10;

// Whether the two open files hold the same bytes, read part by part and compared.
bool holdsSame(os_file::File& file, os_file::File& other);

struct ByteWrite {
    std::uint64_t offset;
    std::uint8_t value;
};

// Each byte after a positioning, in order.
void write(os_file::File& file, const std::vector<ByteWrite>& writes);
void apply(Bytes& content, const std::vector<ByteWrite>& writes);

}  // namespace pilot_io
