#include "EditorWorld.h"

#include <QSettings>

#include "game_process.h"

EditorWorld EditorWorld::ofThisProcess() {
    return {
        pilot_finder::Environment::ofThisProcess(),
        [] { return game_process::state(); },
        os_file::openExisting,
        os_file::openForReading,
        backups::Store(backups::Environment::ofThisProcess()),
        // The names that every version has kept its settings under.
        std::make_shared<QSettings>(QStringLiteral("vandrel"), QStringLiteral("vandrel")),
        std::make_shared<Dialogs>(),
    };
}
