#include "pilot_fixture.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <stdexcept>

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
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        pilot[pilot_layout::missionStatusOffset(static_cast<int>(i) + 1)] = statuses[i];
    }
}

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

std::vector<std::size_t> differences(const Bytes& a, const Bytes& b) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i >= a.size() || i >= b.size() || a[i] != b[i]) at.push_back(i);
    }
    return at;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vandrel-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write(const std::string& name, const Bytes& bytes) const {
    auto p = file(name);
    writeFile(p, bytes);
    return p;
}

Unwritable::Unwritable(std::filesystem::path path)
    : path_(std::move(path)), immutable_(::geteuid() == 0) {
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

void Unwritable::setImmutable(bool on) const {
    int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + path_.string());
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    if (!ok && on) throw std::runtime_error("cannot make immutable: " + path_.string());
}

}  // namespace fixture
