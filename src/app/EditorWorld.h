// What the editor takes from outside itself: where the game's pilots are looked for, whether the
// game runs, where the backup before every write goes, and the settings kept across runs. The
// program entry builds it from this process (ofThisProcess) and gives it to the main window,
// which gives each part to what needs it: nothing else reads the environment, the processes or
// the settings on its own. The widget tests build it through the same function and replace only
// what a test means to replace, so that they run the wiring that the program runs.
#pragma once

#include <memory>

#include "PilotDocument.h"
#include "backups.h"
#include "pilot_finder.h"

class QSettings;

struct EditorWorld {
    // Where the finder looks: this process's home and variables (the registry on Windows).
    pilot_finder::Environment finder;
    // Whether the game runs, and which run of it: this computer's processes.
    PilotDocument::GameProbe gameRunning;
    // The backups folder that this process's environment names (HOME, XDG_DATA_HOME; APPDATA on
    // Windows), worked out as the program starts.
    backups::Store backups;
    // The program's settings (~/.config/vandrel/vandrel.conf on Linux, the registry on
    // Windows): one object for every window that keeps something there. Each change is synced
    // at once, since a program ended by a signal writes nothing that was not.
    std::shared_ptr<QSettings> settings;

    static EditorWorld ofThisProcess();
};
