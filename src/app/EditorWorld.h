// What the editor takes from outside itself: where the game's pilots are looked for, whether the
// game runs, how the pilot's file is opened and looked at, where the backup before every write
// goes, the settings kept across runs and the dialogs that ask the player. The program entry builds
// it from this process (ofThisProcess) and gives it to the main window, which gives each part to
// what needs it: nothing else reads the environment, the processes or the settings on its own,
// and nothing opens a dialog but through it. The widget tests build it through the same function
// and replace only what a test means to replace (their dialogs answer at once), so that they run
// the wiring that the program runs.
#pragma once

#include <memory>

#include "Dialogs.h"
#include "PilotDocument.h"
#include "backups.h"
#include "os_file.h"
#include "pilot_finder.h"

class QSettings;

struct EditorWorld {
    // Where the finder looks: this process's home and variables (the registry on Windows).
    pilot_finder::Environment finder;
    // Whether the game runs, and which run of it: this computer's processes.
    PilotDocument::GameProbe gameRunning;
    // How the loaded pilot's file is opened for each read and write: the system's files.
    os_file::Opener pilotFiles;
    // How the pilot's file, and the files it is compared with, are opened only to be looked at.
    os_file::Opener pilotReads;
    // The backups folder that this process's environment names (HOME, XDG_DATA_HOME; APPDATA on
    // Windows), worked out as the program starts.
    backups::Store backups;
    // The program's settings (~/.config/vandrel/vandrel.conf on Linux, the registry on
    // Windows): one object for every window that keeps something there. Each change is synced
    // at once, since a program ended by a signal writes nothing that was not.
    std::shared_ptr<QSettings> settings;
    // Every modal dialog and box: Qt's own.
    std::shared_ptr<Dialogs> dialogs;

    static EditorWorld ofThisProcess();
};
