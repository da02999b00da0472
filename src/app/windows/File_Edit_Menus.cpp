// The main window's menus: each command named as the design names it, with its shortcut, run
// through guarded() so that no failure leaves it unreported.
#include <QAction>
#include <QKeySequence>
#include <QMenuBar>

#include "Dialogs.h"
#include "File_Edit.h"
#include "RecentPilots.h"

namespace {

// Qt's standard key for a command, or `fallback` where the platform has none (Quit on Windows).
QKeySequence keyFor(QKeySequence::StandardKey key, const char* fallback) {
    QKeySequence sequence(key);
    return sequence.isEmpty() ? QKeySequence(QString::fromLatin1(fallback)) : sequence;
}

}  // namespace

void TMainForm::createMenu() {
    createFileMenu();
    createEditMenu();
    View1 = menuBar()->addMenu(tr("&View"));
    View1->setObjectName(QStringLiteral("View1"));
    Servicerecord1 = addCommand(View1, "Servicerecord1", tr("Service &Record..."),
                                [this] { Servicerecord1Click(); });
    Servicerecord1->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));

    Help1 = menuBar()->addMenu(tr("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Help2 = addCommand(Help1, "Help2", tr("&Help"), [this] { Help2Click(); });
    Help2->setShortcut(keyFor(QKeySequence::HelpContents, "F1"));
    About1 = addCommand(Help1, "About1", tr("&About"), [this] { About1Click(); });
    setPilotCommandsEnabled(false);
}

void TMainForm::createFileMenu() {
    File1 = menuBar()->addMenu(tr("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    Loadpilot1 = addCommand(File1, "Loadpilot1", tr("&Load"), [this] { Loadpilot1Click(); });
    Loadpilot1->setShortcut(keyFor(QKeySequence::Open, "Ctrl+O"));
    Findpilots1 =
        addCommand(File1, "Findpilots1", tr("&Find Pilots..."), [this] { Findpilots1Click(); });
    Findpilots1->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+O")));
    Reload1 = addCommand(File1, "Reload1", tr("Reloa&d"), [this] { Reload1Click(); });
    Reload1->setShortcut(keyFor(QKeySequence::Refresh, "F5"));
    Openrecent1 = File1->addMenu(tr("Open &Recent"));
    Openrecent1->setObjectName(QStringLiteral("Openrecent1"));
    Openrecent1->menuAction()->setObjectName(QStringLiteral("Openrecent1"));
    // Filled each time it opens, from the settings as they are then.
    dialogs_->connectGuarded(
        Openrecent1, &QMenu::aboutToShow, this,
        [this] {
            recent_.fillMenu(
                Openrecent1, [this](const std::string& path) { flows_.openRecent(path); }, this,
                *dialogs_);
        },
        this);
    Savepilot1 = addCommand(File1, "Savepilot1", tr("&Save"), [this] { Savepilot1Click(); });
    Savepilot1->setShortcut(keyFor(QKeySequence::Save, "Ctrl+S"));
    Saveas1 = addCommand(File1, "Saveas1", tr("Save &As..."), [this] { Saveas1Click(); });
    Saveas1->setShortcut(keyFor(QKeySequence::SaveAs, "Ctrl+Shift+S"));
    Close1 = addCommand(File1, "Close1", tr("&Close"), [this] { Close1Click(); });
    Close1->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
    Restorebackup1 = addCommand(File1, "Restorebackup1", tr("Restore &Backup..."),
                                [this] { Restorebackup1Click(); });
    N1 = File1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Exit1 = addCommand(File1, "Exit1", tr("E&xit"), [this] { Exit1Click(); });
    Exit1->setShortcut(keyFor(QKeySequence::Quit, "Ctrl+Q"));
}

void TMainForm::createEditMenu() {
    Edit1 = menuBar()->addMenu(tr("&Edit"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Undo1 = document_.History().createUndoAction(this, tr("&Undo"));
    Undo1->setObjectName(QStringLiteral("Undo1"));
    Undo1->setShortcut(QKeySequence::Undo);
    Redo1 = document_.History().createRedoAction(this, tr("&Redo"));
    Redo1->setObjectName(QStringLiteral("Redo1"));
    Redo1->setShortcut(QKeySequence::Redo);
    Edit1->addAction(Undo1);
    Edit1->addAction(Redo1);
    Edit1->addSeparator();
    Revertall1 =
        addCommand(Edit1, "Revertall1", tr("Re&vert All Changes"), [this] { Revertall1Click(); });
}

QAction* TMainForm::addCommand(QMenu* menu, const char* name, const QString& caption,
                               std::function<void()> command) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    dialogs_->connectGuarded(action, &QAction::triggered, this, std::move(command), this);
    return action;
}
