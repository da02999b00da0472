#include "pilot_io.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "pilot_layout.h"

namespace pilot_io {

using namespace pilot_layout;

NotAPilotFile::NotAPilotFile(std::uint64_t size)
    : std::runtime_error("Not a pilot file"), size_(size) {}

Pilot parse(const Bytes& content) {
    if (content.size() != PilotFileSize) throw NotAPilotFile(content.size());
    Pilot pilot;
    for (int i = 0; i < NameLength && content[NameOffset + i] != 0; ++i) {
        pilot.name.push_back(static_cast<char>(content[NameOffset + i]));
    }
    pilot.rank = content[RankOffset];
    pilot.rating = content[RatingOffset];
    pilot.medal = content[MedalOffset];

    // The game leaves holes: missions it never had the pilot fly stay not completed before later
    // ones that were won. The current mission follows the last one passed (completed or skipped)
    // among 1 to 72, so that with all of them passed it is 73, whatever 73's own status. Any
    // status other than 1 or 2 counts as not completed.
    int mission = 1;
    for (int n = 1; n < MissionSlots; ++n) {
        const std::uint8_t status = content[missionStatusOffset(n)];
        if (status == msCompleted || status == msSkipped) mission = n + 1;
    }
    for (int n = 1; n < mission; ++n) {
        if (content[missionStatusOffset(n)] == msSkipped) pilot.skippedMissions.push_back(n);
    }
    pilot.currentMission = mission;
    return pilot;
}

Bytes readPilotFile(os_file::File& file) {
    std::uint64_t size = file.size();
    if (size != PilotFileSize) throw NotAPilotFile(size);
    Bytes content(PilotFileSize);
    file.seek(0);
    // Cut short between the size query and the read.
    if (std::size_t got = file.read(content.data(), content.size()); got != PilotFileSize) {
        throw NotAPilotFile(got);
    }
    return content;
}

Bytes readPilotFile(const std::string& path, const os_file::Opener& open) {
    auto file = open(path);
    Bytes content = readPilotFile(*file);
    file->close();
    return content;
}

std::optional<Bytes> readPilotFileIfAny(const std::string& path, const os_file::Opener& open) {
    try {
        return readPilotFile(path, open);
    } catch (const NotAPilotFile&) {
        return std::nullopt;
    } catch (const os_file::NotRegularFile&) {
        return std::nullopt;
    } catch (const os_file::FileError&) {
        // Gone, or a folder in its place (which Windows refuses to open as a file): no pilot.
        std::error_code failed;
        const std::filesystem::file_type type =
            std::filesystem::status(os_file::fsPath(path), failed).type();
        if (type == std::filesystem::file_type::not_found ||
            type == std::filesystem::file_type::directory) {
            return std::nullopt;
        }
        throw;
    }
}

Bytes readAll(os_file::File& file) {
    Bytes content(static_cast<std::size_t>(file.size()));
    file.seek(0);
    content.resize(file.read(content.data(), content.size()));
    return content;
}

Bytes readAll(const std::string& path) {
    auto file = os_file::openForReading(path);
    Bytes content = readAll(*file);
    file->close();
    return content;
}

bool holds(os_file::File& file, const Bytes& content) {
    if (file.size() != content.size()) return false;
    file.seek(0);
    // Large parts, so that a pilot takes few reads; left as the allocation gives them.
    const std::size_t partSize = std::min<std::size_t>(content.size(), 1 << 16);
    const std::unique_ptr<std::uint8_t[]> part(new std::uint8_t[partSize]);
    for (std::size_t at = 0; at < content.size();) {
        const std::size_t want = std::min(partSize, content.size() - at);
        if (file.read(part.get(), want) != want ||
            std::memcmp(part.get(), content.data() + at, want) != 0) {
            return false;
        }
        at += want;
    }
    return true;
}

bool holdsSame(os_file::File& file, os_file::File& other) {
    const std::uint64_t size = file.size();
    if (other.size() != size) return false;
    file.seek(0);
    other.seek(0);
    // A pilot by the parts holds() reads it by, room that the allocator keeps from one
    // comparison to the next (a part larger than a pilot is mapped anew for each); a damaged file
    // of any size by larger ones.
    const std::uint64_t part = size <= PilotFileSize ? std::uint64_t{1} << 16 : PartSize;
    const std::size_t partSize = static_cast<std::size_t>(std::min(size, part));
    const std::unique_ptr<std::uint8_t[]> a(new std::uint8_t[partSize]);
    const std::unique_ptr<std::uint8_t[]> b(new std::uint8_t[partSize]);
    for (std::uint64_t at = 0; at < size;) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(partSize, size - at));
        if (file.read(a.get(), want) != want || other.read(b.get(), want) != want ||
            std::memcmp(a.get(), b.get(), want) != 0) {
            return false;
        }
        at += want;
    }
    return true;
}

void write(os_file::File& file, const std::vector<ByteWrite>& writes) {
    for (const ByteWrite& w : writes) {
        file.seek(w.offset);
        file.writeByte(w.value);
    }
}

void apply(Bytes& content, const std::vector<ByteWrite>& writes) {
    for (const ByteWrite& w : writes) content.at(w.offset) = w.value;
}

}  // namespace pilot_io
