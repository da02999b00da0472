#include "RecentPilots.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

QSettings settings() { return QSettings(QStringLiteral("vandrel"), QStringLiteral("vandrel")); }

const QString kRecent = QStringLiteral("recent");
const QString kLastFolder = QStringLiteral("lastFolder");

void store(const QStringList& recent) {
    QSettings s = settings();
    s.setValue(kRecent, recent);
    s.sync();
}

}  // namespace

QStringList RecentPilots::list() { return settings().value(kRecent).toStringList(); }

void RecentPilots::add(const QString& path) {
    QStringList recent = list();
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > Kept) recent.removeLast();
    QSettings s = settings();
    s.setValue(kRecent, recent);
    s.setValue(kLastFolder, QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    s.sync();
}

void RecentPilots::remove(const QString& path) {
    QStringList recent = list();
    recent.removeAll(path);
    store(recent);
}

void RecentPilots::clear() {
    QSettings s = settings();
    s.remove(kRecent);
    s.sync();
}

QString RecentPilots::lastFolder() {
    const QString folder = settings().value(kLastFolder).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

QString RecentPilots::shortFolder(const QString& path) {
    QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
#ifndef Q_OS_WIN
    const QString home = QDir::homePath();
    if (folder == home || folder.startsWith(home + QLatin1Char('/'))) {
        folder = QLatin1Char('~') + folder.mid(home.size());
    }
#endif
    return folder;
}
