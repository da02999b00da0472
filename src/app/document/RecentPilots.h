// The pilots loaded last and the folder of the last one, kept across runs in the program's
// settings. Every change is written at once: a program ended by a signal would lose it otherwise.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Dialogs;
class QMenu;
class QSettings;
class QWidget;

class RecentPilots {
  public:
    static constexpr int Kept = 8;

    // Kept in `settings`, which the program's windows share.
    explicit RecentPilots(std::shared_ptr<QSettings> settings);

    // Newest first, in the file layer's bytes: a path that has no text (a folder named under
    // another character set) is kept as its bytes, the others as the system writes paths.
    std::vector<std::string> list() const;
    // Puts `path` first, drops the oldest beyond Kept, and makes its folder the last one.
    void add(const std::string& path) const;
    void remove(const std::string& path) const;
    void clear() const;
    // The folder the Load dialog opens in: that of the pilot loaded last, else `otherwise`
    // (the first game folder found), else the home folder.
    QString lastFolder(const QString& otherwise = {}) const;
    // A pilot's folder as the recent list shows it: the home folder as ~ on Linux.
    static QString shortFolder(const QString& path);
    // Fills the Open Recent menu of `window`: one item a pilot, which calls `open` with its path,
    // and Clear Recent, each run through the guard of `dialogs`. Built each time the menu opens: an
    // item must not be deleted while it is being triggered.
    void fillMenu(QMenu* menu, const std::function<void(const std::string&)>& open, QWidget* window,
                  Dialogs& dialogs) const;

  private:
    void store(const std::vector<std::string>& recent) const;

    std::shared_ptr<QSettings> settings_;
};
