// Watches a pilot file, and its folder to find it again when a program replaces it by a rename,
// and reports only news: a content that the program does not know the file to hold, and that no
// report has told already. A program writes a file in pieces (the game, as it exits): the file
// is read once its changes have stopped for a moment, so that what is reported is the whole
// write, not the part of it made so far. Paused around the program's own dealings with the file (a
// save and its questions): what happened meanwhile is looked at when the last pause ends.
// The system's watch takes a path as text: a file whose path has no text (a folder named under
// another character set) is looked at on a timer instead, and read once it has stopped changing.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "os_file.h"
#include "pilot_io.h"

class Dialogs;

class PilotWatcher : public QObject {
    Q_OBJECT

  public:
    // How long a file's changes must have stopped before it is read.
    static constexpr int QuietFor = 100;  // ms
    // How often a file that the system cannot watch is looked at.
    static constexpr int LookEvery = 500;  // ms

    // `known` tells a content that the file is known to hold: the program's own writes; the
    // file is read through `reader`; a failure in a look goes to the error box of `dialogs`.
    PilotWatcher(std::function<bool(const pilot_io::Bytes&)> known, os_file::Opener reader,
                 Dialogs& dialogs, QObject* parent = nullptr);

    // Watches the file at `path` (as the system names it), which holds `content` now.
    void watch(const std::string& path, const pilot_io::Bytes& content);
    void stop();
    // Pauses nest; when the last ends, the file is looked at at once, so that a write made
    // meanwhile by another program is news like any other.
    void pause();
    void resume();

    // What the file is now known to hold (the program's own write, or what a report told the
    // player): no news.
    void setSeen(const std::optional<pilot_io::Bytes>& content);

    // The pilot file as it is now; nothing when it is gone or no pilot file. Throws
    // os_file::FileError when it is there but cannot be read.
    std::optional<pilot_io::Bytes> readDisk() const;

  signals:
    // The file changed to `content` (nothing: it is gone or no pilot file).
    void changed(const std::optional<pilot_io::Bytes>& content);
    // The file could not be read, for the system's `reason`: told once, until it can be read or
    // fails for another reason.
    void unreadable(const std::string& reason);

  private:
    // What a look at the file tells of it without reading it; nothing when it names no file.
    std::optional<os_file::Stamp> stamp() const;
    void look();
    void check();

    std::function<bool(const pilot_io::Bytes&)> known_;
    os_file::Opener reader_;
    QFileSystemWatcher watcher_;
    // Started again by each change; the file is read when it runs out.
    QTimer quiet_;
    // The looks at a file that the system cannot watch, what the last one saw, and whether the
    // one before saw something else: the file is read once a look sees it as the last did.
    QTimer looks_;
    std::optional<os_file::Stamp> looked_;
    bool changing_ = false;
    std::string path_;
    int paused_ = 0;
    // What the file was last known to hold: the program's own write, or the last report.
    std::optional<pilot_io::Bytes> seen_;
    // Why the last read failed; empty when it did not.
    std::string unreadable_;
};
