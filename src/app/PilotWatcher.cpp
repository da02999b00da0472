#include "PilotWatcher.h"

#include <QFileInfo>

#include "pilot_text.h"

PilotWatcher::PilotWatcher(std::function<bool(const pilot_io::Bytes&)> known, QObject* parent)
    : QObject(parent), known_(std::move(known)) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(QuietFor);
    connect(&quiet_, &QTimer::timeout, this, [this] { check(); });
    auto changed = [this] { quiet_.start(); };
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, changed);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, changed);
}

void PilotWatcher::watch(const std::string& path, const pilot_io::Bytes& content) {
    stop();
    path_ = path;
    seen_ = content;
    const QString shown = pilot_text::displayPath(path);
    watcher_.addPath(shown);
    watcher_.addPath(QFileInfo(shown).absolutePath());
}

void PilotWatcher::stop() {
    quiet_.stop();
    const QStringList watched = watcher_.files() + watcher_.directories();
    if (!watched.isEmpty()) watcher_.removePaths(watched);
    path_.clear();
    seen_.reset();
}

void PilotWatcher::pause() { ++paused_; }

void PilotWatcher::resume() {
    if (--paused_ == 0) check();
}

void PilotWatcher::setSeen(const std::optional<pilot_io::Bytes>& content) {
    if (!path_.empty()) seen_ = content;
}

std::optional<pilot_io::Bytes> PilotWatcher::readDisk() const {
    return pilot_io::readPilotFileIfAny(path_);
}

void PilotWatcher::check() {
    if (paused_ > 0 || path_.empty()) return;
    const QString path = pilot_text::displayPath(path_);
    // A file replaced by a rename drops out of the watch; anything but a file is not watched,
    // so that the watch holds no folder that stands in its place.
    if (!watcher_.files().contains(path) && QFileInfo(path).isFile()) watcher_.addPath(path);
    std::optional<pilot_io::Bytes> content = readDisk();
    // The program's own writes, whole or broken off, are no news, and nor is what the last
    // report told.
    if ((content && known_(*content)) || content == seen_) return;
    seen_ = content;
    emit changed(content);
}
