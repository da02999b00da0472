#include "RecentPilots.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <algorithm>

#include "PilotMessages.h"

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

void RecentPilots::fillMenu(QMenu* menu, const std::function<void(const QString&)>& open) {
    menu->clear();
    const QStringList recent = list();
    auto fileName = [](const QString& path) { return PilotMessages::fileName(path); };
    for (int i = 0; i < recent.size(); ++i) {
        const QString path = recent[i];
        QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(fileName(path));
        // Pilots of one file name in two folders are told apart by their folder.
        const auto sameName = std::count_if(recent.begin(), recent.end(), [&](const QString& p) {
            return fileName(p).compare(fileName(path), Qt::CaseInsensitive) == 0;
        });
        if (sameName > 1) text += QStringLiteral(" \u2014 ") + shortFolder(path);
        QAction* item = menu->addAction(text);
        item->setObjectName(QStringLiteral("recent%1").arg(i + 1));
        item->setStatusTip(path);
        QObject::connect(item, &QAction::triggered, menu, [open, path] { open(path); });
    }
    menu->addSeparator();
    QAction* clearAll =
        menu->addAction(QCoreApplication::translate("RecentPilots", "Clear Recent"));
    clearAll->setObjectName(QStringLiteral("Clearrecent1"));
    clearAll->setEnabled(!recent.isEmpty());
    QObject::connect(clearAll, &QAction::triggered, menu, [] { clear(); });
}
