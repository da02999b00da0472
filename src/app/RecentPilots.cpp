#include "RecentPilots.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <algorithm>
#include <utility>

#include "PilotMessages.h"

namespace {

const QString kRecent = QStringLiteral("recent");
const QString kLastFolder = QStringLiteral("lastFolder");

}  // namespace

RecentPilots::RecentPilots(std::shared_ptr<QSettings> settings) : settings_(std::move(settings)) {}

void RecentPilots::store(const QStringList& recent) const {
    settings_->setValue(kRecent, recent);
    settings_->sync();
}

QStringList RecentPilots::list() const { return settings_->value(kRecent).toStringList(); }

void RecentPilots::add(const QString& path) const {
    QStringList recent = list();
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > Kept) recent.removeLast();
    settings_->setValue(kRecent, recent);
    settings_->setValue(kLastFolder, QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    settings_->sync();
}

void RecentPilots::remove(const QString& path) const {
    QStringList recent = list();
    recent.removeAll(path);
    store(recent);
}

void RecentPilots::clear() const {
    settings_->remove(kRecent);
    settings_->sync();
}

QString RecentPilots::lastFolder(const QString& otherwise) const {
    const QString folder = settings_->value(kLastFolder).toString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
    return otherwise.isEmpty() ? QDir::homePath() : otherwise;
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

void RecentPilots::fillMenu(QMenu* menu, const std::function<void(const QString&)>& open) const {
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
    QObject::connect(clearAll, &QAction::triggered, menu, [recent = *this] { recent.clear(); });
}
