#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "os_file.h"

namespace os_file {

namespace {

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
        if (::fstat(handle(), &st) != 0) fail();
        return static_cast<std::uint64_t>(st.st_size);
    }

    void seek(std::uint64_t offset) override {
        if (::lseek(handle(), static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(-1)) {
            fail();
        }
    }

    std::uint8_t readByte() override {
        unsigned char byte = 0;
        ssize_t n = 0;
        do {
            n = ::read(handle(), &byte, 1);
        } while (n < 0 && errno == EINTR);
        if (n < 0) fail();
        if (n == 0) throw FileError(path_, "Read beyond end of file");
        return byte;
    }

    void writeByte(std::uint8_t value) override {
        ssize_t n = 0;
        do {
            n = ::write(handle(), &value, 1);
        } while (n < 0 && errno == EINTR);
        if (n < 0) fail();
        if (n == 0) throw FileError(path_, "Nothing was written");
    }

    void flush() override {
        if (::fsync(handle()) != 0) fail();
    }

    void close() override {
        int fd = handle();
        fd_ = -1;
        // Linux releases the descriptor even when close reports an error; retrying could close
        // a descriptor that another open has been given meanwhile.
        if (::close(fd) != 0 && errno != EINTR) fail();
    }

  private:
    int handle() const {
        if (fd_ < 0) throw FileError(path_, "File not open");
        return fd_;
    }
    [[noreturn]] void fail() const {
        throw FileError(path_, std::system_category().message(errno));
    }

    int fd_;
    std::string path_;
};

}  // namespace

std::unique_ptr<File> openExisting(const std::string& path) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw FileError(path, std::system_category().message(errno));
    return std::make_unique<PosixFile>(fd, path);
}

}  // namespace os_file
