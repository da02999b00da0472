#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "os_file.h"
#include "os_windows.h"

namespace os_file {

namespace {

std::wstring widen(const std::string& path) {
    std::optional<std::wstring> wide = os_windows::wide(path);
    if (!wide) throw FileError(path, "The file name is not valid UTF-8");
    return *wide;
}

using os_windows::reason;

Identity identityOfHandle(HANDLE handle, const std::string& path) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) throw FileError(path, reason(GetLastError()));
    return {info.dwVolumeSerialNumber,
            (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// FILETIME and LARGE_INTEGER times count 100 ns steps from 1601; the system clock's epoch is 1970.
std::chrono::system_clock::time_point timeOf(std::int64_t steps) {
    constexpr std::int64_t From1601To1970 = 116444736000000000LL;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>(steps - From1601To1970)));
}

Stamp stampOfHandle(HANDLE handle, const std::string& path) {
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandle(handle, &info) ||
        !GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
        throw FileError(path, reason(GetLastError()));
    }
    return {(std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
            timeOf(basic.LastWriteTime.QuadPart),
            timeOf(basic.ChangeTime.QuadPart),
            {info.dwVolumeSerialNumber,
             (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow}};
}

class WindowsFile final : public File {
  public:
    WindowsFile(HANDLE handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    ~WindowsFile() override {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    WindowsFile(const WindowsFile&) = delete;
    WindowsFile& operator=(const WindowsFile&) = delete;

    std::uint64_t size() override {
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(handle(), &size)) fail();
        return static_cast<std::uint64_t>(size.QuadPart);
    }

    void seek(std::uint64_t offset) override {
        LARGE_INTEGER to{};
        to.QuadPart = static_cast<LONGLONG>(offset);
        if (!SetFilePointerEx(handle(), to, nullptr, FILE_BEGIN)) fail();
    }

    std::uint8_t readByte() override {
        std::uint8_t byte = 0;
        if (read(&byte, 1) == 0) throw FileError(path_, reason(ERROR_HANDLE_EOF));
        return byte;
    }

    void writeByte(std::uint8_t value) override { write(&value, 1); }

    std::size_t read(std::uint8_t* into, std::size_t count) override {
        std::size_t done = 0;
        while (done < count) {
            DWORD got = 0;
            DWORD want = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
            if (!ReadFile(handle(), into + done, want, &got, nullptr)) fail();
            if (got == 0) break;
            done += got;
        }
        return done;
    }

    void write(const std::uint8_t* from, std::size_t count) override {
        std::size_t done = 0;
        while (done < count) {
            DWORD put = 0;
            DWORD want = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
            if (!WriteFile(handle(), from + done, want, &put, nullptr)) fail();
            if (put == 0) throw FileError(path_, reason(ERROR_WRITE_FAULT));
            done += put;
        }
    }

    void truncate(std::uint64_t size) override {
        seek(size);
        if (!SetEndOfFile(handle())) fail();
    }

    void flush() override {
        if (!FlushFileBuffers(handle())) fail();
    }

    void lock(std::chrono::milliseconds wait) override {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            OVERLAPPED at{};
            at.Offset = static_cast<DWORD>(LockOffset & 0xFFFFFFFFu);
            at.OffsetHigh = static_cast<DWORD>(LockOffset >> 32);
            if (LockFileEx(handle(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                           &at)) {
                return;
            }
            DWORD code = GetLastError();
            if (code != ERROR_LOCK_VIOLATION && code != ERROR_IO_PENDING) fail();
            if (std::chrono::steady_clock::now() >= deadline) throw Locked(path_);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    Identity identity() override { return identityOfHandle(handle(), path_); }

    std::uint64_t freeSpace() override {
        // Asked of the file's folder: the system tells the room of a volume by a folder on it.
        handle();
        const std::size_t slash = path_.find_last_of("\\/");
        const std::string folder = slash == std::string::npos ? "." : path_.substr(0, slash + 1);
        ULARGE_INTEGER available{};
        if (!GetDiskFreeSpaceExW(widen(folder).c_str(), &available, nullptr, nullptr)) fail();
        return available.QuadPart;
    }

    void close() override {
        HANDLE h = handle();
        handle_ = INVALID_HANDLE_VALUE;
        if (!CloseHandle(h)) fail();
    }

  private:
    HANDLE handle() const {
        if (handle_ == INVALID_HANDLE_VALUE) throw FileError(path_, reason(ERROR_INVALID_HANDLE));
        return handle_;
    }
    [[noreturn]] void fail() const { throw FileError(path_, reason(GetLastError())); }

    HANDLE handle_;
    std::string path_;
};

HANDLE openHandle(const std::string& path, DWORD disposition,
                  DWORD access = GENERIC_READ | GENERIC_WRITE) {
    // Other programs may go on reading, writing, renaming and deleting the file meanwhile.
    return CreateFileW(widen(path).c_str(), access,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The file, and its handle for a question the file's own functions do not ask.
std::pair<std::unique_ptr<File>, HANDLE> openRegularHandle(const std::string& path, DWORD access) {
    HANDLE handle = openHandle(path, OPEN_EXISTING, access);
    if (handle == INVALID_HANDLE_VALUE) throw FileError(path, reason(GetLastError()));
    auto file = std::make_unique<WindowsFile>(handle, path);
    // A pipe or a device (COM1, CON, ...) is no pilot file, and reading one could block.
    if (GetFileType(handle) != FILE_TYPE_DISK) throw NotRegularFile(path);
    return {std::move(file), handle};
}

std::unique_ptr<File> openRegular(const std::string& path, DWORD access) {
    return openRegularHandle(path, access).first;
}

}  // namespace

std::unique_ptr<File> openExisting(const std::string& path) {
    return openRegular(path, GENERIC_READ | GENERIC_WRITE);
}

std::unique_ptr<File> openForReading(const std::string& path) {
    return openRegular(path, GENERIC_READ);
}

Opened openListedForReading(const std::string& path) {
    auto [file, handle] = openRegularHandle(path, GENERIC_READ);
    Opened opened;
    opened.file = std::move(file);
    opened.stamp = stampOfHandle(handle, path);
    return opened;
}

Stamp stampOf(const std::string& path) {
    // No access asked: only the file's attributes are read.
    HANDLE handle = openHandle(path, OPEN_EXISTING, 0);
    if (handle == INVALID_HANDLE_VALUE) throw FileError(path, reason(GetLastError()));
    try {
        const Stamp stamp = stampOfHandle(handle, path);
        CloseHandle(handle);
        return stamp;
    } catch (...) {
        CloseHandle(handle);
        throw;
    }
}

std::unique_ptr<File> createNew(const std::string& path) {
    HANDLE handle = openHandle(path, CREATE_NEW);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) {
            throw AlreadyExists(path, reason(code));
        }
        throw FileError(path, reason(code));
    }
    return std::make_unique<WindowsFile>(handle, path);
}

Identity identityOf(const std::string& path) {
    // No access asked: only the file's attributes are read.
    HANDLE handle = openHandle(path, OPEN_EXISTING, 0);
    if (handle == INVALID_HANDLE_VALUE) throw FileError(path, reason(GetLastError()));
    try {
        // A file deleted while open keeps its name until the last handle goes: it is gone all
        // the same.
        FILE_STANDARD_INFO standard{};
        if (GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) &&
            standard.DeletePending) {
            throw FileError(path, reason(ERROR_FILE_NOT_FOUND));
        }
        Identity identity = identityOfHandle(handle, path);
        CloseHandle(handle);
        return identity;
    } catch (...) {
        CloseHandle(handle);
        throw;
    }
}

namespace {

// The final path of an existing file or folder, links and junctions followed, in the form
// "C:\\dir\\name" or "\\\\server\\share\\name".
std::optional<std::string> finalPath(const std::string& path) {
    std::wstring wide;
    try {
        wide = widen(path);
    } catch (const FileError&) {
        return std::nullopt;
    }
    HANDLE handle =
        CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    std::wstring buffer(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n >= buffer.size()) {
        buffer.resize(n + 1);
        n = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    CloseHandle(handle);
    if (n == 0 || n >= buffer.size()) return std::nullopt;
    buffer.resize(n);
    if (buffer.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        buffer = L"\\\\" + buffer.substr(8);
    } else if (buffer.rfind(L"\\\\?\\", 0) == 0) {
        buffer = buffer.substr(4);
    }
    return os_windows::utf8(buffer.data(), static_cast<int>(buffer.size()));
}

}  // namespace

std::string resolvedPath(const std::string& path) {
    if (std::optional<std::string> real = finalPath(path)) return *real;
    // A file not made yet: where its folder really is.
    const std::size_t slash = path.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == ".." || name.find(':') != std::string::npos) {
        return path;
    }
    std::optional<std::string> realFolder = finalPath(folder);
    if (!realFolder) return path;
    if (realFolder->back() != '\\') *realFolder += '\\';
    return *realFolder + name;
}

bool renameNoReplace(const std::string& from, const std::string& to) {
    if (MoveFileExW(widen(from).c_str(), widen(to).c_str(), 0)) return true;
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return false;
    throw FileError(to, reason(code));
}

std::vector<std::string> regularFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::wstring pattern;
    try {
        pattern = widen(folder + "\\*");
    } catch (const FileError&) {
        return names;
    }
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        names.push_back(
            os_windows::utf8(found.cFileName, static_cast<int>(wcslen(found.cFileName))));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// Windows makes a new file's folder entry durable with the file's own flush.
void syncFolder(const std::string&) {}

}  // namespace os_file
