#include "Pilots.h"

#include <QDateTime>
#include <QDir>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "Dialogs.h"
#include "pilot_diff.h"
#include "pilot_layout.h"
#include "pilot_text.h"

namespace {

const QString kFolders = QStringLiteral("pilotFolders");

QSettings settings() { return QSettings(QStringLiteral("vandrel"), QStringLiteral("vandrel")); }

void keepFolders(const QStringList& folders) {
    QSettings s = settings();
    s.setValue(kFolders, folders);
    s.sync();
}

QString utf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

PilotsModel::PilotsModel(std::string home, QObject* parent)
    : QAbstractTableModel(parent), home_(std::move(home)) {}

int PilotsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PilotsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

QVariant PilotsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case File:
            return tr("File");
        case Name:
            return tr("Pilot");
        case Rank:
            return tr("Rank");
        case Rating:
            return tr("Rating");
        case Mission:
            return tr("Current mission");
        case Where:
            return tr("Where");
        case Written:
            return tr("Last written");
    }
    return {};
}

QVariant PilotsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    const pilot_io::Pilot& p = row.pilot.pilot;
    const bool shadowed = !row.pilot.shadowedBy.empty();
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        switch (index.column()) {
            case File:
                return shadowed ? tr("%1 (not used by the game)").arg(row.file) : row.file;
            case Name:
                return row.name;
            case Rank:
                return utf8(pilot_diff::rankText(p.rank));
            case Rating:
                return utf8(pilot_diff::ratingText(p.rating));
            case Mission:
                return QStringLiteral("%1 %2")
                    .arg(p.currentMission)
                    .arg(pilot_text::title(pilot_layout::MissionTitles, p.currentMission - 1));
            case Where:
                return row.where;
            case Written:
                if (row.pilot.lastWritten.time_since_epoch().count() == 0) return {};
                return QDateTime::fromSecsSinceEpoch(
                           std::chrono::system_clock::to_time_t(row.pilot.lastWritten))
                    .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        }
    }
    if (role == Qt::ToolTipRole) {
        if (shadowed) {
            return tr("The game reads and writes %1, not this copy.")
                .arg(pilot_text::displayPath(row.pilot.shadowedBy));
        }
        if (index.column() == File) return pilot_text::displayPath(row.pilot.path);
        if (index.column() == Mission || index.column() == Where)
            return data(index, Qt::DisplayRole);
    }
    if (role == Qt::FontRole && shadowed) {
        QFont font;
        font.setItalic(true);
        return font;
    }
    return {};
}

void PilotsModel::add(const pilot_finder::GameFolder& folder) {
    const QString where = utf8(pilot_finder::whereText(folder, home_));
    for (const pilot_finder::FoundPilot& found : folder.pilots) {
        Row row{found,
                pilot_text::displayPath(os_file::utf8Path(
                    os_file::fsPath(found.path).lexically_relative(os_file::fsPath(folder.path)))),
                pilot_text::nameToText(found.pilot.name), where};
        const auto at =
            std::upper_bound(rows_.begin(), rows_.end(), row, [](const Row& a, const Row& b) {
                if (const int w = a.where.compare(b.where, Qt::CaseInsensitive)) return w < 0;
                if (const int n = a.name.compare(b.name, Qt::CaseInsensitive)) return n < 0;
                return a.pilot.path < b.pilot.path;
            });
        const int position = static_cast<int>(at - rows_.begin());
        beginInsertRows({}, position, position);
        rows_.insert(at, std::move(row));
        endInsertRows();
    }
}

void PilotsModel::clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

QString PilotsModel::path(int row) const {
    return pilot_text::displayPath(rows_.at(static_cast<std::size_t>(row)).pilot.path);
}

TfrmPilots::TfrmPilots(pilot_finder::Environment environment, QWidget* parent)
    : QWidget(parent, Qt::Window), environment_(std::move(environment)) {
    setObjectName(QStringLiteral("frmPilots"));
    setWindowTitle(tr("Pilots"));

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblPilotsStatus"));
    lblStatus->setAccessibleName(tr("Search"));
    lblStatus->setWordWrap(true);

    model_ = new PilotsModel(environment_.home, this);
    tblPilots = new QTableView(this);
    tblPilots->setObjectName(QStringLiteral("tblPilots"));
    tblPilots->setAccessibleName(tr("Pilots found"));
    tblPilots->setModel(model_);
    tblPilots->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblPilots->setSelectionMode(QAbstractItemView::SingleSelection);
    tblPilots->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblPilots->setTabKeyNavigation(false);
    tblPilots->verticalHeader()->hide();
    tblPilots->setWordWrap(false);
    tblPilots->horizontalHeader()->setStretchLastSection(true);
    // Return and a double click, or a single click where the desktop wants that.
    connect(tblPilots, &QAbstractItemView::activated, this, &TfrmPilots::choose);

    auto* lblFolders = new QLabel(tr("Folders you &added:"), this);
    lblFolders->setObjectName(QStringLiteral("lblPilotFolders"));
    lstFolders = new QListWidget(this);
    lstFolders->setObjectName(QStringLiteral("lstPilotFolders"));
    lstFolders->setAccessibleName(tr("Folders you added"));
    lstFolders->setMaximumHeight(fontMetrics().lineSpacing() * 4 + 2 * lstFolders->frameWidth());
    lblFolders->setBuddy(lstFolders);

    btnAddFolder = new QPushButton(tr("Add &Folder..."), this);
    btnAddFolder->setObjectName(QStringLiteral("btnAddFolder"));
    btnRemoveFolder = new QPushButton(tr("&Remove Folder"), this);
    btnRemoveFolder->setObjectName(QStringLiteral("btnRemoveFolder"));
    auto* btnRefresh = new QPushButton(tr("Search &Again"), this);
    btnRefresh->setObjectName(QStringLiteral("btnSearchAgain"));
    connect(btnAddFolder, &QPushButton::clicked, this, &TfrmPilots::btnAddFolderClick);
    connect(btnRemoveFolder, &QPushButton::clicked, this, &TfrmPilots::btnRemoveFolderClick);
    connect(btnRefresh, &QPushButton::clicked, this, &TfrmPilots::refresh);
    connect(lstFolders, &QListWidget::currentRowChanged, this,
            [this](int row) { btnRemoveFolder->setEnabled(row >= 0); });
    auto* close = new QShortcut(QKeySequence::Cancel, this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnAddFolder);
    buttons->addWidget(btnRemoveFolder);
    buttons->addStretch();
    buttons->addWidget(btnRefresh);
    auto* folders = new QHBoxLayout;
    folders->addWidget(lstFolders, 1);
    folders->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus);
    layout->addWidget(tblPilots, 1);
    layout->addWidget(lblFolders);
    layout->addLayout(folders);
    resize(960, 440);

    showAddedFolders();
    refresh();
}

TfrmPilots::~TfrmPilots() { stopSearch(); }

QStringList TfrmPilots::addedFolders() { return settings().value(kFolders).toStringList(); }

void TfrmPilots::stopSearch() {
    if (!worker_.joinable()) return;
    worker_.request_stop();
    worker_.join();
}

void TfrmPilots::refresh() {
    stopSearch();
    ++searchId_;
    searching_ = true;
    model_->clear();
    gameFolders_.clear();
    lblStatus->setText(tr("Searching where the game is kept..."));
    std::vector<std::string> folders;
    for (const QString& folder : addedFolders()) folders.push_back(pilot_text::nativePath(folder));
    try {
        worker_ =
            std::jthread([this, id = searchId_, folders, environment = environment_](
                             std::stop_token stop) { search(id, environment, folders, stop); });
    } catch (const std::exception& e) {
        searching_ = false;
        lblStatus->setText(tr("The search could not start: %1").arg(utf8(e.what())));
    }
}

void TfrmPilots::search(unsigned id, const pilot_finder::Environment& environment,
                        const std::vector<std::string>& folders, std::stop_token stop) {
    pilot_finder::Result result;
    try {
        result = pilot_finder::find(
            environment, folders,
            [this, id](const pilot_finder::GameFolder& folder) {
                QMetaObject::invokeMethod(
                    this, [this, id, folder] { found(id, folder); }, Qt::QueuedConnection);
            },
            std::move(stop));
    } catch (const std::exception& e) {
        // Only a failure of the program itself gets here (out of memory): the search ends.
        result.skipped.push_back({{}, e.what()});
    }
    QMetaObject::invokeMethod(
        this, [this, id, result = std::move(result)] { finished(id, result); },
        Qt::QueuedConnection);
}

void TfrmPilots::found(unsigned id, const pilot_finder::GameFolder& folder) {
    if (id != searchId_) return;
    if (folder.hasGame) gameFolders_ << pilot_text::displayPath(folder.path);
    const bool first = model_->rowCount() == 0;
    model_->add(folder);
    // Each column as wide as its widest cell; the player may widen them after.
    tblPilots->resizeColumnsToContents();
    if (first && model_->rowCount() > 0) tblPilots->selectRow(0);
}

void TfrmPilots::finished(unsigned id, const pilot_finder::Result& result) {
    if (id != searchId_) return;
    searching_ = false;
    const int pilots = model_->rowCount();
    QString status = pilots == 1 ? tr("1 pilot found.")
                     : pilots    ? tr("%1 pilots found.").arg(pilots)
                                 : tr("No pilots found where the game is kept, nor in the "
                                         "folders you added.");
    QStringList places;
    for (const std::string& place : result.searched) places << pilot_text::displayPath(place);
    QString tip = tr("Searched:") + QLatin1Char('\n') + places.join(QLatin1Char('\n'));
    if (!result.skipped.empty()) {
        const auto count = static_cast<int>(result.skipped.size());
        status += QLatin1Char(' ') + (count == 1 ? tr("1 place could not be read.")
                                                 : tr("%1 places could not be read.").arg(count));
        QStringList skipped;
        for (const pilot_finder::Skipped& s : result.skipped) {
            skipped << pilot_text::displayPath(s.place) + QStringLiteral(": ") + utf8(s.reason);
        }
        tip = tr("Could not be read:") + QLatin1Char('\n') + skipped.join(QLatin1Char('\n')) +
              QStringLiteral("\n\n") + tip;
    }
    lblStatus->setText(status);
    lblStatus->setToolTip(tip);
    // A screen reader gets what the tooltip shows.
    lblStatus->setAccessibleDescription(tip);
    emit searchFinished();
}

void TfrmPilots::choose(const QModelIndex& index) {
    if (index.isValid()) emit pilotChosen(model_->path(index.row()));
}

void TfrmPilots::btnAddFolderClick() {
    const QString folder =
        Dialogs::current().folderName(this, tr("Add a folder of pilots"), QDir::homePath());
    if (folder.isEmpty()) return;
    QStringList folders = addedFolders();
    const QString shown = QDir::toNativeSeparators(folder);
    if (!folders.contains(shown)) folders << shown;
    keepFolders(folders);
    showAddedFolders();
    refresh();
}

void TfrmPilots::btnRemoveFolderClick() {
    QListWidgetItem* item = lstFolders->currentItem();
    if (!item) return;
    QStringList folders = addedFolders();
    folders.removeAll(item->text());
    keepFolders(folders);
    showAddedFolders();
    refresh();
}

void TfrmPilots::showAddedFolders() {
    lstFolders->clear();
    lstFolders->addItems(addedFolders());
    btnRemoveFolder->setEnabled(false);
}
