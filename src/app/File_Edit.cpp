#include "File_Edit.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolButton>
#include <QUndoStack>
#include <algorithm>
#include <exception>
#include <functional>
#include <stdexcept>
#include <utility>

#include "About.h"
#include "Dialogs.h"
#include "ElidingLabel.h"
#include "Help.h"
#include "NameValidator.h"
#include "RecentPilots.h"
#include "Record.h"
#include "Restore.h"
#include "game_process.h"
#include "pilot_diff.h"
#include "pilot_layout.h"
#include "pilot_session.h"
#include "pilot_text.h"
#include "window_metrics.h"

using namespace pilot_layout;

namespace {

const QString kTitle = QStringLiteral("Vandrel");
// The title with no pilot: the placeholder that the modified mark takes is there too.
const QString kEmptyTitle = kTitle + QStringLiteral("[*]");

// Reads a list's value: the stored byte of its selected entry, -1 with none selected.
int valueOf(const QComboBox* box) {
    return box->currentIndex() < 0 ? -1 : box->currentData().toInt();
}

// Fills a list with its table, each entry carrying its stored value.
template <std::size_t N>
void fill(QComboBox* box, const std::array<std::string_view, N>& table) {
    for (std::size_t i = 0; i < N; ++i) box->addItem(pilot_text::toQString(table[i]), int(i));
}

// Selects `value` in a list of `tableSize` entries; a value the table does not have gets an entry
// of its own at the end, for this pilot only.
void dropUnknown(QComboBox* box, std::size_t tableSize) {
    while (box->count() > static_cast<int>(tableSize)) box->removeItem(box->count() - 1);
}

void select(QComboBox* box, std::size_t tableSize, int value) {
    dropUnknown(box, tableSize);
    if (value >= 0 && static_cast<std::size_t>(value) < tableSize) {
        box->setCurrentIndex(value);
        return;
    }
    box->addItem(pilot_text::unknownEntry(value), value);
    box->setCurrentIndex(box->count() - 1);
}

// Qt's standard key for a command, or `fallback` where the platform has none (Quit on Windows).
QKeySequence keyFor(QKeySequence::StandardKey key, const char* fallback) {
    QKeySequence sequence(key);
    return sequence.isEmpty() ? QKeySequence(QString::fromLatin1(fallback)) : sequence;
}

// A dropped file loads when it is exactly one local file.
QString droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().constFirst();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent), gameRunning_([] { return game_process::running(); }) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(kEmptyTitle);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    createMenu();
    createControls();
    // What other programs do to the file, as the document found it.
    connect(&document_, &PilotDocument::reloaded, this, [this] {
        showPilot(document_.loaded());
        setStatus(tr("%1 changed on disk; reloaded").arg(loadedFileName()));
    });
    connect(&document_, &PilotDocument::changedOnDisk, this,
            [this] { setStatus(tr("%1 changed on disk").arg(loadedFileName())); });
    connect(&document_, &PilotDocument::gone, this, [this] {
        setStatus(tr("%1 was deleted or moved").arg(loadedFileName()));
        // Its copies can bring it back; Save can write it again.
        if (backups::newestRestorable(document_.Backups.list(document_.PilotFile.path()))) {
            btnRestoreBackup->show();
        }
    });
    connect(&document_, &PilotDocument::saveUndone, this, [this] {
        showPilot(document_.loaded());
        setStatus(tr("%1 was written again after your save, and your changes are not in it")
                      .arg(loadedFileName()));
        btnSaveAgain->show();
    });
    FormCreate();
}

void TMainForm::createMenu() {
    File1 = menuBar()->addMenu(tr("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    Loadpilot1 = addCommand(File1, "Loadpilot1", tr("&Load"), &TMainForm::Loadpilot1Click);
    Loadpilot1->setShortcut(keyFor(QKeySequence::Open, "Ctrl+O"));
    Reload1 = addCommand(File1, "Reload1", tr("Reloa&d"), &TMainForm::Reload1Click);
    Reload1->setShortcut(keyFor(QKeySequence::Refresh, "F5"));
    Openrecent1 = File1->addMenu(tr("Open &Recent"));
    Openrecent1->setObjectName(QStringLiteral("Openrecent1"));
    Openrecent1->menuAction()->setObjectName(QStringLiteral("Openrecent1"));
    // Filled each time it opens, from the settings as they are then.
    connect(Openrecent1, &QMenu::aboutToShow, this, [this] { fillRecentMenu(); });
    Savepilot1 = addCommand(File1, "Savepilot1", tr("&Save"), &TMainForm::Savepilot1Click);
    Savepilot1->setShortcut(keyFor(QKeySequence::Save, "Ctrl+S"));
    Saveas1 = addCommand(File1, "Saveas1", tr("Save &As..."), &TMainForm::Saveas1Click);
    Saveas1->setShortcut(keyFor(QKeySequence::SaveAs, "Ctrl+Shift+S"));
    Close1 = addCommand(File1, "Close1", tr("&Close"), &TMainForm::Close1Click);
    Close1->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
    Restorebackup1 = addCommand(File1, "Restorebackup1", tr("Restore &Backup..."),
                                &TMainForm::Restorebackup1Click);
    N1 = File1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Exit1 = addCommand(File1, "Exit1", tr("E&xit"), &TMainForm::Exit1Click);
    Exit1->setShortcut(keyFor(QKeySequence::Quit, "Ctrl+Q"));

    Edit1 = menuBar()->addMenu(tr("&Edit"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Undo1 = document_.History.createUndoAction(this, tr("&Undo"));
    Undo1->setObjectName(QStringLiteral("Undo1"));
    Undo1->setShortcut(QKeySequence::Undo);
    Redo1 = document_.History.createRedoAction(this, tr("&Redo"));
    Redo1->setObjectName(QStringLiteral("Redo1"));
    Redo1->setShortcut(QKeySequence::Redo);
    Edit1->addAction(Undo1);
    Edit1->addAction(Redo1);
    Edit1->addSeparator();
    Revertall1 =
        addCommand(Edit1, "Revertall1", tr("Re&vert All Changes"), &TMainForm::Revertall1Click);

    View1 = menuBar()->addMenu(tr("&View"));
    View1->setObjectName(QStringLiteral("View1"));
    Servicerecord1 = addCommand(View1, "Servicerecord1", tr("Service &Record..."),
                                &TMainForm::Servicerecord1Click);
    Servicerecord1->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));

    Help1 = menuBar()->addMenu(tr("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Help2 = addCommand(Help1, "Help2", tr("&Help"), &TMainForm::Help2Click);
    Help2->setShortcut(keyFor(QKeySequence::HelpContents, "F1"));
    About1 = addCommand(Help1, "About1", tr("&About"), &TMainForm::About1Click);
    setPilotCommandsEnabled(false);
}

QAction* TMainForm::addCommand(QMenu* menu, const char* name, const QString& caption,
                               void (TMainForm::*handler)()) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, [this, handler] { guarded(handler); });
    return action;
}

void TMainForm::createControls() {
    using window_metrics::place;
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    client->setFixedSize(window_metrics::scaled(QSize(397, 210)));

    Panel1 = new QFrame(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    place(Panel1, 0, 0, 401, 2);

    auto addLabel = [client](const char* name, const QString& caption, int top) {
        auto* label = new QLabel(caption, client);
        label->setObjectName(QString::fromLatin1(name));
        // Labels take the row beside their box, centred on the box's height.
        place(label, 16, top, 88, 21);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return label;
    };
    auto addList = [client](const char* name, QLabel* label, int top) {
        auto* box = new QComboBox(client);
        box->setObjectName(QString::fromLatin1(name));
        box->setMaxVisibleItems(16);
        place(box, 104, top, 281, 21);
        label->setBuddy(box);
        box->setAccessibleName(QString(label->text()).remove(QLatin1Char('&')));
        return box;
    };

    Label1 = addLabel("Label1", tr("&Name:"), 16);
    edtPilotName = new QLineEdit(client);
    edtPilotName->setObjectName(QStringLiteral("edtPilotName"));
    // The validator holds the name to NameLength characters, and says so when it refuses one.
    nameValidator_ =
        new NameValidator(edtPilotName, [this](const QString& why) { setStatusDetail(why); });
    edtPilotName->setValidator(nameValidator_);
    edtPilotName->setEnabled(false);
    edtPilotName->setAccessibleName(tr("Name:"));
    // Undo and Redo are the window's, for every box: the name box has no history of its own.
    edtPilotName->installEventFilter(this);
    Label1->setBuddy(edtPilotName);
    place(edtPilotName, 104, 16, 265, 21);

    Label3 = addLabel("Label3", tr("&Rank:"), 48);
    cmbRating = addList("cmbRating", Label3, 48);
    fill(cmbRating, RankTitles);
    Label2 = addLabel("Label2", tr("Ra&ting:"), 80);
    cmbRank = addList("cmbRank", Label2, 80);
    fill(cmbRank, RatingTitles);
    Label4 = addLabel("Label4", tr("&Medals:"), 112);
    cmbMedals = addList("cmbMedals", Label4, 112);
    fill(cmbMedals, MedalTitles);
    Label5 = addLabel("Label5", tr("&Current mission:"), 144);
    cmbMission = addList("cmbMission", Label5, 144);
    fill(cmbMission, MissionTitles);
    Label6 = addLabel("Label6", tr("&Skips used:"), 176);
    cmbSkips = addList("cmbSkips", Label6, 176);
    for (QComboBox* box : {cmbRating, cmbRank, cmbMedals, cmbMission}) box->setCurrentIndex(-1);
    // Connected once every box exists: each edit is a step of the document's history, and the
    // boxes show the document's values, whoever changed them.
    using Field = PilotDocument::Field;
    connect(edtPilotName, &QLineEdit::textChanged, this, [this] { boxEdited(Field::Name); });
    const std::pair<QComboBox*, Field> lists[] = {{cmbRating, Field::Rank},
                                                  {cmbRank, Field::Rating},
                                                  {cmbMedals, Field::Medal},
                                                  {cmbMission, Field::Mission},
                                                  {cmbSkips, Field::Skips}};
    for (const auto& [box, field] : lists) {
        connect(box, &QComboBox::currentIndexChanged, this,
                [this, field = field] { boxEdited(field); });
    }
    connect(&document_, &PilotDocument::valuesChanged, this, [this] {
        if (!document_.PilotLoaded) return;
        fillBoxes(document_.values());
        updateModified();
    });

    setTabOrder(edtPilotName, cmbRating);
    setTabOrder(cmbRating, cmbRank);
    setTabOrder(cmbRank, cmbMedals);
    setTabOrder(cmbMedals, cmbMission);
    setTabOrder(cmbMission, cmbSkips);

    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(window_metrics::scaled(19));
    // Focus can rest here, outside the tab chain, so that no box holds it.
    StatusBar1->setFocusPolicy(Qt::ClickFocus);
    // Permanent labels, not a temporary message: hovering a menu item must not erase the outcome
    // of the last command. The text and its detail are one item, which no style divides.
    auto* statusLine = new QWidget(StatusBar1);
    auto* statusLayout = new QHBoxLayout(statusLine);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLabel_ = new ElidingLabel(statusLine);
    statusLabel_->setObjectName(QStringLiteral("statusText"));
    statusDetail_ = new ElidingLabel(statusLine);
    statusDetail_->setObjectName(QStringLiteral("statusDetail"));
    // The design's text is shown whole; the detail takes the room left, its tooltip the rest.
    // A text too long for the bar (beside Save Again) ends in "…" with the whole in its tooltip.
    statusLabel_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    statusDetail_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusLayout->setSpacing(window_metrics::scaled(8));
    statusLayout->addWidget(statusLabel_);
    statusLayout->addWidget(statusDetail_, 1);
    // Commands offered beside the status they follow, hidden at the next status.
    auto offered = [&](const char* name, const QString& text, void (TMainForm::*handler)()) {
        auto* button = new QToolButton(statusLine);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(text);
        button->setAutoRaise(true);
        button->hide();
        connect(button, &QToolButton::clicked, this, [this, handler] { guarded(handler); });
        statusLayout->addWidget(button);
        return button;
    };
    // When the game wrote the pilot again over a save.
    btnSaveAgain = offered("btnSaveAgain", tr("Save &Again"), &TMainForm::Savepilot1Click);
    // When the loaded file was deleted or moved away and has copies.
    btnRestoreBackup =
        offered("btnRestoreBackup", tr("Restore &Backup..."), &TMainForm::Restorebackup1Click);
    StatusBar1->addWidget(statusLine, 1);

    setFixedSize(sizeHint());
    window_metrics::centerOnScreen(this);
    setAcceptDrops(true);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtPilotName && event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Left unaccepted, the key goes to the window's Undo and Redo shortcuts.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    // Anything but one local file is refused, and the cursor says so.
    if (!droppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    pendingPath_ = path;
    guarded(&TMainForm::loadPending);
}

void TMainForm::openFile(const QString& path) {
    pendingPath_ = path;
    guarded(&TMainForm::loadPending);
}

void TMainForm::loadPending() {
    const QString path = pendingPath_;
    pendingPath_.clear();
    if (!maybeSave()) return;
    loadFile(path);
}

// Built each time the menu opens: an item must not be deleted while it is being triggered.
void TMainForm::fillRecentMenu() {
    Openrecent1->clear();
    const QStringList recent = RecentPilots::list();
    for (int i = 0; i < recent.size(); ++i) {
        const QString path = recent[i];
        QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(FileNamePart(path));
        // Pilots of one file name in two folders are told apart by their folder.
        const auto sameName = std::count_if(recent.begin(), recent.end(), [&](const QString& p) {
            return FileNamePart(p).compare(FileNamePart(path), Qt::CaseInsensitive) == 0;
        });
        if (sameName > 1) text += QStringLiteral(" \u2014 ") + RecentPilots::shortFolder(path);
        QAction* item = Openrecent1->addAction(text);
        item->setObjectName(QStringLiteral("recent%1").arg(i + 1));
        item->setStatusTip(path);
        connect(item, &QAction::triggered, this, [this, path] {
            pendingPath_ = path;
            guarded(&TMainForm::openRecent);
        });
    }
    Openrecent1->addSeparator();
    QAction* clear = Openrecent1->addAction(tr("Clear Recent"));
    clear->setObjectName(QStringLiteral("Clearrecent1"));
    clear->setEnabled(!recent.isEmpty());
    connect(clear, &QAction::triggered, this, [] { RecentPilots::clear(); });
}

void TMainForm::openRecent() {
    const QString path = pendingPath_;
    if (!QFileInfo::exists(path)) {
        pendingPath_.clear();
        Dialogs::current().message(this, tr("%1 no longer exists.").arg(path));
        RecentPilots::remove(path);
        return;
    }
    loadPending();
}

QString TMainForm::FileNamePart(const QString& path) {
    qsizetype separator =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(separator + 1);
}

QString TMainForm::statusText() const { return statusLabel_->text(); }

QString TMainForm::statusDetail() const { return statusDetail_->text(); }

void TMainForm::setStatus(const QString& text, const QString& detail) {
    btnSaveAgain->hide();
    btnRestoreBackup->hide();
    statusLabel_->setText(text);
    statusLabel_->updateGeometry();
    setStatusDetail(detail);
}

void TMainForm::setStatusDetail(const QString& detail) {
    // Cut short with "..." where the bar is too narrow, the whole in its tooltip; whole for a
    // screen reader.
    statusDetail_->setText(detail);
    statusDetail_->setAccessibleDescription(detail);
    statusLabel_->setAccessibleDescription(detail);
}

QString TMainForm::failureDetail(const std::string& path, const QString& reason) {
    return FileNamePart(pilot_text::displayPath(path)) + QStringLiteral(": ") + reason;
}

void TMainForm::guarded(void (TMainForm::*handler)()) {
    try {
        (this->*handler)();
    } catch (const os_file::FileError& e) {
        Dialogs::current().error(this, QString::fromStdString(e.what()),
                                 pilot_text::displayPath(e.path()));
    } catch (const std::exception& e) {
        Dialogs::current().error(this, QString::fromStdString(e.what()), {});
    } catch (...) {
        Dialogs::current().error(this, tr("Unknown error"), {});
    }
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The window is activated as it is first shown; a return from a dialog is not a first show.
    if (!activated_) {
        activated_ = true;
        guarded(&TMainForm::FormActivate);
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    bool goOn = false;
    try {
        goOn = maybeSave();
    } catch (const std::exception& e) {
        Dialogs::current().error(this, QString::fromStdString(e.what()), {});
    }
    if (goOn) {
        event->accept();
    } else {
        event->ignore();
    }
}

void TMainForm::FormCreate() { guarded(&TMainForm::About1Click); }

void TMainForm::FormActivate() {
    document_.PilotLoaded = false;
    clearLists();
    document_.SkippedMissions.assign(75, 0);
    StatusBar1->setFocus();
    setStatus(tr("No pilot loaded. Select LOAD from the FILE menu to begin"));
}

void TMainForm::clearLists() {
    for (QComboBox* box : {cmbRating, cmbRank, cmbMedals, cmbMission, cmbSkips}) {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(-1);
        box->setEnabled(false);
    }
    // An unknown value's entry belongs to the pilot that had it.
    for (auto [box, size] :
         {std::pair{cmbRating, RankTitles.size()}, std::pair{cmbRank, RatingTitles.size()},
          std::pair{cmbMedals, MedalTitles.size()}}) {
        const QSignalBlocker quiet(box);
        dropUnknown(box, size);
    }
}

void TMainForm::resetToNoPilot() {
    document_.close();
    clearLists();
    const QSignalBlocker quiet(edtPilotName);
    edtPilotName->clear();
    setWindowTitle(kEmptyTitle);
    setWindowModified(false);
    setPilotCommandsEnabled(false);
    updateRecord();
}

void TMainForm::setPilotCommandsEnabled(bool enabled) {
    // Restore Backup stays enabled: it is most needed when a pilot cannot be loaded.
    for (QAction* action : {Savepilot1, Saveas1, Close1, Reload1, Servicerecord1}) {
        if (action) action->setEnabled(enabled);
    }
    if (Revertall1) Revertall1->setEnabled(enabled && document_.isModified());
}

QString TMainForm::loadedFileName() const {
    return FileNamePart(pilot_text::displayPath(document_.PilotFile.path()));
}

std::optional<pilot_edit::Edit> TMainForm::currentEdit() const {
    if (!document_.PilotLoaded) return std::nullopt;
    return document_.values();
}

bool TMainForm::hasUnsavedEdits() const { return document_.isModified(); }

void TMainForm::updateModified() {
    try {
        setWindowModified(hasUnsavedEdits());
        // Revert All has something to do only then.
        Revertall1->setEnabled(hasUnsavedEdits());
        markChanges();
    } catch (const std::exception&) {
        // A snapshot is always a pilot file's content while a pilot is loaded.
        setWindowModified(true);
    }
}

void TMainForm::boxEdited(PilotDocument::Field field) {
    if (!document_.PilotLoaded) return;
    using Field = PilotDocument::Field;
    pilot_edit::Edit values = document_.values();
    switch (field) {
        case Field::Name: {
            // The validator lets no text in that a pilot file cannot store; should one come, it
            // differs from every stored name, and the save refuses it.
            const std::optional<std::string> name = pilot_text::textToName(edtPilotName->text());
            values.name = name ? *name : std::string(1, '\0');
            break;
        }
        case Field::Rank:
            values.rank = valueOf(cmbRating);
            break;
        case Field::Rating:
            values.rating = valueOf(cmbRank);
            break;
        case Field::Medal:
            values.medal = valueOf(cmbMedals);
            break;
        case Field::Mission:
            values.currentMission = cmbMission->currentIndex() + 1;
            break;
        case Field::Skips:
            values.keepSkips = cmbSkips->currentIndex() == 1;
            break;
    }
    document_.edit(field, values);
}

void TMainForm::fillBoxes(const pilot_edit::Edit& values) {
    const QString name = pilot_text::nameToText(values.name);
    {
        const QSignalBlocker quiet(edtPilotName);
        if (edtPilotName->text() != name) edtPilotName->setText(name);
    }
    for (auto [box, size, value] : {std::tuple{cmbRating, RankTitles.size(), values.rank},
                                    std::tuple{cmbRank, RatingTitles.size(), values.rating},
                                    std::tuple{cmbMedals, MedalTitles.size(), values.medal}}) {
        const QSignalBlocker quiet(box);
        select(box, size, value);
    }
    const QSignalBlocker quietMission(cmbMission), quietSkips(cmbSkips);
    cmbMission->setCurrentIndex(values.currentMission - 1);
    cmbSkips->setCurrentIndex(values.keepSkips && cmbSkips->count() > 1 ? 1 : 0);
}

void TMainForm::markChanges() {
    const bool loaded = document_.PilotLoaded && !document_.PilotSnapshot.empty();
    const pilot_io::Pilot was =
        loaded ? pilot_io::parse(document_.PilotSnapshot) : pilot_io::Pilot{};
    const pilot_edit::Edit asLoaded = pilot_edit::asLoaded(was);
    const std::optional<pilot_edit::Edit> now = currentEdit();
    struct Mark {
        QLabel* label;
        QWidget* box;
        bool changed;
        QString loadedText;
    };
    const Mark marks[] = {
        {Label1, edtPilotName, now && now->name != asLoaded.name, pilot_text::nameToText(was.name)},
        {Label3, cmbRating, now && now->rank != asLoaded.rank,
         QString::fromStdString(pilot_diff::rankText(was.rank))},
        {Label2, cmbRank, now && now->rating != asLoaded.rating,
         QString::fromStdString(pilot_diff::ratingText(was.rating))},
        {Label4, cmbMedals, now && now->medal != asLoaded.medal,
         QString::fromStdString(pilot_diff::medalText(was.medal))},
        {Label5, cmbMission, now && now->currentMission != asLoaded.currentMission,
         pilot_text::title(MissionTitles, was.currentMission - 1)},
        {Label6, cmbSkips, now && now->keepSkips != asLoaded.keepSkips,
         QString::number(asLoaded.keepSkips ? was.skippedMissions.size() : 0)},
    };
    for (const Mark& m : marks) {
        QFont font = m.label->font();
        font.setBold(m.changed);
        m.label->setFont(font);
        const QString said = m.changed ? tr("Changed; loaded: %1").arg(m.loadedText) : QString();
        m.box->setToolTip(m.changed ? tr("Loaded: %1").arg(m.loadedText) : QString());
        m.box->setAccessibleDescription(said);
    }
}

void TMainForm::Revertall1Click() {
    // One step, which Undo takes back whole.
    if (document_.PilotLoaded) document_.revertAll();
}

void TMainForm::Reload1Click() {
    if (!document_.PilotLoaded || !maybeSave()) return;
    loadFile(pilot_text::displayPath(document_.PilotFile.path()));
}

bool TMainForm::maybeSave() {
    if (!hasUnsavedEdits()) return true;
    switch (
        Dialogs::current().askUnsaved(this, tr("%1 has unsaved changes.").arg(loadedFileName()))) {
        case Dialogs::Unsaved::Save:
            return WritePilot();
        case Dialogs::Unsaved::Discard:
            return true;
        case Dialogs::Unsaved::Cancel:
            break;
    }
    return false;
}

void TMainForm::Close1Click() {
    if (!maybeSave()) return;
    closePilot();
}

void TMainForm::closePilot() {
    // Nothing to release: the file is open only while a command reads or writes it.
    if (document_.PilotLoaded) {
        edtPilotName->setEnabled(false);
        setStatus(tr("No pilot loaded"));
    }
    resetToNoPilot();
}

void TMainForm::Exit1Click() { close(); }

void TMainForm::Loadpilot1Click() {
    if (!maybeSave()) return;
    const QString folder = RecentPilots::lastFolder();
    const QString path = Dialogs::current().openFileName(
        this, tr("Load pilot"), {tr("Pilot files (*.plt *.PLT)"), tr("All files (*.*)")}, folder);
    if (path.isEmpty()) return;
    // A bare name typed into the dialog names a file in the folder it showed.
    loadFile(QFileInfo(path).isRelative() ? QDir(folder).filePath(path) : path);
}

void TMainForm::loadFile(const QString& path, bool offerRestore) {
    try {
        closePilot();
        document_.load(pilot_text::nativePath(path));
        showPilot(document_.loaded());
        // The file that the system opened for the path, links and ".." resolved.
        setCurrentFile(pilot_text::displayPath(document_.PilotFile.path()));
        setStatus(tr("Load succesful"));
        edtPilotName->setFocus();
        return;
    } catch (const std::exception& e) {
        reportFailure(Failed::Load, e, offerRestore);
    }
}

void TMainForm::setCurrentFile(const QString& path) {
    setWindowTitle(kTitle + QStringLiteral(" - ") +
                   FileNamePart(path).replace(QLatin1String("[*]"), QLatin1String("[*][*]")) +
                   QStringLiteral("[*]"));
    // Absolute and as the system writes paths (backslashes on Windows): the status tips show them.
    RecentPilots::add(path);
}

void TMainForm::updateRecord() {
    if (!frmRecord) return;
    frmRecord->showPilot(document_.PilotSnapshot.empty()
                             ? std::nullopt
                             : std::optional<pilot_io::Bytes>(document_.PilotSnapshot),
                         loadedFileName());
}

void TMainForm::Servicerecord1Click() {
    if (!frmRecord) frmRecord = new TfrmRecord(this);
    updateRecord();
    frmRecord->show();
    frmRecord->raise();
    frmRecord->activateWindow();
}

void TMainForm::showPilot(const pilot_io::Pilot& pilot) {
    // The lists for this pilot: the program's own filling, no edit.
    const QSignalBlocker quietSkips(cmbSkips);
    edtPilotName->setEnabled(true);
    for (QComboBox* box : {cmbRating, cmbRank, cmbMedals, cmbMission}) box->setEnabled(true);
    nameValidator_->setLoadedName(pilot_text::nameToText(pilot.name));
    cmbSkips->clear();
    cmbSkips->addItem(QStringLiteral("0"));
    cmbSkips->setEnabled(true);
    if (!pilot.skippedMissions.empty()) {
        cmbSkips->addItem(QString::number(pilot.skippedMissions.size()));
    }
    fillBoxes(document_.values());
    setPilotCommandsEnabled(true);
    updateModified();
    updateRecord();
}

void TMainForm::Savepilot1Click() {
    if (document_.PilotLoaded) WritePilot();
}

bool TMainForm::writeAgainWhereItWas() {
    const QString path = pilot_text::displayPath(document_.PilotFile.path());
    const QString question =
        tr("%1 was deleted or moved. Write the pilot, with your changes, again at %2?")
            .arg(loadedFileName(), path);
    if (!Dialogs::current().confirm(this, question, tr("&Write"))) return false;
    return writeWholeTo(document_.PilotFile.path());
}

bool TMainForm::writeWholeTo(const std::string& target) {
    try {
        document_.saveAs(target);
    } catch (const pilot_session::SaveError& e) {
        reportFailure(Failed::Save, e);
        return false;
    } catch (const os_file::FileError& e) {
        const QString reason = QString::fromStdString(e.what());
        setStatus(tr("Save failed"), failureDetail(e.path(), reason));
        Dialogs::current().error(
            this, reason,
            pilot_text::displayPath(e.path()) + QStringLiteral("\n\n") + nextStep(Failed::Save));
        return false;
    }
    // The window now shows that file, which holds the changes.
    loadFile(pilot_text::displayPath(target), false);
    if (!document_.PilotLoaded) return false;
    setStatus(tr("Save succesful"));
    return true;
}

void TMainForm::Saveas1Click() {
    if (!document_.PilotLoaded) return;
    if (edtPilotName->text().isEmpty()) {
        Dialogs::current().message(this, tr("Pilotname is empty!"));
        return;
    }
    const QString chosen = Dialogs::current().saveFileName(
        this, tr("Save pilot as"), {tr("Pilot files (*.plt *.PLT)"), tr("All files (*.*)")},
        pilot_text::folderOf(document_.PilotFile.path()));
    if (chosen.isEmpty()) return;
    const std::string target = os_file::resolvedPath(pilot_text::nativePath(chosen));
    // The file itself, under another name of it: that is a save.
    if (target == document_.PilotFile.path()) {
        Savepilot1Click();
        return;
    }
    const QString name = FileNamePart(pilot_text::displayPath(target));
    if (QFileInfo::exists(pilot_text::displayPath(target)) &&
        !Dialogs::current().confirm(
            this, tr("%1 already exists. Replace it? It is backed up first.").arg(name),
            tr("&Replace"))) {
        return;
    }
    writeWholeTo(target);
}

bool TMainForm::WritePilot() {
    // However the save ends, what it found on disk is not news for the file watcher.
    struct Paused {
        PilotDocument& document;
        ~Paused() { document.resumeWatch(); }
    } paused{document_};
    document_.pauseWatch();
    if (edtPilotName->text().isEmpty()) {
        Dialogs::current().message(this, tr("Pilotname is empty!"));
        return false;
    }
    return saveFile();
}

bool TMainForm::saveFile() {
    // The game keeps the pilot in its memory and writes it when it exits.
    if (gameRunning_ && gameRunning_()) {
        const QString warning =
            QStringLiteral(
                "X-Wing Alliance is running. It writes %1 when it exits, over what you save now.")
                .arg(loadedFileName());
        if (!Dialogs::current().confirm(this, warning, tr("&Save"))) return false;
    }
    if (document_.isGone()) return writeAgainWhereItWas();
    // What the save writes into: the file as this program knows it, or after Save Anyway, as
    // the player was shown it.
    pilot_session::Expected expected = document_.PilotOnDisk;
    for (;;) {
        const std::optional<pilot_io::Bytes> now = document_.readDisk();
        if (now && expected.matches(*now)) {
            // Moving the current mission back is how a campaign is flown again; the player sees
            // first what it takes from the file as it is now.
            if (const std::optional<std::string> lost = document_.lostProgress(expected)) {
                if (!Dialogs::current().confirm(this, QString::fromStdString(*lost), tr("&Save"))) {
                    return false;
                }
                // The answer was for the file as it was when asked.
                if (document_.readDisk() != now) continue;
            }
        }
        pilot_session::SaveResult result;
        try {
            result = document_.save(expected);
        } catch (const pilot_session::SaveError& e) {
            reportFailure(Failed::Save, e);
            return false;
        } catch (const os_file::FileError& e) {
            // The file could not be opened again: the status text stays as it was, the detail
            // and the box say why.
            const QString reason = QString::fromStdString(e.what());
            setStatusDetail(failureDetail(e.path(), reason));
            Dialogs::current().error(this, reason,
                                     pilot_text::displayPath(e.path()) + QStringLiteral("\n\n") +
                                         nextStep(Failed::Save));
            return false;
        }
        switch (result.outcome) {
            case pilot_session::Outcome::NotAPilotFile:
                reportFailure(Failed::Save, pilot_io::NotAPilotFile(0));
                return false;
            case pilot_session::Outcome::ChangedOnDisk: {
                const std::optional<pilot_io::Bytes> changed = document_.readDisk();
                switch (Dialogs::current().askChanged(this, changedOnDiskText(changed))) {
                    case Dialogs::Changed::Reload:
                        loadFile(pilot_text::displayPath(document_.PilotFile.path()));
                        return false;
                    case Dialogs::Changed::SaveAnyway:
                        // Into the file as the question showed it; should it change again, the
                        // save asks again.
                        expected = changed ? pilot_session::Expected{*changed, {}}
                                           : pilot_session::Expected{};
                        continue;
                    case Dialogs::Changed::Cancel:
                        return false;
                }
                return false;
            }
            case pilot_session::Outcome::Saved:
            case pilot_session::Outcome::NothingToSave:
                // The boxes show the file as it now is, which after Save Anyway includes what
                // the game wrote to the other attributes.
                showPilot(document_.loaded());
                setStatus(tr("Save succesful"));
                return true;
        }
    }
}

QString TMainForm::changedOnDiskText(const std::optional<pilot_io::Bytes>& now) const {
    QString text = tr("%1 has changed on disk since it was loaded, perhaps by the game.")
                       .arg(loadedFileName());
    if (now) {
        const std::string changes =
            pilot_diff::summary(pilot_diff::compare(document_.PilotSnapshot, *now));
        if (!changes.empty()) text += QLatin1Char('\n') + QString::fromStdString(changes);
    }
    return text;
}

QString TMainForm::nextStep(Failed what) const {
    switch (what) {
        case Failed::Load:
            return tr("Choose a pilot file of the game: a .plt file in its folder.");
        case Failed::Save:
            return tr(
                "Your changes are still in the window, not in the file. File > Save As... "
                "writes them to another file.");
        case Failed::Restore:
            return tr("File > Restore Backup... can try again, or restore another copy.");
    }
    return {};
}

void TMainForm::reportFailure(Failed what, const std::exception& e, bool offerRestore) {
    const std::string path = document_.PilotFile.path();
    const QString name = FileNamePart(pilot_text::displayPath(path));
    const QString reason = QString::fromStdString(e.what());
    if (what == Failed::Load) {
        if (const auto* notPilot = dynamic_cast<const pilot_io::NotAPilotFile*>(&e)) {
            setWindowTitle(kEmptyTitle);
            // The status text stays as the close left it; the detail says why.
            setStatusDetail(failureDetail(
                path,
                tr("%1 bytes; a pilot file has %2").arg(notPilot->size()).arg(PilotFileSize)));
            const QString why =
                tr("%1 is %2 bytes; a pilot file is %3 bytes.")
                    .arg(name, QString::fromStdString(pilot_diff::grouped(notPilot->size())),
                         QString::fromStdString(pilot_diff::grouped(PilotFileSize)));
            // A damaged pilot is what backups are for: one box, which offers them.
            if (offerRestore && backups::newestRestorable(document_.Backups.list(path))) {
                const QString informative =
                    why + QStringLiteral("\n\n") +
                    tr("There are backups of it: Restore Backup puts one back.");
                if (Dialogs::current().refuseOfferingRestore(this, tr("Not a pilot file!"),
                                                             informative)) {
                    restoreBackupOf(path);
                }
            } else {
                Dialogs::current().message(this, tr("Not a pilot file!"),
                                           why + QStringLiteral("\n\n") + nextStep(what));
            }
        } else if (const auto* notFile = dynamic_cast<const os_file::NotRegularFile*>(&e)) {
            Dialogs::current().message(
                this, tr("Not a pilot file!"),
                tr("%1 is not a file but a device, a pipe or a socket.").arg(name) +
                    QStringLiteral("\n\n") + nextStep(what));
            setWindowTitle(kEmptyTitle);
            setStatusDetail(failureDetail(notFile->path(), reason));
        } else {
            // No box, as the design has it: the status bar says what failed and why.
            resetToNoPilot();
            const auto* fileError = dynamic_cast<const os_file::FileError*>(&e);
            // A name given in bytes that are not text reaches here with the replacement
            // character, and names no file that could be found.
            const bool notText =
                pilot_text::displayPath(path).contains(QChar::ReplacementCharacter);
            setStatus(tr("Load failed"),
                      failureDetail(fileError ? fileError->path() : path,
                                    notText ? tr("the name is not valid text") : reason));
            edtPilotName->setEnabled(false);
        }
        return;
    }
    const QString failed = what == Failed::Restore ? tr("Restore failed") : tr("Save failed");
    if (dynamic_cast<const pilot_io::NotAPilotFile*>(&e)) {
        Dialogs::current().message(
            this, tr("Not a pilot file!"),
            tr("%1 is no longer a pilot file; nothing was saved.").arg(name) +
                QStringLiteral("\n\n") + nextStep(what));
        setStatus(failed, failureDetail(path, tr("no longer a pilot file; nothing was saved")));
        return;
    }
    const auto* saveError = dynamic_cast<const pilot_session::SaveError*>(&e);
    const std::string failedPath = saveError ? saveError->path() : path;
    setStatus(failed, failureDetail(failedPath, reason));
    using Stage = pilot_session::SaveError::Stage;
    if (saveError && saveError->stage() == Stage::Backup && saveError->backup().empty()) {
        // Nothing of the pilot was touched, and the player must not think otherwise. The pilot's
        // own folder may be fine: the backups folder is named.
        QString folder;
        try {
            folder = pilot_text::displayPath(document_.Backups.folder());
        } catch (const std::exception&) {
            folder = pilot_text::displayPath(failedPath);
        }
        Dialogs::current().error(
            this,
            (what == Failed::Restore
                 ? tr("Nothing was restored: the backup could not be made in %1: %2")
                 : tr("Nothing was saved: the backup could not be made in %1: %2"))
                .arg(folder, reason),
            pilot_text::displayPath(failedPath) + QStringLiteral("\n\n") + nextStep(what));
        return;
    }
    QString text = reason;
    const bool wrote =
        saveError && (saveError->stage() == Stage::Write || saveError->stage() == Stage::Close ||
                      saveError->stage() == Stage::Overwritten);
    if (what == Failed::Restore && wrote) {
        // The copy's bytes went into the file before the failure.
        text += tr("\n\n%1 may now hold the copy in part.").arg(name);
    }
    QString detail = pilot_text::displayPath(failedPath);
    if (saveError && !saveError->backup().empty()) {
        detail += tr("\n\nThe file as it was before is in %1")
                      .arg(pilot_text::displayPath(saveError->backup()));
    }
    Dialogs::current().error(this, text, detail + QStringLiteral("\n\n") + nextStep(what));
}

void TMainForm::Restorebackup1Click() {
    if (document_.PilotLoaded) {
        if (maybeSave()) restoreBackupOf(document_.PilotFile.path());
        return;
    }
    const std::vector<backups::Pilot> pilots = document_.Backups.pilots();
    if (pilots.empty()) {
        Dialogs::current().message(this, tr("There are no backups yet."));
        return;
    }
    TfrmRestorePilot frmRestorePilot(pilots, this);
    if (Dialogs::current().exec(frmRestorePilot) != QDialog::Accepted) return;
    const std::string chosen = frmRestorePilot.chosenPath();
    if (!chosen.empty()) restoreBackupOf(chosen);
}

void TMainForm::restoreBackupOf(const std::string& pilotPath) {
    const QString name = FileNamePart(pilot_text::displayPath(pilotPath));
    const std::vector<backups::Backup> list = document_.Backups.list(pilotPath);
    if (list.empty()) {
        Dialogs::current().message(this, tr("There are no backups of %1 yet.").arg(name));
        return;
    }
    // Damaged or gone, it is restored all the same.
    const std::optional<pilot_io::Bytes> now = pilot_io::readPilotFileIfAny(pilotPath);
    auto confirm = [&](QWidget* window, const backups::Backup& chosen) {
        return Dialogs::current().confirm(window, restoreQuestion(pilotPath, chosen, list, now),
                                          tr("&Restore"));
    };
    TfrmRestore frmRestore(list, now, this, confirm);
    if (Dialogs::current().exec(frmRestore) != QDialog::Accepted || !frmRestore.chosen()) return;
    const backups::Backup chosen = *frmRestore.chosen();

    if (!document_.PilotLoaded) document_.PilotFile.assign(pilotPath);
    try {
        document_.restore(chosen.path);
    } catch (const pilot_session::SaveError& e) {
        reportFailure(Failed::Restore, e);
        return;
    }
    loadFile(pilot_text::displayPath(pilotPath), false);
    if (document_.PilotLoaded) setStatus(tr("Backup restored"));
}

QString TMainForm::restoreQuestion(const std::string& pilotPath, const backups::Backup& chosen,
                                   const std::vector<backups::Backup>& list,
                                   const std::optional<pilot_io::Bytes>& now) const {
    const QString name = FileNamePart(pilot_text::displayPath(pilotPath));
    // What the restore takes and gives, asked before anything is written: one change a line.
    QString question = tr("Restore %1 to the copy made %2?").arg(name, madeText(chosen, list));
    if (chosen.origin == backups::Origin::Elsewhere) {
        question += tr(" This copy is of the pilot %1 in another folder, %2.")
                        .arg(name, pilot_text::folderOf(chosen.pilotPath));
    } else if (chosen.origin == backups::Origin::EarlierVersion) {
        question += tr(" This copy was made by an earlier version, which did not record "
                       "the pilot's folder: it may be of another pilot named %1.")
                        .arg(name);
    }
    const std::optional<pilot_io::Bytes> copy = pilot_io::readPilotFileIfAny(chosen.path);
    if (!copy) {
        question += tr(" This copy is not a pilot file.");
    } else if (now) {
        const pilot_diff::Difference d = pilot_diff::compare(*now, *copy);
        QStringList said;
        for (const pilot_diff::Change& c : d.attributes) {
            // The current mission by its title, as the list shows it.
            if (c.attribute == "current mission") {
                said << tr("current mission: %1 → %2")
                            .arg(pilot_text::title(MissionTitles, std::stoi(c.before) - 1),
                                 pilot_text::title(MissionTitles, std::stoi(c.after) - 1));
            } else {
                said << QString::fromStdString(c.attribute + ": " + c.before + " → " + c.after);
            }
        }
        const std::vector<std::string> rest = pilot_diff::lines(d);
        for (std::size_t i = d.attributes.size(); i < rest.size(); ++i) {
            said << QString::fromStdString(rest[i]);
        }
        if (d.otherBytes > 0) said.back() += tr(" (the game's records since then)");
        if (!said.isEmpty()) question += QStringLiteral("\n\n") + said.join(QLatin1Char('\n'));
    }
    question +=
        QStringLiteral("\n\n") + (now || QFileInfo::exists(pilot_text::displayPath(pilotPath))
                                      ? tr("The file as it is now is backed up first.")
                                      : tr("There is no file now: it is made anew."));
    return question;
}

void TMainForm::Help2Click() {
    TfrmHelp frmHelp(this);
    Dialogs::current().exec(frmHelp);
}

void TMainForm::About1Click() {
    TfrmAbout frmAbout(this);
    Dialogs::current().exec(frmAbout);
}
