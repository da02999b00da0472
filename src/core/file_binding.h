// A file bound to a path that is opened and closed again over time: the editor keeps the path of
// the loaded pilot and reopens it for each save or close.
#pragma once

#include <memory>
#include <string>

#include "os_file.h"

class FileBinding {
  public:
    explicit FileBinding(os_file::Opener opener = os_file::openExisting,
                         os_file::Opener creator = os_file::createNew,
                         os_file::Opener reader = os_file::openForReading);

    // Binds to the file that `path` names, as os_file::resolvedPath gives it; an open file is
    // dropped without a close report.
    void assign(const std::string& path);
    const std::string& path() const { return path_; }

    // Opens the bound path, closing the file first if it is still open.
    void reopen();
    // Creates `at`, which must not exist yet, and keeps it open as the file, bound to the path
    // all the same: a file that did not exist is written under a name of its own beside the
    // path, then renamed into place whole.
    void create(const std::string& at);
    bool isOpen() const { return file_ != nullptr; }
    // The open file; throws when it is not open.
    os_file::File& file();
    // Closes the file if it is open. The handle is gone afterwards even when this throws.
    void close();

    // Where the files that are only looked at are opened from, for reading only: the bound file
    // between commands, and the files a command compares it with.
    const os_file::Opener& reader() const { return reader_; }

  private:
    os_file::Opener opener_;
    os_file::Opener creator_;
    os_file::Opener reader_;
    std::string path_;
    std::unique_ptr<os_file::File> file_;
};
