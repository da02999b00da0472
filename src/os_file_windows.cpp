#include <windows.h>

#include <string>

#include "os_file.h"

namespace os_file {

namespace {

std::wstring widen(const std::string& path) {
    if (path.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(),
                                static_cast<int>(path.size()), nullptr, 0);
    if (n <= 0) throw FileError(path, "The file name is not valid UTF-8");
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                        wide.data(), n);
    return wide;
}

std::string narrow(const wchar_t* text, int length) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), n, nullptr, nullptr);
    return utf8;
}

// The system's own text for an error code, in UTF-8, without its line break.
std::string reason(DWORD code) {
    wchar_t* buffer = nullptr;
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text =
        length ? narrow(buffer, static_cast<int>(length)) : "Error " + std::to_string(code);
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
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
        unsigned char byte = 0;
        DWORD read = 0;
        if (!ReadFile(handle(), &byte, 1, &read, nullptr)) fail();
        if (read == 0) throw FileError(path_, reason(ERROR_HANDLE_EOF));
        return byte;
    }

    void writeByte(std::uint8_t value) override {
        DWORD written = 0;
        if (!WriteFile(handle(), &value, 1, &written, nullptr)) fail();
        if (written != 1) throw FileError(path_, reason(ERROR_WRITE_FAULT));
    }

    void flush() override {
        if (!FlushFileBuffers(handle())) fail();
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

}  // namespace

std::unique_ptr<File> openExisting(const std::string& path) {
    HANDLE handle = CreateFileW(widen(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw FileError(path, reason(GetLastError()));
    return std::make_unique<WindowsFile>(handle, path);
}

}  // namespace os_file
