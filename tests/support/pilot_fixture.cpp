#include "pilot_fixture.h"

#include <fstream>
#include <random>
#include <stdexcept>

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include "os_file.h"
#include "pilot_layout.h"

namespace fixture {

Bytes zeroPilot(std::size_t size) { return Bytes(size, 0); }

Bytes noisePilot(std::uint32_t seed, std::size_t size) {
    std::mt19937 rng(seed);
    Bytes bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng() & 0xFF);
    return bytes;
}

void setName(Bytes& pilot, const std::string& name) {
    for (std::size_t i = 0; i < 12; ++i) {
        pilot[i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0;
    }
}

void setMissions(Bytes& pilot, const std::vector<std::uint8_t>& statuses) {
    for (int n = 1; n <= pilot_layout::MissionSlots; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        pilot[pilot_layout::missionStatusOffset(n)] = i < statuses.size() ? statuses[i] : 0;
    }
}

Bytes keyan(const Keyan& pilot) {
    Bytes bytes = noisePilot(pilot.seed);
    setName(bytes, "Keyan");
    if (pilot.rank) bytes[pilot_layout::RankOffset] = *pilot.rank;
    if (pilot.rating) bytes[pilot_layout::RatingOffset] = *pilot.rating;
    if (pilot.medal) bytes[pilot_layout::MedalOffset] = *pilot.medal;
    setMissions(bytes, pilot.missions);
    return bytes;
}

void set32(Bytes& pilot, std::size_t offset, std::int32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        pilot.at(offset + i) =
            static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
    }
}

namespace {

// Counts by craft type into the table at `offset` (and its copy, if any), and their sum spread
// over the first five counts of skill table `skillTable`.
void setTally(Bytes& pilot, const std::vector<std::pair<int, std::int32_t>>& counts,
              std::size_t offset, std::size_t skillTable, std::size_t copyOffset = 0) {
    std::int32_t sum = 0;
    for (auto [type, count] : counts) {
        set32(pilot, offset + 4 * static_cast<std::size_t>(type), count);
        if (copyOffset != 0) set32(pilot, copyOffset + 4 * static_cast<std::size_t>(type), count);
        sum += count;
    }
    const std::size_t skills =
        pilot_layout::SkillTablesOffset + pilot_layout::SkillTableSize * skillTable;
    for (std::int32_t skill = 0; skill < 5; ++skill)
        set32(pilot, skills + 4 * static_cast<std::size_t>(skill), (sum + skill) / 5);
}

}  // namespace

Bytes gamePilot(const GamePilot& p) {
    using namespace pilot_layout;
    Bytes pilot = zeroPilot();
    setName(pilot, p.name);
    pilot[RankOffset] = p.rank;
    pilot[RatingOffset] = p.rating;
    pilot[MedalOffset] = p.medal;
    std::int32_t bestScores = 0, bonuses = 0;
    for (const Flight& f : p.flights) {
        const std::size_t record = missionRecordOffset(f.mission);
        set32(pilot, record + RecordFlown, f.flown);
        set32(pilot, record + RecordStatus, f.status);
        set32(pilot, record + RecordBestScore, f.bestScore);
        set32(pilot, record + RecordBestTime, f.bestTime);
        set32(pilot, record + RecordBonus, f.bonus);
        bestScores += f.bestScore;
        bonuses += f.bonus;
    }
    set32(pilot, TourOfDutyScoreOffset, bestScores);
    set32(pilot, AzzameenScoreOffset, p.azzameenScore);
    set32(pilot, SimulatorScoreOffset, p.simulatorScore);
    set32(pilot, TotalScoreOffset, bestScores + p.azzameenScore + p.simulatorScore);
    set32(pilot, TotalBonusOffset, bonuses);
    set32(pilot, LasersHitOffset, p.lasersHit);
    set32(pilot, LasersFiredOffset, p.lasersFired);
    set32(pilot, WarheadsHitOffset, p.warheadsHit);
    set32(pilot, WarheadsFiredOffset, p.warheadsFired);
    set32(pilot, CraftLostOffset, p.craftLost);
    setTally(pilot, p.tourOfDuty.kills, TourOfDutyKillsOffset, 0, TourOfDutyKillsCopyOffset);
    setTally(pilot, p.tourOfDuty.assists, TourOfDutyAssistsOffset, 3, TourOfDutyAssistsCopyOffset);
    setTally(pilot, p.azzameen.kills, AzzameenKillsOffset, 1);
    setTally(pilot, p.azzameen.assists, AzzameenAssistsOffset, 4);
    setTally(pilot, p.simulator.kills, SimulatorKillsOffset, 2);
    setTally(pilot, p.simulator.assists, SimulatorAssistsOffset, 5);
    return pilot;
}

std::vector<Flight> flown(int first, int last) {
    std::vector<Flight> flights;
    for (int n = first; n <= last; ++n) {
        flights.push_back({n, 1, 1, 2000 + 10 * n, 150 + n, n % 3 == 0 ? 100 : 0});
    }
    return flights;
}

namespace {

GamePilot campaign() {
    GamePilot p;
    p.rank = 4;    // Lieutenant
    p.rating = 6;  // Marksman 2nd
    p.medal = 4;   // Silver Scimitar
    p.flights = flown(4, 7);
    for (const Flight& f : flown(10, 30)) p.flights.push_back(f);
    p.flights.front().bestScore = 2490;
    p.flights.front().bestTime = 197;
    p.simulatorScore = 1500;
    p.lasersHit = 4457;
    p.lasersFired = 9172;
    p.warheadsHit = 40;
    p.warheadsFired = 52;
    p.craftLost = 2;
    p.tourOfDuty.kills = {{0, 41}, {1, 77}, {5, 120}, {37, 19}, {227, 18}};
    p.tourOfDuty.assists = {{1, 30}, {5, 44}, {120, 10}};
    p.simulator.kills = {{1, 3}, {5, 6}};
    p.simulator.assists = {{5, 2}};
    return p;
}

}  // namespace

Bytes campaignPilot() { return gamePilot(campaign()); }

GamePilot everyPlace() {
    GamePilot p = campaign();
    p.azzameenScore = 2600;
    p.azzameen.kills = {{3, 20}, {512, 6}};
    p.azzameen.assists = {{3, 2}};
    p.simulator.kills = {{1, 30}, {511, 20}};
    p.simulator.assists = {{5, 15}};
    return p;
}

Bytes addedCampaignPilot() {
    GamePilot p;
    p.name = "Corran";
    for (int n = 1; n <= 53; ++n) p.flights.push_back({n, 0, 1, 0, 0, 0});
    for (const Flight& f : flown(54, 58)) p.flights.push_back(f);
    return gamePilot(p);
}

std::string utf8(const std::filesystem::path& path) { return os_file::utf8Path(path); }

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

const std::set<std::size_t>& writableOffsets() {
    using namespace pilot_layout;
    static const std::set<std::size_t> offsets = [] {
        std::set<std::size_t> at;
        for (int i = 0; i < NameLength; ++i) at.insert(NameOffset + static_cast<std::size_t>(i));
        at.insert({RankOffset, RatingOffset, MedalOffset});
        for (int n = 1; n <= MissionSlots; ++n) at.insert(missionStatusOffset(n));
        return at;
    }();
    return offsets;
}

std::vector<std::uint8_t> statuses(const Bytes& pilot) {
    std::vector<std::uint8_t> s;
    for (int n = 1; n <= pilot_layout::MissionSlots; ++n) {
        s.push_back(pilot[pilot_layout::missionStatusOffset(n)]);
    }
    return s;
}

std::vector<std::size_t> differences(const Bytes& a, const Bytes& b) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i >= a.size() || i >= b.size() || a[i] != b[i]) at.push_back(i);
    }
    return at;
}

TempDir::TempDir() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() /
                         ("vandrel-test-" + std::to_string(random()) + std::to_string(attempt));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::file(const std::string& name) const {
    return path_ / os_file::fsPath(name);
}

std::filesystem::path TempDir::write(const std::string& name, const Bytes& bytes) const {
    auto p = file(name);
    writeFile(p, bytes);
    return p;
}

namespace {
bool isRoot() {
#ifdef __linux__
    return ::geteuid() == 0;
#else
    return false;
#endif
}
}  // namespace

Unwritable::Unwritable(std::filesystem::path path) : path_(std::move(path)), immutable_(isRoot()) {
    if (immutable_) {
        setImmutable(true);
    } else {
        std::filesystem::permissions(path_,
                                     std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    }
}

Unwritable::~Unwritable() {
    if (immutable_) {
        setImmutable(false);
    } else {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ignored);
    }
}

void Unwritable::setImmutable([[maybe_unused]] bool on) const {
#ifdef __linux__
    int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + path_.string());
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    if (!ok && on) throw std::runtime_error("cannot make immutable: " + path_.string());
#endif
}

}  // namespace fixture
