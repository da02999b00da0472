// The operating system's file services, as the editor uses them: open an existing file for reading
// and writing while other programs may still read and write it, query its size, move to an offset,
// read or write one byte, flush it to the storage device, close it. Every failure throws a
// FileError that carries the system's own reason. The platform code lives in one source file per
// system (os_file_posix.cpp, ...).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace os_file {

class FileError : public std::runtime_error {
  public:
    // `reason` is the system's text, for example "Permission denied"; what() returns it.
    FileError(std::string path, const std::string& reason);
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

class File {
  public:
    virtual ~File() = default;
    virtual std::uint64_t size() = 0;
    virtual void seek(std::uint64_t offset) = 0;
    virtual std::uint8_t readByte() = 0;
    virtual void writeByte(std::uint8_t value) = 0;
    // Returns only once what was written has reached the storage device.
    virtual void flush() = 0;
    // Releases the handle even when it throws.
    virtual void close() = 0;
};

// Paths are in the system's file-name encoding (UTF-8 on Linux and on Windows).
using Opener = std::function<std::unique_ptr<File>(const std::string& path)>;

// Opens an existing file, never creating one.
std::unique_ptr<File> openExisting(const std::string& path);

}  // namespace os_file
