// Watches a pilot file, and its folder to find it again when a program replaces it by a rename,
// and reports only news: a content that the program does not know the file to hold, and that no
// command of the program has seen already. Paused around the program's own writes.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "pilot_io.h"

class PilotWatcher : public QObject {
    Q_OBJECT

  public:
    // `known` tells a content that the file is known to hold: the program's own writes.
    explicit PilotWatcher(std::function<bool(const pilot_io::Bytes&)> known,
                          QObject* parent = nullptr);

    // Watches the file at `path` (in the file layer's UTF-8), which holds `content` now.
    void watch(const std::string& path, const pilot_io::Bytes& content);
    void stop();
    // While paused, what happens to the file is the program's own doing; resuming takes the
    // file as it is then as seen.
    void pause();
    void resume();

    // The pilot file as it is now; nothing when it is gone or no pilot file.
    std::optional<pilot_io::Bytes> readDisk() const;

  signals:
    // The file changed to `content` (nothing: it is gone or no pilot file).
    void changed(const std::optional<pilot_io::Bytes>& content);

  private:
    void check();

    std::function<bool(const pilot_io::Bytes&)> known_;
    QFileSystemWatcher watcher_;
    std::string path_;
    bool paused_ = false;
    // The file as the last command or report found it.
    std::optional<pilot_io::Bytes> seen_;
};
