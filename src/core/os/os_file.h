// The operating system's file services, as the editor uses them: open an existing regular file for
// reading and writing while other programs may still read, write, rename or delete it; create a
// new file; query the size and the room left beside it; move to an offset; read or write bytes; cut
// to a size; flush to the storage device; take the writers' lock; tell which file a handle or a
// path names; close. Every failure throws a FileError that carries the system's own reason. The
// platform code lives in one source file per system (os_file_posix.cpp, os_file_windows.cpp).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace os_file {

class FileError : public std::runtime_error {
  public:
    // `reason` is the system's text, for example "Permission denied"; what() returns it.
    FileError(std::string path, const std::string& reason);
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// The path names a FIFO, a device or a socket: never opened, since reading one could block.
class NotRegularFile : public FileError {
  public:
    explicit NotRegularFile(std::string path);
};

// createNew found a file of that name already there.
class AlreadyExists : public FileError {
  public:
    using FileError::FileError;
};

// Another writer held the file's lock for longer than the wait.
class Locked : public FileError {
  public:
    explicit Locked(std::string path);
};

// Which file a handle or a path names, whatever it is called: the device and inode on Linux, the
// volume serial number and file index on Windows.
struct Identity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const Identity&) const = default;
};

class File {
  public:
    virtual ~File() = default;
    virtual std::uint64_t size() = 0;
    virtual void seek(std::uint64_t offset) = 0;
    virtual std::uint8_t readByte() = 0;
    virtual void writeByte(std::uint8_t value) = 0;
    // Reads up to `count` bytes from the position on; fewer only at the end of the file.
    virtual std::size_t read(std::uint8_t* into, std::size_t count) = 0;
    // Writes all `count` bytes at the position, or throws.
    virtual void write(const std::uint8_t* from, std::size_t count) = 0;
    // Cuts or extends the file to `size` bytes.
    virtual void truncate(std::uint64_t size) = 0;
    // Returns only once what was written has reached the storage device.
    virtual void flush() = 0;
    // Takes the lock that every writer of pilot files in this program takes for the whole of its
    // write, waiting up to `wait` for another writer to finish; throws Locked after that. The
    // lock is advisory: it lies beyond any file's data, so readers and the game are not held up.
    // It goes with the handle.
    virtual void lock(std::chrono::milliseconds wait) = 0;
    virtual Identity identity() = 0;
    // The bytes that this user may still write on the device that holds the file.
    virtual std::uint64_t freeSpace() = 0;
    // Releases the handle even when it throws.
    virtual void close() = 0;
};

// Paths are in UTF-8 on every system.
using Opener = std::function<std::unique_ptr<File>(const std::string& path)>;

// Opens an existing regular file for reading and writing, never creating one. Throws
// NotRegularFile, without blocking, for a FIFO, a device or a socket.
std::unique_ptr<File> openExisting(const std::string& path);

// The same for reading only: for files that are looked at and never written.
std::unique_ptr<File> openForReading(const std::string& path);

// What a look at a file tells of it without reading it: every write into it and every rename
// over it changes it. The time last written alone is not enough: a copy tool that keeps times, or
// a file system that keeps them to 2 seconds, sets it back. The change time is the system's own
// (the inode's on Linux, ChangeTime on Windows), which no ordinary program can set back.
struct Stamp {
    std::uint64_t size = 0;
    std::chrono::system_clock::time_point lastWritten;
    std::chrono::system_clock::time_point changed;
    Identity identity;
    bool operator==(const Stamp&) const = default;
};

// The stamp of the file that `path` names now; throws FileError when it names none.
Stamp stampOf(const std::string& path);

// A file opened for reading with its stamp at the open.
struct Opened {
    std::unique_ptr<File> file;
    Stamp stamp;
};
// Opens for reading a file that a folder's listing gave as a regular file, which the system then
// tells about from the same look that refuses anything else put in its place (NotRegularFile):
// fewer calls than openForReading, for a folder of many files.
Opened openListedForReading(const std::string& path);

// Creates a file that does not exist yet, for reading and writing; throws AlreadyExists if it does.
std::unique_ptr<File> createNew(const std::string& path);

// The file that `path` names now; throws FileError when it names none.
Identity identityOf(const std::string& path);

// The path of the file that the system opens for `path`, absolute, with every symbolic link and
// every "." and ".." resolved as the system resolves them (a link before a ".." is followed first).
// A file that does not exist yet, or a link that points to none, resolves to where it would be
// made: its folder resolved, its own name kept. A path whose folder cannot be resolved either is
// returned as it is given.
std::string resolvedPath(const std::string& path);

// Renames the file or folder `from` to `to` unless `to` exists (where the file system cannot do
// that in one step, an empty folder at `to` may be replaced); returns false, leaving both as they
// are, when it does. Throws FileError on any other failure.
bool renameNoReplace(const std::string& from, const std::string& to);

// The time a second writer waits for the lock before giving up.
inline constexpr std::chrono::milliseconds LockWait{2000};
// Where the lock lies: far beyond any pilot file's data, so that on Windows, where a locked range
// cannot be read through other handles, the game can still read the file meanwhile. The Linux
// and Windows programs lock the same byte, and Wine passes a Windows lock on as a Linux one.
inline constexpr std::uint64_t LockOffset = std::uint64_t{1} << 40;

// The names of the regular files in `folder` (a link counting as what it leads to), in no
// order; none when the folder cannot be read. Quicker than std::filesystem, which makes a path
// of every entry.
std::vector<std::string> regularFilesIn(const std::string& folder);

// Makes a file's entry in its folder durable, where the system needs that (a no-op on Windows).
void syncFolder(const std::string& folder);

// The UTF-8 path as a std::filesystem path, and back.
std::filesystem::path fsPath(const std::string& utf8);
std::string utf8Path(const std::filesystem::path& path);

}  // namespace os_file
