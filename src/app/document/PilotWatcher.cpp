#include "PilotWatcher.h"

#include <QFileInfo>

#include "Dialogs.h"
#include "pilot_text.h"

PilotWatcher::PilotWatcher(std::function<bool(const pilot_io::Bytes&)> known,
                           os_file::Opener reader, Dialogs& dialogs, QObject* parent)
    : QObject(parent), known_(std::move(known)), reader_(std::move(reader)) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(QuietFor);
    // Doors from the event loop with no window of their own: a failure gets a box over none.
    dialogs.connectGuarded(&quiet_, &QTimer::timeout, this, &PilotWatcher::check, nullptr);
    auto changed = [this] { quiet_.start(); };
    dialogs.connectGuarded(&watcher_, &QFileSystemWatcher::fileChanged, this, changed, nullptr);
    dialogs.connectGuarded(&watcher_, &QFileSystemWatcher::directoryChanged, this, changed,
                           nullptr);
    looks_.setInterval(LookEvery);
    dialogs.connectGuarded(&looks_, &QTimer::timeout, this, &PilotWatcher::look, nullptr);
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
    unreadable_.clear();
}

void PilotWatcher::pause() { ++paused_; }

void PilotWatcher::resume() {
    if (--paused_ == 0) check();
}

void PilotWatcher::setSeen(const std::optional<pilot_io::Bytes>& content) {
    if (!path_.empty()) seen_ = content;
}

std::optional<pilot_io::Bytes> PilotWatcher::readDisk() const {
    return pilot_io::readPilotFileIfAny(path_, reader_);
}

std::optional<os_file::Stamp> PilotWatcher::stamp() const {
    try {
        return os_file::stampOf(path_);
    } catch (const os_file::FileError&) {
        return std::nullopt;
    }
}

void PilotWatcher::look() {
    const std::optional<os_file::Stamp> now = stamp();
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
    std::optional<pilot_io::Bytes> content;
    try {
        content = readDisk();
    } catch (const os_file::FileError& e) {
        if (unreadable_ != e.what()) {
            unreadable_ = e.what();
            emit unreadable(unreadable_);
        }
        return;
    }
    unreadable_.clear();
    // The program's own writes, whole or broken off, are no news, and nor is what the last
    // report told.
    if ((content && known_(*content)) || content == seen_) return;
    seen_ = content;
    emit changed(content);
}
