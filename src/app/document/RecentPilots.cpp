#include "RecentPilots.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <algorithm>
#include <utility>

#include "Dialogs.h"
#include "PilotMessages.h"
#include "pilot_text.h"

namespace {

constexpr QLatin1String kRecent("recent");
constexpr QLatin1String kLastFolder("lastFolder");

// The paths as the settings keep them: each as the system writes paths where it is text, else as
// its bytes. A list of text alone stays a list of strings, as earlier versions kept it.
QVariant kept(const std::vector<std::string>& recent) {
    QStringList texts;
    QVariantList entries;
    for (const std::string& path : recent) {
        if (pilot_text::isText(path)) {
            texts << pilot_text::displayPath(path);
            entries << pilot_text::displayPath(path);
        } else {
            entries << QByteArray::fromStdString(path);
        }
    }
    return texts.size() == entries.size() ? QVariant(texts) : QVariant(entries);
}

std::string pathOf(const QVariant& entry) {
    return entry.typeId() == QMetaType::QByteArray ? entry.toByteArray().toStdString()
                                                   : pilot_text::nativePath(entry.toString());
}

}  // namespace

RecentPilots::RecentPilots(std::shared_ptr<QSettings> settings) : settings_(std::move(settings)) {}

void RecentPilots::store(const std::vector<std::string>& recent) const {
    settings_->setValue(kRecent, kept(recent));
    settings_->sync();
}

std::vector<std::string> RecentPilots::list() const {
    std::vector<std::string> recent;
    for (const QVariant& entry : settings_->value(kRecent).toList()) {
        recent.push_back(pathOf(entry));
    }
    return recent;
}

void RecentPilots::add(const std::string& path) const {
    // As a later list gives it back, so that it replaces its own earlier entry.
    const std::string entry = pathOf(kept({path}).toList().front());
    std::vector<std::string> recent = list();
    std::erase(recent, entry);
    recent.insert(recent.begin(), entry);
    if (recent.size() > Kept) recent.resize(Kept);
    settings_->setValue(kRecent, kept(recent));
    settings_->setValue(kLastFolder, pilot_text::folderOf(path));
    settings_->sync();
}

void RecentPilots::remove(const std::string& path) const {
    std::vector<std::string> recent = list();
    std::erase(recent, path);
    store(recent);
}

void RecentPilots::clear() const {
    settings_->remove(kRecent);
    settings_->sync();
}

QString RecentPilots::lastFolder(const QString& otherwise) const {
    QString folder = settings_->value(kLastFolder).toString();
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

void RecentPilots::fillMenu(QMenu* menu, const std::function<void(const std::string&)>& open,
                            QWidget* window, Dialogs& dialogs) const {
    menu->clear();
    const std::vector<std::string> recent = list();
    auto fileName = [](const std::string& path) { return PilotMessages::fileName(path); };
    for (std::size_t i = 0; i < recent.size(); ++i) {
        const std::string& path = recent[i];
        QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(fileName(path));
        // Pilots of one file name in two folders are told apart by their folder.
        const auto sameName =
            std::count_if(recent.begin(), recent.end(), [&](const std::string& p) {
                return fileName(p).compare(fileName(path), Qt::CaseInsensitive) == 0;
            });
        if (sameName > 1)
            text += QStringLiteral(" \u2014 ") + shortFolder(pilot_text::displayPath(path));
        QAction* item = menu->addAction(text);
        item->setObjectName(QStringLiteral("recent%1").arg(i + 1));
        item->setStatusTip(pilot_text::displayPath(path));
        dialogs.connectGuarded(
            item, &QAction::triggered, menu, [open, path] { open(path); }, window);
    }
    menu->addSeparator();
    QAction* clearAll =
        menu->addAction(QCoreApplication::translate("RecentPilots", "Clear Recent"));
    clearAll->setObjectName(QStringLiteral("Clearrecent1"));
    clearAll->setEnabled(!recent.empty());
    dialogs.connectGuarded(
        clearAll, &QAction::triggered, menu, [recent = *this] { recent.clear(); }, window);
}
