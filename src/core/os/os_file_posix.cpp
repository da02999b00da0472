#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <thread>

#include "os_file.h"

namespace os_file {

namespace {

[[noreturn]] void fail(const std::string& path) {
    throw FileError(path, std::system_category().message(errno));
}

class PosixFile final : public File {
  public:
    PosixFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~PosixFile() override {
        if (fd_ >= 0) ::close(fd_);
    }
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    std::uint64_t size() override {
        struct stat st {};
        if (::fstat(handle(), &st) != 0) fail(path_);
        return static_cast<std::uint64_t>(st.st_size);
    }

    void seek(std::uint64_t offset) override {
        if (::lseek(handle(), static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(-1)) {
            fail(path_);
        }
    }

    std::uint8_t readByte() override {
        std::uint8_t byte = 0;
        if (read(&byte, 1) == 0) throw FileError(path_, "Read beyond end of file");
        return byte;
    }

    void writeByte(std::uint8_t value) override { write(&value, 1); }

    std::size_t read(std::uint8_t* into, std::size_t count) override {
        std::size_t done = 0;
        while (done < count) {
            ssize_t n = ::read(handle(), into + done, count - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) fail(path_);
            if (n == 0) break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

    void write(const std::uint8_t* from, std::size_t count) override {
        std::size_t done = 0;
        while (done < count) {
            ssize_t n = ::write(handle(), from + done, count - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) fail(path_);
            if (n == 0) throw FileError(path_, "Nothing was written");
            done += static_cast<std::size_t>(n);
        }
    }

    void truncate(std::uint64_t size) override {
        if (::ftruncate(handle(), static_cast<off_t>(size)) != 0) fail(path_);
    }

    void flush() override {
        if (::fsync(handle()) != 0) fail(path_);
    }

    void lock(std::chrono::milliseconds wait) override {
        // An open file description lock: it belongs to this handle alone, so closing another
        // descriptor of the same file cannot drop it, and it conflicts with the record locks
        // that Wine takes for a Windows program's lock.
        struct flock range {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        range.l_start = static_cast<off_t>(LockOffset);
        range.l_len = 1;
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            if (::fcntl(handle(), F_OFD_SETLK, &range) == 0) return;
            if (errno == EINTR) continue;
            // A file system that keeps no locks (some network and FUSE file systems) still lets
            // the pilot be written, as the game writes it.
            if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP) return;
            if (errno != EAGAIN && errno != EACCES) fail(path_);
            if (std::chrono::steady_clock::now() >= deadline) throw Locked(path_);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    Identity identity() override {
        struct stat st {};
        if (::fstat(handle(), &st) != 0) fail(path_);
        return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    }

    std::uint64_t freeSpace() override {
        struct statvfs fs {};
        if (::fstatvfs(handle(), &fs) != 0) fail(path_);
        return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
    }

    void close() override {
        int fd = handle();
        fd_ = -1;
        // Linux releases the descriptor even when close reports an error; retrying could close
        // a descriptor that another open has been given meanwhile.
        if (::close(fd) != 0 && errno != EINTR) fail(path_);
    }

  private:
    int handle() const {
        if (fd_ < 0) throw FileError(path_, "File not open");
        return fd_;
    }

    int fd_;
    std::string path_;
};

int openRetrying(const std::string& path, int flags) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool isSpecial(mode_t mode) {
    return S_ISFIFO(mode) || S_ISCHR(mode) || S_ISBLK(mode) || S_ISSOCK(mode);
}

std::chrono::system_clock::time_point timeOf(const timespec& t) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec)));
}

Stamp stampFrom(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_size),
            timeOf(st.st_mtim),
            timeOf(st.st_ctim),
            {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}};
}

}  // namespace

namespace {

std::unique_ptr<File> openRegular(const std::string& path, int access) {
    // A socket cannot be opened at all, so look before opening; the check after opening catches a
    // file swapped in between. Non-blocking, so that a FIFO never waits for a writer.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && isSpecial(st.st_mode)) throw NotRegularFile(path);
    int fd = openRetrying(path, access | O_NONBLOCK);
    if (fd < 0) fail(path);
    auto file = std::make_unique<PosixFile>(fd, path);
    if (::fstat(fd, &st) != 0) fail(path);
    if (isSpecial(st.st_mode)) throw NotRegularFile(path);
    // O_NONBLOCK stays: it changes nothing for a regular file.
    return file;
}

}  // namespace

std::unique_ptr<File> openExisting(const std::string& path) { return openRegular(path, O_RDWR); }

std::unique_ptr<File> openForReading(const std::string& path) {
    return openRegular(path, O_RDONLY);
}

Opened openListedForReading(const std::string& path) {
    int fd = openRetrying(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) fail(path);
    Opened opened;
    opened.file = std::make_unique<PosixFile>(fd, path);
    struct stat st {};
    if (::fstat(fd, &st) != 0) fail(path);
    if (isSpecial(st.st_mode)) throw NotRegularFile(path);
    opened.stamp = stampFrom(st);
    return opened;
}

Stamp stampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) fail(path);
    return stampFrom(st);
}

std::unique_ptr<File> createNew(const std::string& path) {
    int fd = openRetrying(path, O_RDWR | O_CREAT | O_EXCL);
    if (fd < 0) {
        if (errno == EEXIST) throw AlreadyExists(path, std::system_category().message(errno));
        fail(path);
    }
    return std::make_unique<PosixFile>(fd, path);
}

Identity identityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) fail(path);
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

namespace {

std::optional<std::string> realPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return std::nullopt;
    std::string result(real);
    std::free(real);
    return result;
}

std::optional<std::string> linkTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::nullopt;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n <= 0) return std::nullopt;
    target.resize(static_cast<std::size_t>(n));
    return target;
}

}  // namespace

std::string resolvedPath(const std::string& path) {
    std::string at = path;
    // As many links as the system follows before it gives up with ELOOP.
    for (int hops = 0; hops <= 40 && !at.empty(); ++hops) {
        if (std::optional<std::string> real = realPath(at)) return *real;
        const std::size_t slash = at.find_last_of('/');
        const std::string folder =
            slash == std::string::npos ? "." : (slash == 0 ? "/" : at.substr(0, slash));
        if (std::optional<std::string> target = linkTarget(at)) {
            // A link that points to no file: on to where it points.
            at = (*target)[0] == '/' ? *target : folder + "/" + *target;
            continue;
        }
        const std::string name = slash == std::string::npos ? at : at.substr(slash + 1);
        if (name.empty() || name == "." || name == "..") break;
        std::optional<std::string> realFolder = realPath(folder);
        if (!realFolder) break;
        return (*realFolder == "/" ? "" : *realFolder) + "/" + name;
    }
    return path;
}

bool renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) fail(to);
    // A file system that cannot rename without replacing. A file: a second name is made only
    // where there is none, then the first goes (should that fail, the file is in place all the
    // same, under two names).
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0) fail(from);
    if (!S_ISDIR(st.st_mode)) {
        if (::link(from.c_str(), to.c_str()) != 0) {
            if (errno == EEXIST) return false;
            fail(to);
        }
        ::unlink(from.c_str());
        return true;
    }
    // A folder: a plain rename replaces only an empty folder, and refuses one that holds anything.
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    if (errno == EEXIST || errno == ENOTEMPTY) return false;
    fail(to);
}

std::vector<std::string> regularFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            regular = ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (regular) names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

void syncFolder(const std::string& folder) {
    int fd = openRetrying(folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0) fail(folder);
    int result = ::fsync(fd);
    int saved = errno;
    ::close(fd);
    errno = saved;
    if (result != 0) fail(folder);
}

}  // namespace os_file
