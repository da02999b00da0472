#include "os_file.h"

namespace os_file {

FileError::FileError(std::string path, const std::string& reason)
    : std::runtime_error(reason), path_(std::move(path)) {}

NotRegularFile::NotRegularFile(std::string path)
    : FileError(std::move(path), "Not a regular file") {}

Locked::Locked(std::string path)
    : FileError(std::move(path), "Another Vandrel process is writing this file; try again") {}

std::filesystem::path fsPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Path(const std::filesystem::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace os_file
