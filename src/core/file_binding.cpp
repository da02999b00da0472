#include "file_binding.h"

#include <utility>

FileBinding::FileBinding(os_file::Opener opener, os_file::Opener creator, os_file::Opener reader)
    : opener_(std::move(opener)), creator_(std::move(creator)), reader_(std::move(reader)) {}

void FileBinding::assign(const std::string& path) {
    file_.reset();
    // The file the system opens for the path, whatever links or ".." lead to it: every later
    // open, lock, backup and check is of that one file.
    path_ = os_file::resolvedPath(path);
}

void FileBinding::reopen() {
    close();
    file_ = opener_(path_);
}

void FileBinding::create(const std::string& at) {
    close();
    file_ = creator_(at);
}

os_file::File& FileBinding::file() {
    if (!file_) throw os_file::FileError(path_, "File not open");
    return *file_;
}

void FileBinding::close() {
    if (!file_) return;
    std::unique_ptr<os_file::File> closing = std::move(file_);
    closing->close();
}
