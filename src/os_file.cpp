#include "os_file.h"

namespace os_file {

FileError::FileError(std::string path, const std::string& reason)
    : std::runtime_error(reason), path_(std::move(path)) {}

}  // namespace os_file
