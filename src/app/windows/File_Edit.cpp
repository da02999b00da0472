#include "File_Edit.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <algorithm>
#include <utility>

#include "About.h"
#include "Dialogs.h"
#include "Help.h"
#include "NameValidator.h"
#include "PilotMessages.h"
#include "Pilots.h"
#include "Record.h"
#include "StatusLine.h"
#include "ValueList.h"
#include "flights.h"
#include "pilot_diff.h"
#include "pilot_layout.h"
#include "pilot_text.h"
#include "window_metrics.h"

using namespace pilot_layout;

namespace {

// Texts, not QStrings, at namespace scope: a QString made before main could throw where nothing
// catches it.
constexpr QLatin1String kTitle("Vandrel");
// The title with no pilot: the placeholder that the modified mark takes is there too.
constexpr QLatin1String kEmptyTitle("Vandrel[*]");

// The sizes of the tables that fill the three lists of stored values.
std::size_t tableSizeOf(PilotDocument::Field field) {
    using Field = PilotDocument::Field;
    return field == Field::Rank     ? RankTitles.size()
           : field == Field::Rating ? RatingTitles.size()
                                    : MedalTitles.size();
}

// A dropped file loads when it is exactly one local file: its path as the system names it. The
// file manager gives the path's bytes percent-encoded, and they are kept as they are: decoded as
// text, a name in another character set would name no file.
std::string droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile()) return {};
#ifndef Q_OS_WIN
    if (url.host().isEmpty())
        return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1())
            .toStdString();
#endif
    return pilot_text::nativePath(url.toLocalFile());
}

}  // namespace

TMainForm::TMainForm(EditorWorld world, QWidget* parent)
    : QMainWindow(parent),
      finder_(std::move(world.finder)),
      settings_(std::move(world.settings)),
      dialogs_(std::move(world.dialogs)),
      recent_(settings_),
      document_(std::move(world.backups), std::move(world.gameRunning), std::move(world.pilotFiles),
                std::move(world.pilotReads), *dialogs_),
      flows_(document_, finder_, recent_, *dialogs_, this) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(kEmptyTitle);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    createMenu();
    createControls();
    connectFlows();
    connectSession();
    FormCreate();
}

void TMainForm::connectFlows() {
    dialogs_->connectGuarded(
        &flows_, &PilotFlows::pilotLoaded, this,
        [this] {
            showPilot();
            // The file that the system opened for the path, links and ".." resolved.
            setCurrentFile(document_.PilotFile().path());
            edtPilotName->setFocus();
        },
        this);
    dialogs_->connectGuarded(&flows_, &PilotFlows::pilotShown, this, &TMainForm::showPilot, this);
    dialogs_->connectGuarded(&flows_, &PilotFlows::pilotClosed, this, &TMainForm::showNoPilot,
                             this);
    dialogs_->connectGuarded(&flows_, &PilotFlows::status, statusLine_, &StatusLine::setStatus,
                             this);
    dialogs_->connectGuarded(&flows_, &PilotFlows::detail, statusLine_, &StatusLine::setDetail,
                             this);
    dialogs_->connectGuarded(&flows_, &PilotFlows::offered, statusLine_, &StatusLine::offer, this);
    dialogs_->connectGuarded(
        statusLine_, &StatusLine::offerTaken, this,
        [this](StatusLine::Offer offer) {
            if (offer == StatusLine::Offer::SaveAgain) {
                flows_.save();
            } else {
                flows_.restoreBackup();
            }
        },
        this);
    // The boxes show the document's values, whoever changed them.
    dialogs_->connectGuarded(
        &document_, &PilotDocument::valuesChanged, this,
        [this] {
            if (!document_.PilotLoaded()) return;
            fillBoxes(document_.values());
            updateModified();
        },
        this);
    // A refused name's reason goes with the command after it.
    for (QAction* command : {Undo1, Redo1, Revertall1}) {
        dialogs_->connectGuarded(command, &QAction::triggered, statusLine_, &StatusLine::clearHint,
                                 this);
    }
}

void TMainForm::connectSession() {
#ifndef QT_NO_SESSIONMANAGER
    // A logout asks about unsaved edits as Exit does, and never drops them unasked.
    dialogs_->connectGuarded(
        qGuiApp, &QGuiApplication::commitDataRequest, this,
        [this](QSessionManager& manager) {
            if (cancelsSessionEnd([&manager] { return manager.allowsInteraction(); }))
                manager.cancel();
        },
        this);
#endif
}

bool TMainForm::cancelsSessionEnd(const std::function<bool()>& mayAsk) {
    // A failure on the way keeps the session, and the edits with it.
    bool cancels = true;
    guarded([&] { cancels = flows_.cancelsSessionEnd(mayAsk); });
    return cancels;
}

QLabel* TMainForm::addLabel(const char* name, const QString& caption, int top) {
    auto* label = new QLabel(caption, centralWidget());
    label->setObjectName(QString::fromLatin1(name));
    // Labels take the row beside their box, centred on the box's height.
    window_metrics::place(label, 16, top, 88, 21);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QComboBox* TMainForm::addList(const char* name, QLabel* label, int top) {
    auto* box = new QComboBox(centralWidget());
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxVisibleItems(16);
    window_metrics::place(box, 104, top, 281, 21);
    label->setBuddy(box);
    box->setAccessibleName(QString(label->text()).remove(QLatin1Char('&')));
    return box;
}

void TMainForm::createControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    client->setFixedSize(window_metrics::scaled(QSize(397, 210)));

    Panel1 = new QFrame(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    window_metrics::place(Panel1, 0, 0, 401, 2);

    createNameBox();
    Label3 = addLabel("Label3", tr("&Rank:"), 48);
    cmbRating = addList("cmbRating", Label3, 48);
    value_list::fill(cmbRating, RankTitles);
    Label2 = addLabel("Label2", tr("Ra&ting:"), 80);
    cmbRank = addList("cmbRank", Label2, 80);
    value_list::fill(cmbRank, RatingTitles);
    Label4 = addLabel("Label4", tr("&Medals:"), 112);
    cmbMedals = addList("cmbMedals", Label4, 112);
    value_list::fill(cmbMedals, MedalTitles);
    Label5 = addLabel("Label5", tr("&Current mission:"), 144);
    cmbMission = addList("cmbMission", Label5, 144);
    value_list::fill(cmbMission, MissionTitles);
    Label6 = addLabel("Label6", tr("&Skips used:"), 176);
    cmbSkips = addList("cmbSkips", Label6, 176);
    for (QComboBox* box : {cmbRating, cmbRank, cmbMedals, cmbMission}) box->setCurrentIndex(-1);
    // The design's names are crossed: the ranks are in cmbRating, the ratings in cmbRank.
    boxes_ = {{{Label1, edtPilotName},
               {Label3, cmbRating},
               {Label2, cmbRank},
               {Label4, cmbMedals},
               {Label5, cmbMission},
               {Label6, cmbSkips}}};
    // Each edit is a step of the document's history.
    dialogs_->connectGuarded(
        edtPilotName, &QLineEdit::textChanged, this, [this] { boxEdited(Field::Name); }, this);
    for (Field field : {Field::Rank, Field::Rating, Field::Medal, Field::Mission, Field::Skips}) {
        dialogs_->connectGuarded(
            listOf(field), &QComboBox::currentIndexChanged, this,
            [this, field] { boxEdited(field); }, this);
    }
    setTabOrder(edtPilotName, cmbRating);
    setTabOrder(cmbRating, cmbRank);
    setTabOrder(cmbRank, cmbMedals);
    setTabOrder(cmbMedals, cmbMission);
    setTabOrder(cmbMission, cmbSkips);

    createStatusBar();
    setFixedSize(sizeHint());
    window_metrics::centerOnScreen(this);
    setAcceptDrops(true);
}

void TMainForm::createNameBox() {
    Label1 = addLabel("Label1", tr("&Name:"), 16);
    edtPilotName = new QLineEdit(centralWidget());
    edtPilotName->setObjectName(QStringLiteral("edtPilotName"));
    // The validator holds the name to NameLength characters, and says so when it refuses one.
    nameValidator_ =
        new NameValidator(edtPilotName, [this](const QString& why) { statusLine_->showHint(why); });
    edtPilotName->setValidator(nameValidator_);
    edtPilotName->setEnabled(false);
    edtPilotName->setAccessibleName(tr("Name:"));
    // Undo and Redo are the window's, for every box: the name box has no history of its own.
    edtPilotName->installEventFilter(this);
    Label1->setBuddy(edtPilotName);
    window_metrics::place(edtPilotName, 104, 16, 265, 21);
}

void TMainForm::createStatusBar() {
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(window_metrics::scaled(19));
    // Focus can rest here, outside the tab chain, so that no box holds it.
    StatusBar1->setFocusPolicy(Qt::ClickFocus);
    statusLine_ = new StatusLine(*dialogs_, StatusBar1);
    StatusBar1->addWidget(statusLine_, 1);
    // Each line of the status more is a line of text more, and the window grows by it, down.
    dialogs_->connectGuarded(
        statusLine_, &StatusLine::linesChanged, this,
        [this](int lines) {
            StatusBar1->setFixedHeight(window_metrics::scaled(19) +
                                       (lines - 1) * statusLine_->fontMetrics().lineSpacing());
            setFixedSize(sizeHint());
        },
        this);
}

const TMainForm::FieldBox& TMainForm::boxOf(Field field) const {
    return boxes_[static_cast<std::size_t>(field)];
}

QComboBox* TMainForm::listOf(Field field) const {
    return static_cast<QComboBox*>(boxOf(field).box);
}

void TMainForm::guarded(const std::function<void()>& command) { dialogs_->guarded(this, command); }

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtPilotName && event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Left unaccepted, the key goes to the window's Undo and Redo shortcuts.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The window is activated as it is first shown; a return from a dialog is not a first show.
    if (!activated_) {
        activated_ = true;
        guarded([this] { FormActivate(); });
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    bool goOn = false;
    guarded([&] { goOn = flows_.maybeSave(); });
    if (goOn) {
        event->accept();
    } else {
        event->ignore();
    }
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    // Anything but one local file is refused, and the cursor says so.
    if (!droppedFile(event->mimeData()).empty()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    const std::string path = droppedFile(event->mimeData());
    if (path.empty()) return;
    event->acceptProposedAction();
    openFile(path);
}

void TMainForm::openFile(const std::string& path) {
    guarded([this, path] { flows_.openFound(path); });
}

void TMainForm::FormCreate() {
    guarded([this] { About1Click(); });
}

void TMainForm::FormActivate() {
    showNoPilot();
    StatusBar1->setFocus();
    statusLine_->setStatus(tr("No pilot loaded. Select LOAD from the FILE menu to begin"));
}

void TMainForm::Loadpilot1Click() { flows_.load(); }
void TMainForm::Reload1Click() { flows_.reload(); }
void TMainForm::Savepilot1Click() { flows_.save(); }
void TMainForm::Saveas1Click() { flows_.saveAs(); }
void TMainForm::Close1Click() { flows_.close(); }
void TMainForm::Restorebackup1Click() { flows_.restoreBackup(); }
void TMainForm::Exit1Click() { close(); }

void TMainForm::Revertall1Click() {
    // One step, which Undo takes back whole.
    if (document_.PilotLoaded()) document_.revertAll();
}

void TMainForm::Findpilots1Click() {
    if (!frmPilots) {
        frmPilots =
            new TfrmPilots(finder_, settings_, document_.PilotFile().reader(), *dialogs_, this);
        // Its columns cut the texts that matter least where it is narrower than they are: in
        // the room beside the main window rather than over it.
        window_metrics::placeBeside(frmPilots, this, window_metrics::Cut::ToTheRoomBeside);
        // The ordinary Load, unsaved changes asked about first.
        dialogs_->connectGuarded(
            frmPilots, &TfrmPilots::pilotChosen, this,
            [this](const std::string& path) { flows_.openFound(path); }, this);
        // A save, Save Again or a restore (which loads the pilot put back): the pilot's row
        // shows what the file now holds.
        dialogs_->connectGuarded(&flows_, &PilotFlows::pilotShown, frmPilots, &TfrmPilots::follow,
                                 frmPilots);
        dialogs_->connectGuarded(&flows_, &PilotFlows::pilotLoaded, frmPilots, &TfrmPilots::follow,
                                 frmPilots);
    }
    frmPilots->show();
    frmPilots->raise();
    frmPilots->activateWindow();
}

void TMainForm::Servicerecord1Click() {
    if (!frmRecord) frmRecord = new TfrmRecord(settings_, this);
    updateRecord();
    frmRecord->show();
    frmRecord->raise();
    frmRecord->activateWindow();
}

void TMainForm::Help2Click() {
    TfrmHelp frmHelp(*dialogs_, this);
    dialogs_->exec(frmHelp);
}

void TMainForm::About1Click() {
    TfrmAbout frmAbout(*dialogs_, this);
    dialogs_->exec(frmAbout);
}

QString TMainForm::FileNamePart(const QString& path) { return PilotMessages::fileName(path); }

QString TMainForm::statusText() const { return statusLine_->text(); }

QString TMainForm::statusDetail() const { return statusLine_->detail(); }

void TMainForm::clearLists() {
    for (QComboBox* box : {cmbRating, cmbRank, cmbMedals, cmbMission, cmbSkips}) {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(-1);
        box->setEnabled(false);
    }
    // An unknown value's entry belongs to the pilot that had it.
    for (Field field : {Field::Rank, Field::Rating, Field::Medal}) {
        const QSignalBlocker quiet(listOf(field));
        value_list::dropUnknown(listOf(field), tableSizeOf(field));
    }
}

void TMainForm::showNoPilot() {
    clearLists();
    {
        const QSignalBlocker quiet(edtPilotName);
        edtPilotName->clear();
    }
    edtPilotName->setEnabled(false);
    setWindowTitle(kEmptyTitle);
    setWindowModified(false);
    setPilotCommandsEnabled(false);
    markChanges();
    updateRecord();
}

void TMainForm::setPilotCommandsEnabled(bool enabled) {
    // Restore Backup stays enabled: it is most needed when a pilot cannot be loaded.
    for (QAction* action : {Savepilot1, Saveas1, Close1, Reload1, Servicerecord1}) {
        action->setEnabled(enabled);
    }
    Revertall1->setEnabled(enabled && document_.isModified());
}

void TMainForm::setCurrentFile(const std::string& path) {
    setWindowTitle(kTitle + QStringLiteral(" - ") +
                   FileNamePart(pilot_text::displayPath(path))
                       .replace(QLatin1String("[*]"), QLatin1String("[*][*]")) +
                   QStringLiteral("[*]"));
    // Absolute and as the system writes paths (backslashes on Windows): the status tips show them.
    recent_.add(path);
}

void TMainForm::showPilot() {
    // The lists for this pilot: the program's own filling, no edit.
    const QSignalBlocker quietSkips(cmbSkips);
    edtPilotName->setEnabled(true);
    for (QComboBox* box : {cmbRating, cmbRank, cmbMedals, cmbMission}) box->setEnabled(true);
    nameValidator_->setLoadedName(pilot_text::nameToText(document_.PilotName()));
    cmbSkips->clear();
    cmbSkips->addItem(QStringLiteral("0"));
    cmbSkips->setEnabled(true);
    if (document_.SkipCount() > 0) cmbSkips->addItem(QString::number(document_.SkipCount()));
    fillBoxes(document_.values());
    setPilotCommandsEnabled(true);
    updateModified();
    updateRecord();
}

void TMainForm::fillBoxes(const pilot_edit::Edit& values) {
    const QString name = pilot_text::nameToText(values.name);
    {
        const QSignalBlocker quiet(edtPilotName);
        if (edtPilotName->text() != name) edtPilotName->setText(name);
    }
    for (auto [field, value] :
         {std::pair{Field::Rank, values.rank}, std::pair{Field::Rating, values.rating},
          std::pair{Field::Medal, values.medal}}) {
        const QSignalBlocker quiet(listOf(field));
        value_list::select(listOf(field), tableSizeOf(field), value);
    }
    const QSignalBlocker quietMission(cmbMission), quietSkips(cmbSkips);
    cmbMission->setCurrentIndex(values.currentMission - 1);
    cmbSkips->setCurrentIndex(values.keepSkips && cmbSkips->count() > 1 ? 1 : 0);
}

void TMainForm::boxEdited(Field field) {
    if (!document_.PilotLoaded()) return;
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
            values.rank = value_list::valueOf(cmbRating);
            break;
        case Field::Rating:
            values.rating = value_list::valueOf(cmbRank);
            break;
        case Field::Medal:
            values.medal = value_list::valueOf(cmbMedals);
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

void TMainForm::updateModified() {
    setWindowModified(document_.isModified());
    // Revert All has something to do only then.
    Revertall1->setEnabled(document_.isModified());
    markChanges();
}

void TMainForm::markChanges() {
    const pilot_io::Pilot was = document_.loaded();
    const pilot_edit::Edit asLoaded = pilot_edit::asLoaded(was);
    const pilot_edit::Edit& now = document_.values();
    const bool loaded = document_.PilotLoaded();
    const std::pair<bool, QString> marks[] = {
        {now.name != asLoaded.name, pilot_text::nameToText(document_.PilotName())},
        {now.rank != asLoaded.rank, QString::fromStdString(pilot_diff::rankText(was.rank))},
        {now.rating != asLoaded.rating, QString::fromStdString(pilot_diff::ratingText(was.rating))},
        {now.medal != asLoaded.medal, QString::fromStdString(pilot_diff::medalText(was.medal))},
        {now.currentMission != asLoaded.currentMission,
         pilot_text::title(MissionTitles, document_.MissionNumber() - 1)},
        {now.keepSkips != asLoaded.keepSkips,
         QString::number(asLoaded.keepSkips ? document_.SkipCount() : 0)},
    };
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const bool changed = loaded && marks[i].first;
        const QString& loadedText = marks[i].second;
        window_metrics::setBold(boxes_[i].label, changed);
        boxes_[i].box->setToolTip(changed ? tr("Loaded: %1").arg(loadedText) : QString());
        boxes_[i].box->setAccessibleDescription(changed ? tr("Changed; loaded: %1").arg(loadedText)
                                                        : QString());
    }
}

void TMainForm::updateRecord() {
    if (!frmRecord) return;
    const bool shown = !document_.PilotSnapshot().empty();
    frmRecord->showPilot(
        shown ? std::optional<pilot_io::Bytes>(document_.PilotSnapshot()) : std::nullopt,
        FileNamePart(pilot_text::displayPath(document_.PilotFile().path())));
    if (shown) frmRecord->showProblems(document_.PilotProblems());
    // The flights that vandrel-pilot wrap logged of this pilot.
    const std::optional<std::string> log = flights::logPath(finder_);
    frmRecord->showFlights(shown && log ? flights::recent(*log, document_.PilotFile().path(), 10)
                                        : std::vector<flights::Logged>{});
}
