#include "Restore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "pilot_io.h"
#include "pilot_layout.h"
#include "pilot_text.h"
#include "window_metrics.h"

namespace {

// "yyyyMMdd-HHmmss" as "yyyy-MM-dd HH:mm:ss", and "(2)" for the second backup of a second.
QString when(const backups::Backup& backup) {
    const QString s = QString::fromStdString(backup.stamp);
    QString text =
        QStringLiteral("%1-%2-%3 %4:%5:%6")
            .arg(s.mid(0, 4), s.mid(4, 2), s.mid(6, 2), s.mid(9, 2), s.mid(11, 2), s.mid(13, 2));
    if (backup.sequence > 1) text += QStringLiteral(" (%1)").arg(backup.sequence);
    return text;
}

QStringList describe(const backups::Backup& backup) {
    using namespace pilot_layout;
    try {
        const pilot_io::Pilot pilot = pilot_io::parse(pilot_io::readPilotFile(backup.path));
        return {when(backup), pilot_text::nameToText(pilot.name),
                pilot_text::title(RankTitles, pilot.rank),
                pilot_text::title(MissionTitles, pilot.currentMission - 1)};
    } catch (const std::exception&) {
        return {when(backup), QStringLiteral("(not a pilot file)")};
    }
}

}  // namespace

TfrmRestore::TfrmRestore(const std::vector<backups::Backup>& list, QWidget* parent)
    : QDialog(parent), list_(list) {
    setObjectName(QStringLiteral("frmRestore"));
    setWindowTitle(QStringLiteral("Restore backup"));

    lstBackups = new QTreeWidget(this);
    lstBackups->setObjectName(QStringLiteral("lstBackups"));
    lstBackups->setRootIsDecorated(false);
    lstBackups->setHeaderLabels({QStringLiteral("Saved"), QStringLiteral("Name"),
                                 QStringLiteral("Rank"), QStringLiteral("Current mission")});
    for (const backups::Backup& backup : list_) {
        lstBackups->addTopLevelItem(new QTreeWidgetItem(describe(backup)));
    }
    for (int column = 0; column < 3; ++column) lstBackups->resizeColumnToContents(column);
    if (lstBackups->topLevelItemCount() > 0) {
        lstBackups->setCurrentItem(lstBackups->topLevelItem(0));
    }
    connect(lstBackups, &QTreeWidget::itemActivated, this, &TfrmRestore::btnRestoreClick);

    btnRestore = new QPushButton(QStringLiteral("&Restore"), this);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    btnRestore->setDefault(true);
    connect(btnRestore, &QPushButton::clicked, this, &TfrmRestore::btnRestoreClick);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnRestore);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstBackups);
    layout->addLayout(buttons);
    resize(window_metrics::scaled(QSize(560, 260)));
    lstBackups->setFocus();
}

std::string TfrmRestore::chosenPath() const {
    const int row = lstBackups->indexOfTopLevelItem(lstBackups->currentItem());
    if (row < 0 || static_cast<std::size_t>(row) >= list_.size()) return {};
    return list_[static_cast<std::size_t>(row)].path;
}

void TfrmRestore::btnRestoreClick() {
    if (!chosenPath().empty()) accept();
}
