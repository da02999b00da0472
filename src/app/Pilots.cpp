#include "Pilots.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "Dialogs.h"
#include "PilotMessages.h"
#include "csv.h"
#include "pilot_text.h"
#include "window_metrics.h"

namespace {

const QString kFolders = QStringLiteral("pilotFolders");

QSettings settings() { return QSettings(QStringLiteral("vandrel"), QStringLiteral("vandrel")); }

void keepFolders(const QStringList& folders) {
    QSettings s = settings();
    s.setValue(kFolders, folders);
    s.sync();
}

QString utf8(const std::string& text) { return QString::fromStdString(text); }

// The fewest pilots in a folder for which the bar shows how far it is read.
constexpr std::size_t ProgressFrom = 50;

}  // namespace

TfrmPilots::TfrmPilots(pilot_finder::Environment environment, QWidget* parent)
    : QWidget(parent, Qt::Window), environment_(std::move(environment)) {
    // What it finds waits for the event loop, which runs once the window is made: the search
    // goes on meanwhile, so that the first pilot shows sooner.
    const std::optional<QString> failure = startSearch();
    setObjectName(QStringLiteral("frmPilots"));
    setWindowTitle(tr("Pilots"));

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblPilotsStatus"));
    lblStatus->setAccessibleName(tr("Search"));
    lblStatus->setWordWrap(true);
    prgReading = new QProgressBar(this);
    prgReading->setObjectName(QStringLiteral("prgReading"));
    prgReading->setAccessibleName(tr("Pilots read"));
    prgReading->hide();
    createTable();
    auto* close = new QShortcut(QKeySequence::Cancel, this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus);
    layout->addWidget(prgReading);
    layout->addWidget(tblPilots, 1);
    layout->addLayout(createFolders());
    resize(1100, 480);

    showAddedFolders();
    showSearchStarted(failure);
}

void TfrmPilots::createTable() {
    model_ = new PilotsModel(environment_.home, this);
    tblPilots = new QTableView(this);
    tblPilots->setObjectName(QStringLiteral("tblPilots"));
    tblPilots->setAccessibleName(tr("Pilots found"));
    tblPilots->setModel(model_);
    tblPilots->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblPilots->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tblPilots->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblPilots->setTabKeyNavigation(false);
    tblPilots->verticalHeader()->hide();
    // A row as high as its text, so that more pilots show at once.
    tblPilots->verticalHeader()->setDefaultSectionSize(tblPilots->fontMetrics().height() +
                                                       window_metrics::scaled(6));
    tblPilots->setWordWrap(false);
    tblPilots->horizontalHeader()->setStretchLastSection(true);
    tblPilots->horizontalHeader()->setSortIndicator(PilotsModel::Where, Qt::AscendingOrder);
    tblPilots->setSortingEnabled(true);
    // Return and a double click, or a single click where the desktop wants that.
    connect(tblPilots, &QAbstractItemView::activated, this, &TfrmPilots::choose);
    auto* copy = new QAction(tr("&Copy"), tblPilots);
    copy->setObjectName(QStringLiteral("actCopyPilots"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &TfrmPilots::copyRows);
    tblPilots->addAction(copy);
    tblPilots->setContextMenuPolicy(Qt::ActionsContextMenu);
}

QLayout* TfrmPilots::createFolders() {
    auto* lblFolders = new QLabel(tr("Folders you &added:"), this);
    lblFolders->setObjectName(QStringLiteral("lblPilotFolders"));
    lstFolders = new QListWidget(this);
    lstFolders->setObjectName(QStringLiteral("lstPilotFolders"));
    lstFolders->setAccessibleName(tr("Folders you added"));
    lstFolders->setMaximumHeight(fontMetrics().lineSpacing() * 4 + 2 * lstFolders->frameWidth());
    lblFolders->setBuddy(lstFolders);
    connect(lstFolders, &QListWidget::currentRowChanged, this,
            [this](int row) { btnRemoveFolder->setEnabled(row >= 0); });

    auto button = [this](const QString& text, const char* name, void (TfrmPilots::*click)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    btnAddFolder = button(tr("Add &Folder..."), "btnAddFolder", &TfrmPilots::btnAddFolderClick);
    btnRemoveFolder =
        button(tr("&Remove Folder"), "btnRemoveFolder", &TfrmPilots::btnRemoveFolderClick);
    btnExport = button(tr("&Export..."), "btnExport", &TfrmPilots::btnExportClick);
    QPushButton* btnRefresh = button(tr("Search &Again"), "btnSearchAgain", &TfrmPilots::refresh);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnAddFolder);
    buttons->addWidget(btnRemoveFolder);
    buttons->addStretch();
    buttons->addWidget(btnExport);
    buttons->addWidget(btnRefresh);
    auto* folders = new QGridLayout;
    folders->addWidget(lblFolders, 0, 0);
    folders->addWidget(lstFolders, 1, 0);
    folders->addLayout(buttons, 0, 1, 2, 1);
    folders->setColumnStretch(0, 1);
    return folders;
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
    model_->clear();
    prgReading->hide();
    showSearchStarted(startSearch());
}

std::optional<QString> TfrmPilots::startSearch() {
    ++searchId_;
    searching_ = true;
    std::vector<std::string> folders;
    for (const QString& folder : addedFolders()) folders.push_back(pilot_text::nativePath(folder));
    try {
        worker_ =
            std::jthread([this, id = searchId_, folders, environment = environment_](
                             std::stop_token stop) { search(id, environment, folders, stop); });
    } catch (const std::exception& e) {
        searching_ = false;
        return utf8(e.what());
    }
    return std::nullopt;
}

void TfrmPilots::showSearchStarted(const std::optional<QString>& failure) {
    lblStatus->setText(failure ? tr("The search could not start: %1").arg(*failure)
                               : tr("Searching where the game is kept..."));
}

void TfrmPilots::search(unsigned id, const pilot_finder::Environment& environment,
                        const std::vector<std::string>& folders, std::stop_token stop) {
    pilot_finder::Progress progress;
    progress.found = [this, id](const pilot_finder::GameFolder& folder) {
        QMetaObject::invokeMethod(
            this, [this, id, folder] { found(id, folder); }, Qt::QueuedConnection);
    };
    progress.reading = [this, id](const std::string& folder, std::size_t read, std::size_t files) {
        // A folder of a few pilots is read before a bar could be seen; a large one is told once
        // for each hundredth read, so that it does not flood the window's thread.
        if (files < ProgressFrom || read * 100 / files == (read - 1) * 100 / files) return;
        QMetaObject::invokeMethod(
            this,
            [this, id, folder = pilot_text::displayPath(folder), read = static_cast<int>(read),
             files = static_cast<int>(files)] { reading(id, folder, read, files); },
            Qt::QueuedConnection);
    };
    pilot_finder::Result result;
    try {
        result = pilot_finder::find(environment, folders, progress, std::move(stop));
    } catch (const std::exception& e) {
        // Only a failure of the program itself gets here (out of memory): the search ends.
        result.skipped.push_back({{}, e.what()});
    }
    QMetaObject::invokeMethod(
        this, [this, id, result = std::move(result)] { finished(id, result); },
        Qt::QueuedConnection);
}

void TfrmPilots::reading(unsigned id, const QString& folder, int read, int files) {
    if (id != searchId_) return;
    prgReading->setVisible(read < files);
    prgReading->setRange(0, files);
    prgReading->setValue(read);
    prgReading->setFormat(tr("%v of %m pilots read"));
    lblStatus->setText(tr("Reading the pilots in %1...").arg(folder));
}

void TfrmPilots::found(unsigned id, const pilot_finder::GameFolder& folder) {
    if (id != searchId_) return;
    const bool first = model_->rowCount() == 0;
    model_->add(folder);
    // Each column as wide as its widest cell; the player may widen them after.
    tblPilots->resizeColumnsToContents();
    if (first && model_->rowCount() > 0) tblPilots->selectRow(0);
    lblStatus->setText(tr("Searching where the game is kept..."));
}

void TfrmPilots::finished(unsigned id, const pilot_finder::Result& result) {
    if (id != searchId_) return;
    searching_ = false;
    prgReading->hide();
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

QList<QStringList> TfrmPilots::shownRows(const QModelIndexList& selected) const {
    std::vector<int> rows;
    if (selected.isEmpty()) {
        for (int r = 0; r < model_->rowCount(); ++r) rows.push_back(r);
    } else {
        for (const QModelIndex& index : selected) rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
    }
    QList<QStringList> cells;
    for (const int r : rows) {
        QStringList& row = cells.emplace_back();
        for (int c = 0; c < PilotsModel::Columns; ++c)
            row << model_->index(r, c).data(PilotsModel::ExportRole).toString();
    }
    return cells;
}

void TfrmPilots::copyRows() {
    QStringList lines;
    for (QStringList row : shownRows(tblPilots->selectionModel()->selectedRows())) {
        // A tab or a line break inside a cell would split it.
        row.replaceInStrings(QRegularExpression(QStringLiteral("[\\t\\r\\n]+")),
                             QStringLiteral(" "));
        lines << row.join(QLatin1Char('\t'));
    }
    if (!lines.isEmpty())
        QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TfrmPilots::btnExportClick() {
    const QString chosen = Dialogs::current().saveFileName(
        this, tr("Export pilots"), {tr("CSV files (*.csv)")},
        QDir(QDir::homePath()).filePath(QStringLiteral("pilots.csv")), QStringLiteral("csv"));
    if (chosen.isEmpty()) return;
    if (QFileInfo::exists(chosen) &&
        !Dialogs::current().confirm(this, PilotMessages::replaceExportQuestion(chosen),
                                    tr("&Replace"))) {
        return;
    }
    QStringList header;
    for (int c = 0; c < PilotsModel::Columns; ++c)
        header << model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    std::string text;
    for (const QStringList& row : QList<QStringList>{header} + shownRows()) {
        std::vector<std::string> cells;
        for (const QString& cell : row) cells.push_back(cell.toStdString());
        text += csv::record(cells);
    }
    QSaveFile file(chosen);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.commit()) {
        Dialogs::current().message(this, PilotMessages::exportFailure(chosen, file.errorString()),
                                   PilotMessages::exportNextStep());
        return;
    }
    lblStatus->setText(tr("%1 pilots exported to %2.")
                           .arg(model_->rowCount())
                           .arg(QDir::toNativeSeparators(chosen)));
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
