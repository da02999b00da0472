#include "File_Edit.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QValidator>
#include <algorithm>
#include <exception>

#include "About.h"
#include "Dialogs.h"
#include "Help.h"
#include "cp1252.h"
#include "pilot_layout.h"
#include "window_metrics.h"

namespace File_Edit {
FileBinding PilotFile;
bool PilotLoaded = false;
std::string PilotName;
int MissionNumber = 0;
std::vector<int> SkippedMissions;
int SkipCount = 0;
}  // namespace File_Edit

using namespace File_Edit;
using namespace pilot_layout;

// Accepts only names that Windows-1252 can store, so that a save writes exactly what the box shows.
// Control characters cannot be typed, but one that came from the file may stay.
class NameValidator : public QValidator {
  public:
    using QValidator::QValidator;

    void setLoadedName(const QString& name) { loaded_ = name; }

    State validate(QString& input, int& /*pos*/) const override {
        for (QChar ch : input) {
            char32_t c = ch.unicode();
            if (!cp1252::fromUnicode(c)) return Invalid;
            if (cp1252::isControl(c) && !loaded_.contains(ch)) return Invalid;
        }
        return Acceptable;
    }

  private:
    QString loaded_;
};

namespace {

const QString kTitle = QStringLiteral("Vandrel");

template <std::size_t N>
QStringList toStringList(const std::array<std::string_view, N>& table) {
    QStringList list;
    for (std::string_view text : table) list << QString::fromLatin1(text.data(), text.size());
    return list;
}

QString nameToText(const std::string& bytes) {
    std::u32string text = cp1252::decode(bytes);
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

std::string textToName(const QString& text) {
    std::u32string ucs4 = text.toStdU32String();
    std::optional<std::string> bytes = cp1252::encode(ucs4);
    if (!bytes) throw std::invalid_argument("The name holds characters that cannot be stored");
    return *bytes;
}

// The file layer takes paths in the system's file-name encoding; on Windows that is UTF-8, which
// it opens by their UTF-16 name.
std::string nativePath(const QString& path) {
#ifdef Q_OS_WIN
    return path.toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

QString displayPath(const std::string& path) {
#ifdef Q_OS_WIN
    return QString::fromStdString(path);
#else
    return QFile::decodeName(path.c_str());
#endif
}

}  // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(kTitle);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    createMenu();
    createControls();
    FormCreate();
}

void TMainForm::createMenu() {
    File1 = menuBar()->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    Loadpilot1 =
        addCommand(File1, "Loadpilot1", QStringLiteral("&Load"), &TMainForm::Loadpilot1Click);
    Savepilot1 =
        addCommand(File1, "Savepilot1", QStringLiteral("&Save"), &TMainForm::Savepilot1Click);
    Close1 = addCommand(File1, "Close1", QStringLiteral("&Close"), &TMainForm::Close1Click);
    N1 = File1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Exit1 = addCommand(File1, "Exit1", QStringLiteral("E&xit"), &TMainForm::Exit1Click);

    Help1 = menuBar()->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Help2 = addCommand(Help1, "Help2", QStringLiteral("&Help"), &TMainForm::Help2Click);
    About1 = addCommand(Help1, "About1", QStringLiteral("&About"), &TMainForm::About1Click);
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
    auto addList = [client](const char* name, QLabel* label, const QStringList& entries, int top) {
        auto* box = new QComboBox(client);
        box->setObjectName(QString::fromLatin1(name));
        box->addItems(entries);
        box->setCurrentIndex(-1);
        box->setMaxVisibleItems(16);
        place(box, 104, top, 281, 21);
        label->setBuddy(box);
        box->setAccessibleName(label->text());
        return box;
    };

    Label1 = addLabel("Label1", QStringLiteral("Name:"), 16);
    edtPilotName = new QLineEdit(client);
    edtPilotName->setObjectName(QStringLiteral("edtPilotName"));
    edtPilotName->setMaxLength(NameLength);
    nameValidator_ = new NameValidator(edtPilotName);
    edtPilotName->setValidator(nameValidator_);
    edtPilotName->setEnabled(false);
    edtPilotName->setAccessibleName(Label1->text());
    Label1->setBuddy(edtPilotName);
    place(edtPilotName, 104, 16, 265, 21);

    Label3 = addLabel("Label3", QStringLiteral("Rank:"), 48);
    cmbRating = addList("cmbRating", Label3, toStringList(RankTitles), 48);
    Label2 = addLabel("Label2", QStringLiteral("Rating:"), 80);
    cmbRank = addList("cmbRank", Label2, toStringList(RatingTitles), 80);
    Label4 = addLabel("Label4", QStringLiteral("Medals:"), 112);
    cmbMedals = addList("cmbMedals", Label4, toStringList(MedalTitles), 112);
    Label5 = addLabel("Label5", QStringLiteral("Current mission:"), 144);
    cmbMission = addList("cmbMission", Label5, toStringList(MissionTitles), 144);
    Label6 = addLabel("Label6", QStringLiteral("Skips used:"), 176);
    cmbSkips = addList("cmbSkips", Label6, {}, 176);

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
    statusLabel_ = new QLabel(StatusBar1);
    statusLabel_->setObjectName(QStringLiteral("statusText"));
    // A permanent label, not a temporary message: hovering a menu item must not erase the outcome
    // of the last command.
    StatusBar1->addWidget(statusLabel_, 1);

    setFixedSize(sizeHint());
    window_metrics::centerOnScreen(this);
}

QString TMainForm::FileNamePart(const QString& path) {
    qsizetype separator =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(separator + 1);
}

QString TMainForm::statusText() const { return statusLabel_->text(); }

void TMainForm::setStatus(const QString& text) { statusLabel_->setText(text); }

void TMainForm::guarded(void (TMainForm::*handler)()) {
    try {
        (this->*handler)();
    } catch (const os_file::FileError& e) {
        Dialogs::current().error(this, QString::fromStdString(e.what()), displayPath(e.path()));
    } catch (const std::exception& e) {
        Dialogs::current().error(this, QString::fromStdString(e.what()), {});
    } catch (...) {
        Dialogs::current().error(this, QStringLiteral("Unknown error"), {});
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

void TMainForm::FormCreate() { guarded(&TMainForm::About1Click); }

void TMainForm::FormActivate() {
    PilotLoaded = false;
    clearLists();
    SkippedMissions.assign(75, 0);
    StatusBar1->setFocus();
    setStatus(QStringLiteral("No pilot loaded. Select LOAD from the FILE menu to begin"));
}

void TMainForm::clearLists() {
    for (QComboBox* box : {cmbRating, cmbRank, cmbMedals, cmbMission, cmbSkips}) {
        box->setCurrentIndex(-1);
        box->setEnabled(false);
    }
}

void TMainForm::resetToNoPilot() {
    clearLists();
    setWindowTitle(kTitle);
    PilotName.clear();
    edtPilotName->clear();
    PilotLoaded = false;
}

void TMainForm::Close1Click() {
    if (PilotLoaded) {
        // Opened and closed again so that no handle to the file stays open.
        PilotFile.reopen();
        PilotFile.close();
        edtPilotName->setEnabled(false);
        setStatus(QStringLiteral("No pilot loaded"));
    }
    resetToNoPilot();
}

void TMainForm::Exit1Click() { close(); }

void TMainForm::Loadpilot1Click() {
    const QString path = Dialogs::current().openFileName(
        this, QStringLiteral("Load pilot"),
        {QStringLiteral("Pilot files (*.plt)"), QStringLiteral("All files (*.*)")});
    if (path.isEmpty()) return;

    bool accepted = false;
    try {
        Close1Click();
        PilotFile.assign(nativePath(path));
        PilotFile.reopen();
        if (PilotFile.file().size() != PilotFileSize) {
            Dialogs::current().message(this, QStringLiteral("Not a pilot file!"));
            PilotFile.close();
            setWindowTitle(kTitle);
            return;
        }
        accepted = true;
        setWindowTitle(kTitle + QStringLiteral(" - ") + FileNamePart(path));
        PilotLoaded = true;
        showPilot(pilot_io::readPilot(PilotFile.file()));
        setStatus(QStringLiteral("Load succesful"));
    } catch (const std::exception&) {
        if (accepted) {
            // Nothing half-read may stay on screen for a save to write back.
            try {
                PilotFile.close();
            } catch (const std::exception&) {
                // Only read from; the handle is released all the same.
            }
            resetToNoPilot();
        }
        setStatus(QStringLiteral("Load failed"));
        edtPilotName->setEnabled(false);
    }
}

void TMainForm::showPilot(const pilot_io::PilotRead& pilot) {
    PilotName = pilot.name;
    edtPilotName->setEnabled(true);
    for (QComboBox* box : {cmbRating, cmbRank, cmbMedals, cmbMission}) {
        box->setCurrentIndex(0);
        box->setEnabled(true);
    }
    const QString name = nameToText(pilot_io::displayedName(PilotName));
    nameValidator_->setLoadedName(name);
    edtPilotName->setText(name);
    cmbRating->setCurrentIndex(pilot.rank);
    cmbRank->setCurrentIndex(pilot.rating);
    cmbMedals->setCurrentIndex(pilot.medal);

    SkippedMissions.assign(75, 0);
    std::copy(pilot.skippedMissions.begin(), pilot.skippedMissions.end(), SkippedMissions.begin());
    SkipCount = static_cast<int>(pilot.skippedMissions.size());
    MissionNumber = pilot.currentMission;
    cmbMission->setCurrentIndex(MissionNumber - 1);

    cmbSkips->clear();
    cmbSkips->addItem(QStringLiteral("0"));
    cmbSkips->setCurrentIndex(0);
    cmbSkips->setEnabled(true);
    if (SkipCount > 0) {
        cmbSkips->addItem(QString::number(SkipCount));
        cmbSkips->setCurrentIndex(1);
    }
}

void TMainForm::Savepilot1Click() {
    if (!PilotLoaded) return;
    PilotFile.reopen();

    bool saved = false;
    try {
        // The file may have been replaced or cut short since the load: never write into a file
        // that is not a pilot file.
        if (PilotFile.file().size() != PilotFileSize) {
            Dialogs::current().message(this, QStringLiteral("Not a pilot file!"));
            setStatus(QStringLiteral("Save failed"));
        } else if (WritePilot()) {
            // Reported as saved only once the bytes are on the device.
            PilotFile.file().flush();
            saved = true;
        }
    } catch (const std::exception&) {
        setStatus(QStringLiteral("Save failed"));
    }

    try {
        PilotFile.close();
    } catch (const std::exception&) {
        if (saved) setStatus(QStringLiteral("Save failed"));
        throw;
    }
    if (saved) setStatus(QStringLiteral("Save succesful"));
}

bool TMainForm::WritePilot() {
    PilotName = textToName(edtPilotName->text());
    if (PilotName.empty()) {
        Dialogs::current().message(this, QStringLiteral("Pilotname is empty!"));
        return false;
    }
    MissionNumber = cmbMission->currentIndex() + 1;

    pilot_io::PilotWrite pilot;
    pilot.name = PilotName;
    pilot.rank = cmbRating->currentIndex();
    pilot.rating = cmbRank->currentIndex();
    pilot.medal = cmbMedals->currentIndex();
    pilot.currentMission = MissionNumber;
    pilot.keepSkips = cmbSkips->currentIndex() == 1;
    pilot.skippedMissions.assign(SkippedMissions.begin(), SkippedMissions.begin() + SkipCount);
    pilot_io::writePilot(PilotFile.file(), pilot);
    return true;
}

void TMainForm::Help2Click() {
    TfrmHelp frmHelp;
    Dialogs::current().exec(frmHelp);
}

void TMainForm::About1Click() {
    TfrmAbout frmAbout;
    Dialogs::current().exec(frmAbout);
}
