// The pilots loaded last and the folder of the last one, kept across runs in the settings
// (~/.config/vandrel/vandrel.conf on Linux, the registry on Windows). Every change is written at
// once: a program ended by a signal would lose it otherwise.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QMenu;

class RecentPilots {
  public:
    static constexpr int Kept = 8;

    // Newest first, as the system writes paths.
    static QStringList list();
    // Puts `path` first, drops the oldest beyond Kept, and makes its folder the last one.
    static void add(const QString& path);
    static void remove(const QString& path);
    static void clear();
    // The folder the Load dialog opens in: that of the pilot loaded last, else the home folder.
    static QString lastFolder();
    // A pilot's folder as the recent list shows it: the home folder as ~ on Linux.
    static QString shortFolder(const QString& path);
    // Fills the Open Recent menu: one item a pilot, which calls `open` with its path, and Clear
    // Recent. Built each time the menu opens: an item must not be deleted while it is being
    // triggered.
    static void fillMenu(QMenu* menu, const std::function<void(const QString&)>& open);
};
