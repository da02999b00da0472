// Any 152076-byte content parses into values the window can show, its record and check read it
// without fault, a plan for any edit writes only bytes that a save may write, each of them a byte
// that differs, the comparison finds no other change, and parsing the result gives the edited
// values back. The save itself
// runs too, into a file held in memory: it backs up the content as it was and leaves the file
// holding what was planned.
#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "backups.h"
#include "file_binding.h"
#include "memory_file.h"
#include "pilot_check.h"
#include "pilot_diff.h"
#include "pilot_edit.h"
#include "pilot_io.h"
#include "pilot_layout.h"
#include "pilot_record.h"
#include "pilot_session.h"

using namespace pilot_layout;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The offsets a save may write, in the order the input fills them.
const std::vector<std::uint64_t>& fields() {
    static const std::vector<std::uint64_t> list = [] {
        std::vector<std::uint64_t> v;
        for (int i = 0; i < NameLength; ++i) v.push_back(NameOffset + static_cast<unsigned>(i));
        v.insert(v.end(), {RatingOffset, RankOffset, MedalOffset});
        for (int n = 1; n <= MissionSlots; ++n) v.push_back(missionStatusOffset(n));
        return v;
    }();
    return list;
}

// The input lands where it matters: the first bytes fill the name, rank, rating, medal and the
// mission statuses, the next ones choose an edit; what is left fills the rest of the file over
// and over.
constexpr std::size_t EditBytes = 6;

// Into `pilot`, whose memory each run uses again: a run makes few allocations of a pilot's size.
void pilotFrom(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& pilot) {
    pilot.resize(PilotFileSize);
    const std::size_t used = std::min(size, fields().size() + EditBytes);
    if (size <= used) {
        std::memset(pilot.data(), 0, pilot.size());
    } else {
        // Copies the tail once, then doubles what is filled: a byte loop would dominate a run.
        std::size_t filled = std::min(size - used, pilot.size());
        std::memcpy(pilot.data(), data + used, filled);
        while (filled < pilot.size()) {
            std::size_t n = std::min(filled, pilot.size() - filled);
            std::memcpy(pilot.data() + filled, pilot.data(), n);
            filled += n;
        }
    }
    for (std::size_t i = 0; i < std::min(used, fields().size()); ++i) pilot[fields()[i]] = data[i];
}

// Each handle reads and writes the one content, as handles of one file do.
class Handle final : public os_file::File {
  public:
    Handle(std::vector<std::uint8_t>& bytes, os_file::Identity id) : bytes_(bytes), id_(id) {}
    std::uint64_t size() override { return bytes_.size(); }
    void seek(std::uint64_t offset) override { at_ = offset; }
    std::uint8_t readByte() override {
        if (at_ >= bytes_.size()) throw os_file::FileError("memory", "Read beyond end");
        return bytes_[at_++];
    }
    void writeByte(std::uint8_t value) override { write(&value, 1); }
    std::size_t read(std::uint8_t* into, std::size_t count) override {
        const std::size_t n =
            at_ < bytes_.size() ? std::min<std::size_t>(count, bytes_.size() - at_) : 0;
        std::memcpy(into, bytes_.data() + at_, n);
        at_ += n;
        return n;
    }
    void write(const std::uint8_t* from, std::size_t count) override {
        if (at_ + count > bytes_.size()) bytes_.resize(at_ + count);
        std::memcpy(bytes_.data() + at_, from, count);
        at_ += count;
    }
    void truncate(std::uint64_t size) override { bytes_.resize(size); }
    void flush() override {}
    void lock(std::chrono::milliseconds) override {}
    os_file::Identity identity() override { return id_; }
    std::uint64_t freeSpace() override { return UINT64_MAX; }
    void close() override {}

  private:
    std::vector<std::uint8_t>& bytes_;
    os_file::Identity id_;
    std::uint64_t at_ = 0;
};

// The pilot the save goes into, held in memory; a file of that name on a memory file system
// (in $VANDREL_FUZZ_DIR, else /dev/shm, removed at the end) stands for it when the save asks the
// system which file the path names. Its backups are held in memory too. Made once: the binding
// and the store serve every run.
struct InMemory {
    std::string folder;
    std::string path;
    os_file::Identity identity;
    std::vector<std::uint8_t> content;
    std::vector<std::uint8_t> backup;
    FileBinding file;
    backups::Store store{backups::Environment{}};

    InMemory()
        : file([this](const std::string&) { return std::make_unique<Handle>(content, identity); }) {
        const char* given = std::getenv("VANDREL_FUZZ_DIR");
        std::string pattern = std::string(given ? given : "/dev/shm") + "/vandrel-fuzz-XXXXXX";
        check(::mkdtemp(pattern.data()) != nullptr);
        folder = pattern;
        path = folder + "/KEYAN.plt";
        std::fclose(std::fopen(path.c_str(), "w"));
        identity = os_file::identityOf(path);
        file.assign(path);
        // The copies go to memory; the file that says whose the pilot's folder is, to the folder.
        store = backups::Store(folder + "/backups", std::chrono::system_clock::now,
                               [this](const std::string& at) -> std::unique_ptr<os_file::File> {
                                   if (at.ends_with("pilot-path.txt"))
                                       return os_file::createNew(at);
                                   return std::make_unique<Handle>(backup, os_file::Identity{});
                               });
    }
    InMemory(const InMemory&) = delete;
    InMemory& operator=(const InMemory&) = delete;
    ~InMemory() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

InMemory& memory() {
    static InMemory m;
    return m;
}

// Saves `edit` of `original` into the file in memory; returns what the file then holds.
const std::vector<std::uint8_t>& saveInMemory(const std::vector<std::uint8_t>& original,
                                              const pilot_edit::Edit& edit,
                                              pilot_session::Outcome& outcome) {
    InMemory& m = memory();
    m.content = original;
    m.backup.clear();
    const pilot_session::SaveResult result = pilot_session::save(m.file, original, edit, m.store);
    outcome = result.outcome;
    check(result.content == m.content);
    return m.content;
}

}  // namespace

// A run allocates and frees pilots of 152 KB a few times: held by the heap, not handed back to the
// system and fetched again each time.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::vector<std::uint8_t> original, saved;
    pilotFrom(data, size, original);
    const pilot_io::Pilot read = pilot_io::parse(original);

    check(read.name.size() <= static_cast<std::size_t>(NameLength));
    check(read.name.find('\0') == std::string::npos);
    check(read.currentMission >= 1 && read.currentMission <= MissionSlots);
    for (std::size_t i = 0; i < read.skippedMissions.size(); ++i) {
        check(read.skippedMissions[i] >= 1 && read.skippedMissions[i] < read.currentMission);
        check(i == 0 || read.skippedMissions[i - 1] < read.skippedMissions[i]);
    }
    const pilot_record::Record record = pilot_record::read(original);
    for (const pilot_record::Mission& m : record.missions) {
        check(m.status == original[missionStatusOffset(m.number)]);
    }
    for (const std::string& problem : pilot_check::problems(original)) check(!problem.empty());

    // An edit chosen by the input: each attribute kept or set to a value of its table.
    const std::uint8_t* choice = size > fields().size() ? data + fields().size() : nullptr;
    auto pick = [&](std::size_t i) -> int {
        return choice && size > fields().size() + i ? choice[i] : -1;
    };
    pilot_edit::Edit edit = pilot_edit::asLoaded(read);
    if (pick(0) >= 0 && pick(0) % 2) edit.name = "X" + std::to_string(pick(0));
    if (pick(1) >= 0) edit.rank = pick(1) % static_cast<int>(RankTitles.size());
    if (pick(2) >= 0) edit.rating = pick(2) % static_cast<int>(RatingTitles.size());
    if (pick(3) >= 0) edit.medal = pick(3) % static_cast<int>(MedalTitles.size());
    if (pick(4) >= 0) edit.currentMission = 1 + pick(4) % MissionSlots;
    if (pick(5) >= 0) edit.keepSkips = pick(5) % 2;

    const auto changed = pilot_edit::changed(read, edit);
    std::vector<pilot_io::ByteWrite> writes;
    try {
        writes = pilot_edit::plan(read, edit, original);
    } catch (const std::invalid_argument&) {
        // Only an unchanged empty name may be refused, and it never is: it is not changed.
        check(false);
    }
    saved = original;
    pilot_io::apply(saved, writes);

    // Only bytes that a save may write, each of them a byte that differs.
    static const std::vector<bool> writable = [] {
        std::vector<bool> v(PilotFileSize, false);
        for (std::uint64_t offset : fields()) v[offset] = true;
        return v;
    }();
    for (const auto& w : writes) {
        check(writable[w.offset]);
        check(original[w.offset] != w.value);
    }
    if (!writes.empty()) check(!changed.empty());
    const pilot_diff::Difference difference = pilot_diff::compare(original, saved);
    check(difference.empty() == writes.empty());
    check(difference.otherBytes == 0 && difference.record.empty());
    pilot_diff::lostProgress(original, saved);

    // The save writes the plan, after a backup of the file as it was, or nothing at all.
    pilot_session::Outcome outcome{};
    const std::vector<std::uint8_t>& inFile = saveInMemory(original, edit, outcome);
    check(inFile == saved);
    if (writes.empty()) {
        check(outcome == pilot_session::Outcome::NothingToSave && memory().backup.empty());
    } else {
        check(outcome == pilot_session::Outcome::Saved && memory().backup == original);
    }

    const pilot_io::Pilot again = pilot_io::parse(saved);
    check(again.name == edit.name);
    check(again.rank == edit.rank && again.rating == edit.rating && again.medal == edit.medal);
    if (edit.currentMission != read.currentMission) {
        check(again.currentMission == edit.currentMission);
    } else if (std::find(changed.begin(), changed.end(), pilot_edit::Attribute::Missions) !=
               changed.end()) {
        check(again.currentMission == read.currentMission);
        if (!edit.keepSkips) check(again.skippedMissions.empty());
    } else {
        check(again.currentMission == read.currentMission);
        check(again.skippedMissions == read.skippedMissions);
    }
    return 0;
}
