#include "Restore.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>

#include "Dialogs.h"
#include "pilot_diff.h"
#include "pilot_io.h"
#include "pilot_layout.h"
#include "pilot_text.h"
#include "window_metrics.h"

namespace {

// The columns of long words, which are cut short when the window is too narrow for them (each
// cell gives its whole text in its tooltip): the medal, the current mission's title and whose
// copy it is.
constexpr int MedalColumn = 4, MissionColumn = 5, WhoseColumn = 7;

bool shortens(int column) {
    return column == MedalColumn || column == MissionColumn || column == WhoseColumn;
}

// Whose copy it is, when not the pilot's own.
QString whose(const backups::Backup& backup) {
    switch (backup.origin) {
        case backups::Origin::Own:
            return {};
        case backups::Origin::EarlierVersion:
            return QCoreApplication::translate("TfrmRestore", "an earlier version; folder unknown");
        case backups::Origin::Elsewhere:
            return pilot_text::folderOf(backup.pilotPath);
    }
    return {};
}

// The six cells of a pilot's row after the first: name, rank, rating, medal, current mission,
// skips used, in the words the comparison uses; one cell when the file is no pilot file.
QStringList cells(const std::optional<pilot_io::Bytes>& content) {
    using namespace pilot_layout;
    if (!content)
        return {
            QCoreApplication::translate("TfrmRestore", "(not a pilot file)"), {}, {}, {}, {}, {}};
    const pilot_io::Pilot pilot = pilot_io::parse(*content);
    auto text = [](const std::string& utf8) { return QString::fromStdString(utf8); };
    return {pilot_text::nameToText(pilot.name),
            text(pilot_diff::rankText(pilot.rank)),
            text(pilot_diff::ratingText(pilot.rating)),
            text(pilot_diff::medalText(pilot.medal)),
            pilot_text::title(MissionTitles, pilot.currentMission - 1),
            QString::number(pilot.skippedMissions.size())};
}

// The stored values behind those cells, which are compared: two values may share a title.
QVariantList values(const std::optional<pilot_io::Bytes>& content) {
    if (!content) return {};
    const pilot_io::Pilot p = pilot_io::parse(*content);
    return {QByteArray::fromStdString(p.name),         p.rank, p.rating, p.medal, p.currentMission,
            static_cast<int>(p.skippedMissions.size())};
}

QHBoxLayout* buttonRow(QPushButton* action, QPushButton* cancel) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(action);
    buttons->addWidget(cancel);
    return buttons;
}

}  // namespace

QString madeText(backups::TimePoint made) {
    return QString::fromStdString(backups::madeText(made));
}

QString madeText(const backups::Backup& backup, const std::vector<backups::Backup>& list) {
    const QString minute = madeText(backup.made).left(16);
    const bool shared = std::any_of(list.begin(), list.end(), [&](const backups::Backup& other) {
        return other.path != backup.path && madeText(other.made).left(16) == minute;
    });
    return shared ? madeText(backup.made) : minute;
}

namespace {

QString restoreText(const char* text) { return QCoreApplication::translate("TfrmRestore", text); }

// What the copies are; the copies of flights, when the list has any.
QLabel* introLabel(const std::vector<backups::Backup>& list, QWidget* parent) {
    auto* intro = new QLabel(restoreText("Each copy is the pilot as it was just before a save or "
                                         "restore at that time."),
                             parent);
    intro->setObjectName(QStringLiteral("lblRestoreIntro"));
    const bool flights = std::any_of(list.begin(), list.end(), [](const backups::Backup& b) {
        return b.kind != backups::Kind::BeforeWrite;
    });
    if (flights) {
        intro->setText(intro->text() + " " +
                       restoreText("A copy before or after playing is the pilot as a flight of "
                                   "the game, started through vandrel-pilot wrap, found it or "
                                   "left it."));
    }
    intro->setWordWrap(true);
    return intro;
}

// Each column as wide as what it holds, with room between one column's text and the next.
void fitColumns(QTreeWidget* list) {
    for (int column = 0; column < list->columnCount(); ++column) {
        list->resizeColumnToContents(column);
        list->setColumnWidth(column, list->columnWidth(column) + window_metrics::scaled(8));
    }
}

QLabel* otherFoldersNote(QWidget* parent) {
    auto* others = new QLabel(restoreText("After this pilot's own copies come those of pilots "
                                          "with the same file name in other folders, with their "
                                          "folder: restoring one gives this file that other "
                                          "pilot's state."),
                              parent);
    others->setObjectName(QStringLiteral("lblOtherFolders"));
    others->setWordWrap(true);
    return others;
}

}  // namespace

TfrmRestore::TfrmRestore(const std::vector<backups::Backup>& list,
                         const std::optional<pilot_io::Bytes>& now, Dialogs& dialogs,
                         QWidget* parent, Confirm confirm)
    : QDialog(parent), list_(list), confirm_(std::move(confirm)) {
    setObjectName(QStringLiteral("frmRestore"));
    setWindowTitle(tr("Restore backup"));
    setSizeGripEnabled(true);

    QLabel* intro = introLabel(list_, this);

    lstBackups = new QTreeWidget(this);
    lstBackups->setObjectName(QStringLiteral("lstBackups"));
    lstBackups->setRootIsDecorated(false);
    lstBackups->setHeaderLabels({tr("Made"), tr("Name"), tr("Rank"), tr("Rating"), tr("Medal"),
                                 tr("Current mission"), tr("Skips used"),
                                 tr("Copy of the pilot in")});
    intro->setBuddy(lstBackups);

    fillRows(now);
    fitColumns(lstBackups);
    // Whose copy it is, only when some copy is not the pilot's own.
    const bool allOwn = std::all_of(list_.begin(), list_.end(), [](const backups::Backup& b) {
        return b.origin == backups::Origin::Own;
    });
    lstBackups->setColumnHidden(lstBackups->columnCount() - 1, allOwn);
    QLabel* others = otherFoldersNote(this);
    others->setVisible(!allOwn);
    // The newest of the pilot's own copies that is a pilot file; another pilot's copy is only
    // ever chosen by hand.
    if (const backups::Backup* newest = backups::newestRestorable(list_)) {
        lstBackups->setCurrentItem(
            lstBackups->topLevelItem(1 + static_cast<int>(newest - list_.data())));
    }
    // The question runs in this window's own event loop, which the main window's guard does not
    // reach.
    dialogs.connectGuarded(lstBackups, &QTreeWidget::itemActivated, this,
                           &TfrmRestore::btnRestoreClick, this);

    createButtons(dialogs);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(lstBackups);
    layout->addWidget(others);
    layout->addLayout(buttonRow(btnRestore, btnCancel));
    fitToScreen(parent);
    lstBackups->setFocus();
}

void TfrmRestore::createButtons(Dialogs& dialogs) {
    btnRestore = new QPushButton(tr("&Restore..."), this);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    btnRestore->setDefault(true);
    dialogs.connectGuarded(btnRestore, &QPushButton::clicked, this, &TfrmRestore::btnRestoreClick,
                           this);
    // Only a copy can be restored: not the row of the file as it is now.
    auto enable = [this] { btnRestore->setEnabled(chosen() != nullptr); };
    dialogs.connectGuarded(lstBackups, &QTreeWidget::currentItemChanged, this, enable, this);
    enable();
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmRestore::fillRows(const std::optional<pilot_io::Bytes>& now) {
    // The file as it is now, which each copy is compared with.
    const QStringList nowCells = now ? cells(now) : QStringList{tr("(no pilot file)")};
    const QVariantList nowValues = values(now);
    auto* nowItem = new QTreeWidgetItem(QStringList{tr("Now")} + nowCells);
    for (int column : {MedalColumn, MissionColumn})
        nowItem->setToolTip(column, nowItem->text(column));
    nowItem->setFlags(nowItem->flags() & ~Qt::ItemIsSelectable);
    lstBackups->addTopLevelItem(nowItem);
    for (const backups::Backup& backup : list_) {
        std::optional<pilot_io::Bytes> copy;
        QStringList copyCells;
        try {
            copy = pilot_io::readPilotFileIfAny(backup.path);
            copyCells = cells(copy);
        } catch (const os_file::FileError& e) {
            // Listed all the same, with why it shows nothing.
            copyCells = cells(std::nullopt);
            copyCells[0] = tr("(could not be read: %1)").arg(QString::fromStdString(e.what()));
        }
        const QVariantList copyValues = values(copy);
        // A flight's copy by why it was made: "before playing, 17 Dec 21:04".
        const QString reason = QString::fromStdString(backups::reasonText(backup));
        auto* item =
            new QTreeWidgetItem(QStringList{reason.isEmpty() ? madeText(backup.made) : reason} +
                                copyCells + QStringList{whose(backup)});
        if (!reason.isEmpty()) item->setToolTip(0, madeText(backup.made));
        for (int column : {MedalColumn, MissionColumn, WhoseColumn}) {
            item->setToolTip(column, item->text(column));
        }
        for (int c = 0; c < copyCells.size(); ++c) {
            if (copy && now && copyValues[c] == nowValues[c]) continue;
            QFont font = item->font(c + 1);
            font.setBold(true);
            item->setFont(c + 1, font);
            item->setData(c + 1, Qt::AccessibleTextRole,
                          tr("%1, differs from now").arg(copyCells[c]));
        }
        lstBackups->addTopLevelItem(item);
    }
}

void TfrmRestore::fitToScreen(const QWidget* parent) {
    int width = 0;
    for (int column = 0; column < lstBackups->columnCount(); ++column) {
        if (!lstBackups->isColumnHidden(column)) width += lstBackups->columnWidth(column);
    }
    // Wide enough for every column, within the screen.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 0;
    const int room = screenWidth > 0 ? screenWidth * 9 / 10 : window_metrics::scaled(1000);
    const int margins = window_metrics::scaled(40);
    if (width + margins > room) {
        // Too wide for the screen (a large font, a high resolution): the columns of long words
        // share what room the others leave, in proportion to what they hold, so that nothing
        // needs scrolling sideways; a cell cut short ends in "..." and has its whole text in its
        // tooltip.
        lstBackups->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        lstBackups->header()->setStretchLastSection(false);
        int fixed = 0, long_ = 0;
        for (int column = 0; column < lstBackups->columnCount(); ++column) {
            if (lstBackups->isColumnHidden(column)) continue;
            (shortens(column) ? long_ : fixed) += lstBackups->columnWidth(column);
        }
        const int share = std::max(room - margins - fixed, window_metrics::scaled(120));
        for (int column = 0; column < lstBackups->columnCount(); ++column) {
            if (lstBackups->isColumnHidden(column) || !shortens(column)) continue;
            lstBackups->setColumnWidth(
                column, lstBackups->columnWidth(column) * share / std::max(long_, 1));
        }
    }
    resize(std::min(width + window_metrics::scaled(40), room), window_metrics::scaled(300));
}

const backups::Backup* TfrmRestore::chosen() const {
    const int row = lstBackups->indexOfTopLevelItem(lstBackups->currentItem()) - 1;
    if (row < 0 || static_cast<std::size_t>(row) >= list_.size()) return nullptr;
    return &list_[static_cast<std::size_t>(row)];
}

void TfrmRestore::btnRestoreClick() {
    const backups::Backup* backup = chosen();
    if (!backup) return;
    // A no to the question goes back to the list, to choose another copy or none.
    if (!confirm_ || confirm_(this, *backup)) accept();
}

TfrmRestorePilot::TfrmRestorePilot(const std::vector<backups::Pilot>& pilots, Dialogs& dialogs,
                                   QWidget* parent)
    : QDialog(parent), pilots_(pilots) {
    setObjectName(QStringLiteral("frmRestorePilot"));
    setWindowTitle(tr("Restore backup"));

    lstPilots = new QTreeWidget(this);
    lstPilots->setObjectName(QStringLiteral("lstPilots"));
    lstPilots->setRootIsDecorated(false);
    lstPilots->setHeaderLabels({tr("Pilot"), tr("Newest backup")});
    for (const backups::Pilot& pilot : pilots_) {
        lstPilots->addTopLevelItem(
            new QTreeWidgetItem({pilot_text::displayPath(pilot.path), madeText(pilot.newest)}));
    }
    lstPilots->resizeColumnToContents(0);
    if (lstPilots->topLevelItemCount() > 0) lstPilots->setCurrentItem(lstPilots->topLevelItem(0));
    dialogs.connectGuarded(lstPilots, &QTreeWidget::itemActivated, this,
                           &TfrmRestorePilot::btnNextClick, this);

    btnNext = new QPushButton(tr("&Backups..."), this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setDefault(true);
    dialogs.connectGuarded(btnNext, &QPushButton::clicked, this, &TfrmRestorePilot::btnNextClick,
                           this);
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* intro =
        new QLabel(tr("The pilots that have backups, the newest first. Choose one to see its "
                      "backups; a restore puts the file back where it was."),
                   this);
    intro->setWordWrap(true);
    intro->setBuddy(lstPilots);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(lstPilots);
    layout->addLayout(buttonRow(btnNext, btnCancel));
    resize(window_metrics::scaled(QSize(560, 260)));
    lstPilots->setFocus();
}

std::string TfrmRestorePilot::chosenPath() const {
    const int row = lstPilots->indexOfTopLevelItem(lstPilots->currentItem());
    if (row < 0 || static_cast<std::size_t>(row) >= pilots_.size()) return {};
    return pilots_[static_cast<std::size_t>(row)].path;
}

void TfrmRestorePilot::btnNextClick() {
    if (!chosenPath().empty()) accept();
}
