#include "PilotWatcher.h"

#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "pilot_text.h"

PilotWatcher::PilotWatcher(std::function<bool(const pilot_io::Bytes&)> known, QObject* parent)
    : QObject(parent), known_(std::move(known)) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(QuietFor);
    connect(&quiet_, &QTimer::timeout, this, [this] { check(); });
    auto changed = [this] { quiet_.start(); };
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, changed);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, changed);
    looks_.setInterval(LookEvery);
    connect(&looks_, &QTimer::timeout, this, [this] { look(); });
}

void PilotWatcher::watch(const std::string& path, const pilot_io::Bytes& content) {
    stop();
    path_ = path;
    seen_ = content;
    if (!pilot_text::isText(path)) {
        looked_ = stamp();
        changing_ = false;
        looks_.start();
        return;
    }
    const QString shown = pilot_text::displayPath(path);
    watcher_.addPath(shown);
    watcher_.addPath(QFileInfo(shown).absolutePath());
}

void PilotWatcher::stop() {
    quiet_.stop();
    looks_.stop();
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

std::optional<PilotWatcher::Stamp> PilotWatcher::stamp() const {
    const std::filesystem::path file = os_file::fsPath(path_);
    std::error_code failed;
    Stamp now;
    now.size = std::filesystem::file_size(file, failed);
    if (!failed) now.written = std::filesystem::last_write_time(file, failed);
    if (failed) return std::nullopt;
    try {
        now.identity = os_file::identityOf(path_);
    } catch (const os_file::FileError&) {
        return std::nullopt;
    }
    return now;
}

void PilotWatcher::look() {
    const std::optional<Stamp> now = stamp();
    if (now != looked_) {
        looked_ = now;
        changing_ = true;
    } else if (changing_) {
        changing_ = false;
        check();
    }
}

void PilotWatcher::check() {
    if (paused_ > 0 || path_.empty()) return;
    if (pilot_text::isText(path_)) {
        const QString path = pilot_text::displayPath(path_);
        // A file replaced by a rename drops out of the watch; anything but a file is not
        // watched, so that the watch holds no folder that stands in its place.
        if (!watcher_.files().contains(path) && QFileInfo(path).isFile()) watcher_.addPath(path);
    }
    std::optional<pilot_io::Bytes> content = readDisk();
    // The program's own writes, whole or broken off, are no news, and nor is what the last
    // report told.
    if ((content && known_(*content)) || content == seen_) return;
    seen_ = content;
    emit changed(content);
}
