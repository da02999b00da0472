#include "Pilots.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QEvent>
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
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "Dialogs.h"
#include "PilotMessages.h"
#include "csv.h"
#include "pilot_layout.h"
#include "pilot_text.h"
#include "window_metrics.h"

namespace {

constexpr QLatin1String kFolders("pilotFolders");

QString utf8(const std::string& text) { return QString::fromStdString(text); }

// The columns whose texts are cut where the table is narrower than its columns, those that
// matter least first: the medal and the mission (whose number says it), then the rating and the
// rank.
constexpr std::array CutFirst = {PilotsModel::Medal, PilotsModel::Mission, PilotsModel::Rating,
                                 PilotsModel::Rank};
// What tells the pilots apart: the file, the pilot's name and where it is (two of a name). They
// are shown first, and cut only when the others are as narrow as they go and the cut makes the
// table fit: where it scrolls all the same, they read whole.
constexpr std::array CutLast = {PilotsModel::File, PilotsModel::Name, PilotsModel::Where};
// The texts cut already in the width the window asks for.
constexpr std::array CutInHint = {PilotsModel::Medal, PilotsModel::Mission};

// The fewest pilots in a folder for which the bar shows how far it is read.
constexpr std::size_t ProgressFrom = 50;

// How long what the search finds waits to be shown with what comes after it: folders that
// arrive at once are put into the table together, and the keyboard is answered between batches.
constexpr int BatchMilliseconds = 100;
// The most pilots put into the table in one turn of the event loop; the rest follow in the next.
constexpr std::size_t BatchPilots = 300;

// Whether a place that could not be read is a pilot file.
bool isPilotFile(const std::string& place) {
    return place.size() >= 4 && QString::fromStdString(place.substr(place.size() - 4))
                                        .compare(QLatin1String(".plt"), Qt::CaseInsensitive) == 0;
}

// The pilot files that could not be read, and the other places.
std::pair<std::vector<pilot_finder::Skipped>, std::vector<pilot_finder::Skipped>> unreadPilots(
    const pilot_finder::Result& result) {
    std::pair<std::vector<pilot_finder::Skipped>, std::vector<pilot_finder::Skipped>> split;
    for (const pilot_finder::Skipped& s : result.skipped)
        (isPilotFile(s.place) ? split.first : split.second).push_back(s);
    return split;
}

QString listed(const std::vector<pilot_finder::Skipped>& skipped) {
    QStringList lines;
    for (const pilot_finder::Skipped& s : skipped)
        lines << pilot_text::displayPath(s.place) + QStringLiteral(": ") + utf8(s.reason);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

TfrmPilots::TfrmPilots(pilot_finder::Environment environment, std::shared_ptr<QSettings> settings,
                       os_file::Opener reader, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window),
      environment_(std::move(environment)),
      settings_(std::move(settings)),
      dialogs_(dialogs) {
    showTimer_.setSingleShot(true);
    dialogs_.connectGuarded(&showTimer_, &QTimer::timeout, this, &TfrmPilots::showFound, this);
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
    createTable(std::move(reader));
    auto* close = new QShortcut(QKeySequence::Cancel, this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus);
    layout->addWidget(prgReading);
    layout->addWidget(tblPilots, 1);
    layout->addLayout(createFolders());
    // No wider than the screen; placed beside the main window, it may be cut further, and the
    // columns are then cut to fit it.
    QSize size = sizeHint();
    if (const QScreen* shown = screen()) size = size.boundedTo(shown->availableGeometry().size());
    resize(size);

    showAddedFolders();
    showSearchStarted(failure);
}

void TfrmPilots::createTable(os_file::Opener reader) {
    model_ = new PilotsModel(environment_.home, std::move(reader), this);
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
    // What tells the pilots apart comes first; a copy and an export keep the model's order.
    tblPilots->horizontalHeader()->moveSection(
        tblPilots->horizontalHeader()->visualIndex(PilotsModel::Where), PilotsModel::Name + 1);
    tblPilots->horizontalHeader()->setSortIndicator(PilotsModel::Where, Qt::AscendingOrder);
    tblPilots->setSortingEnabled(true);
    // The room a cell takes beside its text: the focus frame's margins on either side, and a
    // character more for the italics of a copy the game does not use.
    cellMargin_ = 2 * (tblPilots->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) +
                  tblPilots->fontMetrics().averageCharWidth();
    tblPilots->viewport()->installEventFilter(this);
    dialogs_.connectGuarded(
        model_, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex&, int first, int last) { measure(first, last); }, this);
    dialogs_.connectGuarded(
        model_, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex& from, const QModelIndex& to, const QList<int>&) {
            measure(from.row(), to.row());
        },
        this);
    // Return and a double click, or a single click where the desktop wants that.
    dialogs_.connectGuarded(tblPilots, &QAbstractItemView::activated, this, &TfrmPilots::choose,
                            this);
    auto* copy = new QAction(tr("&Copy"), tblPilots);
    copy->setObjectName(QStringLiteral("actCopyPilots"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    dialogs_.connectGuarded(copy, &QAction::triggered, this, &TfrmPilots::copyRows, this);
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
    dialogs_.connectGuarded(
        lstFolders, &QListWidget::currentRowChanged, this,
        [this](int row) { btnRemoveFolder->setEnabled(row >= 0); }, this);

    auto button = [this](const QString& text, const char* name, void (TfrmPilots::*click)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        dialogs_.connectGuarded(b, &QPushButton::clicked, this, click, this);
        return b;
    };
    btnAddFolder = button(tr("Add &Folder..."), "btnAddFolder", &TfrmPilots::btnAddFolderClick);
    btnRemoveFolder =
        button(tr("&Remove Folder"), "btnRemoveFolder", &TfrmPilots::btnRemoveFolderClick);
    btnExport = button(tr("&Export..."), "btnExport", &TfrmPilots::btnExportClick);
    QPushButton* btnRefresh = button(tr("Search A&gain"), "btnSearchAgain", &TfrmPilots::refresh);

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

TfrmPilots::~TfrmPilots() {
    tblPilots->viewport()->removeEventFilter(this);
    stopSearch();
}

QStringList TfrmPilots::addedFolders() const { return settings_->value(kFolders).toStringList(); }

void TfrmPilots::keepFolders(const QStringList& folders) {
    settings_->setValue(kFolders, folders);
    settings_->sync();
}

void TfrmPilots::stopSearch() {
    if (!worker_.joinable()) return;
    worker_.request_stop();
    worker_.join();
}

void TfrmPilots::refresh() {
    stopSearch();
    showTimer_.stop();
    pending_.clear();
    pendingPilots_ = 0;
    // The search is over: nothing comes in meanwhile.
    arrived_.clear();
    ended_.reset();
    std::fill(widest_.begin(), widest_.end(), 0);
    textWidths_.clear();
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
        worker_ = std::jthread(
            [this, id = searchId_, folders, environment = environment_](std::stop_token stop) {
                search(id, environment, folders, std::move(stop));
            });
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
        // The window's thread is woken once for all that arrives before it takes it: a wake for
        // each of a thousand folders found at once would slow both threads.
        bool first = false;
        {
            const std::lock_guard<std::mutex> lock(arrivedLock_);
            first = arrived_.empty();
            arrived_.push_back(folder);
        }
        if (first) {
            QMetaObject::invokeMethod(
                this, [this, id] { dialogs_.guarded(this, [&] { found(id); }); },
                Qt::QueuedConnection);
        }
    };
    progress.reading = [this, id](const std::string& folder, std::size_t read, std::size_t files) {
        // A folder of a few pilots is read before a bar could be seen; a large one is told once
        // for each hundredth read, so that it does not flood the window's thread.
        if (files < ProgressFrom || read * 100 / files == (read - 1) * 100 / files) return;
        QMetaObject::invokeMethod(
            this,
            [this, id, folder = pilot_text::displayPath(folder), read = static_cast<int>(read),
             files = static_cast<int>(files)] {
                dialogs_.guarded(this, [&] { reading(id, folder, read, files); });
            },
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
        this,
        [this, id, result = std::move(result)] {
            dialogs_.guarded(this, [&] { finished(id, result); });
        },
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

void TfrmPilots::found(unsigned id) {
    if (id != searchId_) return;
    std::vector<pilot_finder::GameFolder> arrived;
    {
        const std::lock_guard<std::mutex> lock(arrivedLock_);
        arrived.swap(arrived_);
    }
    for (pilot_finder::GameFolder& folder : arrived) {
        pendingPilots_ += folder.pilots.size();
        pending_.push_back(std::move(folder));
    }
    // The first pilot at once, and a batch as soon as there is one; a few pilots wait for those
    // that come after them.
    if (model_->rowCount() == 0 || pendingPilots_ >= BatchPilots)
        showTimer_.start(0);
    else if (!showTimer_.isActive())
        showTimer_.start(BatchMilliseconds);
}

void TfrmPilots::showFound() {
    if (!pending_.empty()) {
        const bool first = model_->rowCount() == 0;
        std::vector<pilot_finder::GameFolder> batch;
        for (std::size_t pilots = 0; !pending_.empty() && pilots < BatchPilots;) {
            pilots += pending_.front().pilots.size();
            pendingPilots_ -= pending_.front().pilots.size();
            batch.push_back(std::move(pending_.front()));
            pending_.pop_front();
        }
        model_->add(batch);
        sizeColumns();
        if (first && model_->rowCount() > 0) tblPilots->selectRow(0);
        if (!ended_) lblStatus->setText(tr("Searching where the game is kept..."));
    }
    if (!pending_.empty()) {
        showTimer_.start(0);
    } else if (ended_) {
        const pilot_finder::Result result = std::move(*ended_);
        ended_.reset();
        showEnd(result);
    }
}

void TfrmPilots::measure(int first, int last) {
    // Each cell measured once, when it comes or changes: the view's own sizing would lay out
    // every cell of a thousand rows again for each batch.
    // Most texts (titles, the place a folder was found) come again and again: each is measured
    // once.
    const QFontMetrics metrics = tblPilots->fontMetrics();
    for (int r = first; r <= last; ++r) {
        for (int c = 0; c < PilotsModel::Columns; ++c) {
            const QString text = model_->index(r, c).data().toString();
            auto known = textWidths_.constFind(text);
            if (known == textWidths_.constEnd())
                known = textWidths_.insert(text, metrics.horizontalAdvance(text) + cellMargin_);
            const int width = *known;
            widest_[static_cast<std::size_t>(c)] =
                std::max(widest_[static_cast<std::size_t>(c)], width);
        }
    }
}

void TfrmPilots::sizeColumns() {
    // Each column as wide as its widest cell or its heading; the player may widen them after.
    QHeaderView* header = tblPilots->horizontalHeader();
    for (int c = 0; c < PilotsModel::Columns; ++c)
        header->resizeSection(
            c, std::max(header->sectionSizeHint(c), widest_[static_cast<std::size_t>(c)]));
    // The longest texts are cut (their tooltips give them whole), never below their heading, so
    // that every column shows once the table has its width.
    if (!tblPilots->isVisible()) return;
    int over = -tblPilots->viewport()->width();
    for (int c = 0; c < PilotsModel::Columns; ++c) over += header->sectionSize(c);
    const auto cut = [&](const auto& columns) {
        for (const int c : columns) {
            if (over <= 0) break;
            const int width = header->sectionSize(c);
            const int less = std::clamp(width - fewestWidth(c), 0, over);
            header->resizeSection(c, width - less);
            over -= less;
        }
    };
    cut(CutFirst);
    int room = 0;
    for (const int c : CutLast) room += std::max(0, header->sectionSize(c) - fewestWidth(c));
    if (over <= room) cut(CutLast);
}

int TfrmPilots::fewestWidth(int column) const {
    return std::max(fontMetrics().averageCharWidth() * 12,
                    tblPilots->horizontalHeader()->sectionSizeHint(column));
}

QSize TfrmPilots::sizeHint() const {
    const QFontMetrics metrics = tblPilots->fontMetrics();
    const auto widest = [&](const auto& texts) {
        int width = 0;
        for (const std::string_view text : texts)
            width = std::max(width, metrics.horizontalAdvance(pilot_text::toQString(text)));
        return width + cellMargin_;
    };
    std::array<int, PilotsModel::Columns> typical{};
    typical[PilotsModel::Rank] = widest(pilot_layout::RankTitles);
    typical[PilotsModel::Rating] = widest(pilot_layout::RatingTitles);
    typical[PilotsModel::Medal] = widest(pilot_layout::MedalTitles);
    typical[PilotsModel::Written] = widest(std::array<std::string_view, 1>{"0000-00-00 00:00"});
    // A pilot's name of 12 characters, and a file and where it is told in as many.
    for (const int c : {PilotsModel::File, PilotsModel::Name, PilotsModel::Where})
        typical[static_cast<std::size_t>(c)] = fewestWidth(c);
    for (const int c : CutInHint) typical[static_cast<std::size_t>(c)] = fewestWidth(c);
    int width = 2 * tblPilots->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int c = 0; c < PilotsModel::Columns; ++c) {
        width += std::max(tblPilots->horizontalHeader()->sectionSizeHint(c),
                          typical[static_cast<std::size_t>(c)]);
    }
    const QMargins margins = layout()->contentsMargins();
    return {width + margins.left() + margins.right(), 480};
}

bool TfrmPilots::eventFilter(QObject* watched, QEvent* event) {
    // The table's width given, or changed with the window's: the columns fit it again.
    if (watched == tblPilots->viewport() && event->type() == QEvent::Resize)
        dialogs_.guarded(this, [this] { sizeColumns(); });
    return QWidget::eventFilter(watched, event);
}

void TfrmPilots::finished(unsigned id, const pilot_finder::Result& result) {
    if (id != searchId_) return;
    // What is still to be shown goes in batches all the same, and the end is told after it.
    ended_ = result;
    showTimer_.start(0);
}

void TfrmPilots::showEnd(const pilot_finder::Result& result) {
    searching_ = false;
    prgReading->hide();
    const int pilots = model_->rowCount();
    QString status = pilots == 1 ? tr("1 pilot found.")
                     : pilots    ? tr("%1 pilots found.").arg(pilots)
                                 : tr("No pilots found where the game is kept, nor in the "
                                         "folders you added.");
    QStringList places;
    for (const std::string& place : result.searched) places << pilot_text::displayPath(place);
    QString tip = places.empty()
                      ? tr("Searched nothing.")
                      : tr("Searched:") + QLatin1Char('\n') + places.join(QLatin1Char('\n'));
    for (const std::string& why : result.notSearched) tip += QStringLiteral("\n\n") + utf8(why);
    const auto [unread, others] = unreadPilots(result);
    if (!others.empty()) {
        const auto count = static_cast<int>(others.size());
        status += QLatin1Char(' ') + (count == 1 ? tr("1 place could not be read.")
                                                 : tr("%1 places could not be read.").arg(count));
        tip = tr("Could not be read:") + QLatin1Char('\n') + listed(others) +
              QStringLiteral("\n\n") + tip;
    }
    if (!unread.empty()) {
        const auto count = static_cast<int>(unread.size());
        status +=
            QLatin1Char(' ') + (count == 1 ? tr("1 pilot file could not be read.")
                                           : tr("%1 pilot files could not be read.").arg(count));
        tip = tr("Pilot files that could not be read:") + QLatin1Char('\n') + listed(unread) +
              QStringLiteral("\n\n") + tip;
    }
    lblStatus->setText(status);
    lblStatus->setToolTip(tip);
    // A screen reader gets what the tooltip shows.
    lblStatus->setAccessibleDescription(tip);
    emit searchFinished();
}

bool TfrmPilots::event(QEvent* event) {
    // Shown again or made active: the files may have been written meanwhile.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        dialogs_.guarded(this, [this] { follow(); });
    const bool handled = QWidget::event(event);
    // Rows that came while the window was hidden were sized without its width.
    if (event->type() == QEvent::Show) dialogs_.guarded(this, [this] { sizeColumns(); });
    return handled;
}

void TfrmPilots::follow() { model_->follow(); }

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
    follow();
    static const QRegularExpression breaks(QStringLiteral("[\\t\\r\\n]+"));
    QStringList lines;
    for (QStringList row : shownRows(tblPilots->selectionModel()->selectedRows())) {
        // A tab or a line break inside a cell would split it; a spreadsheet that the rows are
        // pasted into must not run a name as a formula, no more than from an export.
        for (QString& cell : row) {
            cell.replace(breaks, QStringLiteral(" "));
            cell = utf8(csv::guarded(cell.toStdString()));
        }
        lines << row.join(QLatin1Char('\t'));
    }
    if (!lines.isEmpty())
        QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TfrmPilots::btnExportClick() {
    const QString chosen = dialogs_.saveFileName(
        this, tr("Export pilots"), {tr("CSV files (*.csv)")},
        QDir(QDir::homePath()).filePath(QStringLiteral("pilots.csv")), QStringLiteral("csv"));
    if (chosen.isEmpty()) return;
    if (QFileInfo::exists(chosen) &&
        !dialogs_.confirm(this, PilotMessages::replaceExportQuestion(chosen), tr("&Replace"))) {
        return;
    }
    // Never a value that the file no longer holds.
    follow();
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
        dialogs_.message(this, PilotMessages::exportFailure(chosen, file.errorString()),
                         PilotMessages::exportNextStep());
        return;
    }
    lblStatus->setText(tr("%1 pilots exported to %2.")
                           .arg(model_->rowCount())
                           .arg(QDir::toNativeSeparators(chosen)));
}

void TfrmPilots::btnAddFolderClick() {
    const QString folder =
        dialogs_.folderName(this, tr("Add a folder of pilots"), QDir::homePath());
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
