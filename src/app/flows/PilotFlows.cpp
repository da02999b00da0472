#include "PilotFlows.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <system_error>

#include "Restore.h"
#include "pilot_edit.h"
#include "pilot_text.h"

using Failed = PilotMessages::Failed;
using Seen = game_process::State::Seen;

namespace {

QStringList pilotFilters() {
    return {PilotFlows::tr("Pilot files (*.plt *.PLT)"), PilotFlows::tr("All files (*.*)")};
}

// Whether a failure's report says what another program made of the file.
bool saysWhatTheFileIs(const pilot_session::SaveError& e) {
    using Stage = pilot_session::SaveError::Stage;
    return e.stage() == Stage::Overwritten || e.stage() == Stage::Replaced;
}

// The file at `path` as a question tells of it.
PilotMessages::FileAsItIs fileAsItIs(const std::string& path, const os_file::Opener& reader) {
    const QFileInfo file(pilot_text::displayPath(path));
    return {pilot_io::readPilotFileIfAny(path, reader), file.exists(),
            static_cast<std::uint64_t>(file.size())};
}

}  // namespace

PilotFlows::PilotFlows(PilotDocument& document, pilot_finder::Environment finder,
                       RecentPilots recent, Dialogs& dialogs, QWidget* dialogParent,
                       QObject* parent)
    : QObject(parent),
      document_(document),
      finder_(std::move(finder)),
      recent_(std::move(recent)),
      dialogs_(dialogs),
      dialogParent_(dialogParent) {
    connectDocument();
}

void PilotFlows::connectDocument() {
    auto name = [this] { return PilotMessages::fileName(path()); };
    dialogs_.connectGuarded(
        &document_, &PilotDocument::reloaded, this,
        [this, name](const pilot_io::Bytes& was) {
            emit pilotShown();
            // A value that moved is named, so that a player who sees it move knows why.
            emit status(tr("%1 changed on disk; reloaded").arg(name()),
                        PilotMessages::joined(
                            {PilotMessages::attributeChanges(was, document_.PilotSnapshot()),
                             PilotMessages::problemsFound(document_.PilotProblems())}));
        },
        dialogParent_);
    dialogs_.connectGuarded(
        &document_, &PilotDocument::changedOnDisk, this,
        [this, name] { emit status(tr("%1 changed on disk").arg(name()), {}); }, dialogParent_);
    dialogs_.connectGuarded(
        &document_, &PilotDocument::gone, this,
        [this, name] {
            emit status(tr("%1 was deleted or moved").arg(name()), {});
            // Its copies can bring it back; Save can write it again.
            if (hasBackups(path())) emit offered(StatusLine::Offer::RestoreBackup);
        },
        dialogParent_);
    dialogs_.connectGuarded(
        &document_, &PilotDocument::unreadable, this,
        [this](const std::string& reason) { report(PilotMessages::notReadAgain(path(), reason)); },
        dialogParent_);
    dialogs_.connectGuarded(
        &document_, &PilotDocument::saveUndone, this,
        [this, name](const pilot_io::Bytes& was) {
            emit pilotShown();
            // Short enough to be read whole beside Save Again at the window's width.
            emit status(tr("The game wrote over your save of %1").arg(name()),
                        PilotMessages::attributeChanges(was, document_.PilotSnapshot()));
            emit offered(StatusLine::Offer::SaveAgain);
        },
        dialogParent_);
}

void PilotFlows::load() {
    if (!maybeSave()) return;
    // The game folders alone, no pilot opened: the launchers' files and a few looks in each
    // place they name, quick enough to ask each time the dialog opens.
    QList<Dialogs::Place> gameFolders;
    for (const pilot_finder::GameFolder& found : pilot_finder::findGameFolders(finder_).folders) {
        gameFolders.push_back(
            {pilot_text::displayPath(found.path),
             QString::fromStdString(pilot_finder::placeText(found, finder_.home))});
    }
    const QString folder =
        recent_.lastFolder(gameFolders.isEmpty() ? QString() : gameFolders.front().path);
    const QString chosen =
        dialogs_.openFileName(dialogParent_, tr("Load pilot"), pilotFilters(), folder, gameFolders);
    if (chosen.isEmpty()) return;
    // A bare name typed into the dialog names a file in the folder it showed.
    loadFile(pilot_text::nativePath(QFileInfo(chosen).isRelative() ? QDir(folder).filePath(chosen)
                                                                   : chosen));
}

void PilotFlows::openFound(const std::string& path) {
    if (maybeSave()) loadFile(path);
}

void PilotFlows::openRecent(const std::string& path) {
    // A pilot that is gone is told as any failed load is, with its backups offered; the list
    // keeps it only if a restore brings it back.
    openFound(path);
    std::error_code failed;
    if (!std::filesystem::exists(os_file::fsPath(path), failed)) recent_.remove(path);
}

void PilotFlows::reload() {
    if (document_.PilotLoaded() && maybeSave()) reloadFile();
}

void PilotFlows::close() {
    if (maybeSave()) closePilot();
}

void PilotFlows::closePilot() {
    // Nothing to release: the file is open only while a command reads or writes it.
    if (document_.PilotLoaded()) emit status(tr("No pilot loaded"), {});
    document_.close();
    emit pilotClosed();
}

void PilotFlows::loadFile(const std::string& chosen, bool offerRestore) {
    closePilot();
    try {
        document_.load(chosen);
    } catch (const std::exception& e) {
        // The document is bound to the file that the system opened for the path, all the same.
        report(PilotMessages::loadFailure(e, path(), offerRestore && hasBackups(path())), path());
        return;
    }
    showLoaded();
}

void PilotFlows::reloadFile() {
    try {
        if (!document_.reload()) return;
    } catch (const std::exception& e) {
        closePilot();
        report(PilotMessages::loadFailure(e, path(), hasBackups(path())), path());
        return;
    }
    showLoaded();
}

void PilotFlows::showLoaded() {
    emit pilotLoaded();
    emit status(tr("Load succesful"), PilotMessages::problemsFound(document_.PilotProblems()));
}

bool PilotFlows::maybeSave() {
    for (;;) {
        if (!document_.isModified()) return true;
        const pilot_io::Bytes snapshot = document_.PilotSnapshot();
        const pilot_edit::Edit values = document_.values();
        const Dialogs::Unsaved answer =
            dialogs_.askUnsaved(dialogParent_, PilotMessages::unsavedQuestion(path()));
        // The answer was for the changes as they were when asked (the game may have taken back
        // a save meanwhile, which makes its changes unsaved ones).
        if (document_.PilotSnapshot() != snapshot || document_.values() != values) continue;
        switch (answer) {
            case Dialogs::Unsaved::Save:
                return writePilot();
            case Dialogs::Unsaved::Discard:
                return true;
            case Dialogs::Unsaved::Cancel:
                break;
        }
        return false;
    }
}

bool PilotFlows::cancelsSessionEnd(const std::function<bool()>& mayAsk) {
    if (!document_.isModified()) return false;
    if (!mayAsk()) return true;
    return !maybeSave();
}

void PilotFlows::save() {
    if (document_.PilotLoaded()) writePilot();
}

bool PilotFlows::writePilot() {
    // What another program writes while the save and its questions run is looked at once they
    // are over.
    const PilotDocument::PausedWatch paused(document_);
    if (pilot_edit::isBlankName(document_.values().name)) {
        dialogs_.message(dialogParent_, tr("Pilotname is empty!"));
        return false;
    }
    return saveFile();
}

bool PilotFlows::saveFile() {
    // The game keeps the pilot in its memory and writes it when it exits.
    if (document_.game().seen == Seen::Running &&
        !dialogs_.confirm(dialogParent_, PilotMessages::gameRunningWarning(path()), tr("&Save"))) {
        return false;
    }
    // What the save writes into: the file as this program knows it, or after Save Anyway, as
    // the player was shown it.
    pilot_session::Expected expected = document_.PilotOnDisk();
    for (;;) {
        const std::optional<bool> done =
            document_.isGone() ? writeAgainWhereItWas() : attemptSave(expected);
        if (done) return *done;
    }
}

std::optional<bool> PilotFlows::attemptSave(pilot_session::Expected& expected) {
    std::optional<pilot_io::Bytes> now;
    try {
        now = document_.readDisk();
    } catch (const os_file::FileError& e) {
        report(PilotMessages::notSaved(e.path(), e.what()));
        return false;
    }
    // Moving the current mission back is how a campaign is flown again; the player sees first
    // what it takes from the file as it is now, and is asked again when it changed meanwhile.
    if (now && expected.matches(*now)) {
        if (const std::optional<std::string> lost = document_.lostProgress(expected)) {
            if (!dialogs_.confirm(dialogParent_, QString::fromStdString(*lost), tr("&Save"))) {
                return false;
            }
            if (document_.readDisk() != now) return std::nullopt;
        }
    }
    pilot_session::SaveResult result;
    try {
        result = document_.save(expected);
    } catch (const pilot_session::SaveError& e) {
        reportWrite(
            PilotMessages::writeFailure(Failed::Save, e, path(), document_.Backups().knownFolder()),
            saysWhatTheFileIs(e));
        return false;
    } catch (const os_file::FileError& e) {
        // A file that is no pilot file now (a folder in its place) is what the report says.
        reportWrite(PilotMessages::notSaved(e.path(), e.what()), !document_.readDisk());
        return false;
    }
    switch (result.outcome) {
        case pilot_session::Outcome::NotAPilotFile:
            reportWrite(
                PilotMessages::writeFailure(Failed::Save, pilot_io::NotAPilotFile(0), path(), {}),
                true);
            return false;
        case pilot_session::Outcome::ChangedOnDisk:
            // The game's write from its memory, which came while the save's questions were
            // open, takes back the saves made while it ran: said as such, with Save Again.
            if (const std::optional<pilot_io::Bytes> now = document_.readDisk();
                now && document_.takeBackSavesUndoneBy(*now)) {
                return false;
            }
            return askChanged(expected);
        case pilot_session::Outcome::Saved:
        case pilot_session::Outcome::NothingToSave:
            // The boxes show the file as it now is, which after Save Anyway includes what the
            // game wrote to the other attributes.
            emit pilotShown();
            emit status(tr("Save succesful"), {});
            return true;
    }
    return false;
}

std::optional<bool> PilotFlows::askChanged(pilot_session::Expected& expected) {
    const std::optional<pilot_io::Bytes> changed = document_.readDisk();
    const QString question =
        PilotMessages::changedOnDiskQuestion(path(), document_.PilotSnapshot(), changed);
    // Shown to the player: no news once the question is over, unless it changes again.
    document_.markSeen(changed);
    switch (dialogs_.askChanged(dialogParent_, question)) {
        case Dialogs::Changed::Reload:
            reloadFile();
            return false;
        case Dialogs::Changed::SaveAnyway:
            // Into the file as the question showed it; should it change again, the save asks
            // again.
            expected = changed ? pilot_session::Expected{*changed, {}} : pilot_session::Expected{};
            return std::nullopt;
        case Dialogs::Changed::Cancel:
            break;
    }
    return false;
}

std::optional<bool> PilotFlows::writeAgainWhereItWas() {
    if (!dialogs_.confirm(dialogParent_, PilotMessages::writeAgainQuestion(path()), tr("&Write"))) {
        return false;
    }
    // Made again while the question was open: it is saved into as any other file, with the
    // question of what it holds now.
    if (!document_.isGone()) return std::nullopt;
    return writeWholeTo(path());
}

bool PilotFlows::writeWholeTo(const std::string& target) {
    try {
        document_.saveAs(target);
    } catch (const pilot_session::SaveError& e) {
        report(PilotMessages::writeFailure(Failed::Save, e, target,
                                           document_.Backups().knownFolder()));
        return false;
    } catch (const os_file::FileError& e) {
        report(PilotMessages::notWritten(e.path(), e.what()));
        return false;
    }
    // The window now shows that file, which holds the changes.
    loadFile(target, false);
    if (!document_.PilotLoaded()) return false;
    emit status(tr("Save succesful"), {});
    return true;
}

void PilotFlows::saveAs() {
    if (!document_.PilotLoaded()) return;
    if (pilot_edit::isBlankName(document_.values().name)) {
        dialogs_.message(dialogParent_, tr("Pilotname is empty!"));
        return;
    }
    const QString chosen = dialogs_.saveFileName(dialogParent_, tr("Save pilot as"), pilotFilters(),
                                                 pilot_text::folderOf(path()));
    if (chosen.isEmpty()) return;
    const std::string target = os_file::resolvedPath(pilot_text::nativePath(chosen));
    // The file itself, under another name of it: that is a save.
    if (target == path()) {
        save();
        return;
    }
    if (confirmReplace(target)) writeWholeTo(target);
}

bool PilotFlows::confirmReplace(const std::string& target) {
    const QString shown = pilot_text::displayPath(target);
    for (;;) {
        const bool existed = QFileInfo::exists(shown);
        if (!existed) return true;
        const std::optional<pilot_io::Bytes> was = readPilotIfAny(target);
        if (!dialogs_.confirm(dialogParent_, PilotMessages::replaceQuestion(target),
                              tr("&Replace"))) {
            return false;
        }
        // The answer was for the file as it was when asked.
        if (QFileInfo::exists(shown) && readPilotIfAny(target) == was) return true;
    }
}

void PilotFlows::restoreBackup() {
    if (document_.PilotLoaded()) {
        if (maybeSave()) restoreBackupOf(path());
        return;
    }
    const std::vector<backups::Pilot> pilots = document_.Backups().pilots();
    if (pilots.empty()) {
        dialogs_.message(dialogParent_, tr("There are no backups yet."));
        return;
    }
    TfrmRestorePilot frmRestorePilot(pilots, dialogs_, dialogParent_);
    if (dialogs_.exec(frmRestorePilot) != QDialog::Accepted) return;
    const std::string chosen = frmRestorePilot.chosenPath();
    if (!chosen.empty()) restoreBackupOf(chosen);
}

void PilotFlows::restoreBackupOf(const std::string& pilotPath) {
    const std::vector<backups::Backup> list = document_.Backups().list(pilotPath);
    if (list.empty()) {
        dialogs_.message(
            dialogParent_,
            tr("There are no backups of %1 yet.").arg(PilotMessages::fileName(pilotPath)));
        return;
    }
    const PilotDocument::PausedWatch paused(document_);
    // Damaged or gone, it is restored all the same.
    auto confirm = [&](QWidget* window, const backups::Backup& chosen) {
        return confirmRestore(window, pilotPath, chosen, list);
    };
    TfrmRestore frmRestore(list, readPilotIfAny(pilotPath), dialogs_, dialogParent_, confirm);
    if (dialogs_.exec(frmRestore) != QDialog::Accepted || !frmRestore.chosen()) return;
    const backups::Backup chosen = *frmRestore.chosen();

    if (!document_.PilotLoaded()) document_.bind(pilotPath);
    pilot_session::RestoreResult restored;
    try {
        restored = document_.restore(chosen.path);
    } catch (const pilot_session::SaveError& e) {
        const auto failure = PilotMessages::writeFailure(Failed::Restore, e, pilotPath,
                                                         document_.Backups().knownFolder());
        // A restore's report says what the file may now hold, or that it changed meanwhile.
        const bool says = saysWhatTheFileIs(e) || e.mayHaveWritten() || !e.backup().empty();
        document_.PilotLoaded() ? reportWrite(failure, says) : report(failure);
        return;
    }
    loadFile(pilotPath, false);
    if (document_.PilotLoaded()) emit status(tr("Backup restored"), {});
    if (restored.setAside) {
        dialogs_.message(dialogParent_, PilotMessages::setAside(pilotPath, restored.backup));
    }
}

bool PilotFlows::confirmRestore(QWidget* window, const std::string& pilotPath,
                                const backups::Backup& chosen,
                                const std::vector<backups::Backup>& list) {
    const std::optional<pilot_io::Bytes> copy = readPilotIfAny(chosen.path);
    for (;;) {
        const PilotMessages::FileAsItIs now = fileAsItIs(pilotPath, document_.PilotFile().reader());
        const QString question = PilotMessages::restoreQuestion(pilotPath, chosen, list, copy, now);
        if (!dialogs_.confirm(window, question, tr("&Restore"))) return false;
        // The answer was for the file as it was when asked.
        if (readPilotIfAny(pilotPath) == now.pilot) return true;
    }
}

void PilotFlows::reportWrite(const PilotMessages::Report& report, bool saysWhatTheFileIs) {
    if (saysWhatTheFileIs) document_.markSeen(document_.readDisk());
    this->report(report);
}

void PilotFlows::report(const PilotMessages::Report& report, const std::string& restorable) {
    if (report.status.isEmpty()) {
        emit detail(report.detail);
    } else {
        emit status(report.status, report.detail);
    }
    using Box = PilotMessages::Report::Box;
    switch (report.box) {
        case Box::None:
            break;
        case Box::Message:
            dialogs_.message(dialogParent_, report.text, report.informative);
            break;
        case Box::Error:
            dialogs_.error(dialogParent_, report.text, report.informative);
            break;
        case Box::OfferRestore:
            if (dialogs_.refuseOfferingRestore(dialogParent_, report.text, report.informative)) {
                restoreBackupOf(restorable);
            }
            break;
    }
}

std::optional<pilot_io::Bytes> PilotFlows::readPilotIfAny(const std::string& at) const {
    return pilot_io::readPilotFileIfAny(at, document_.PilotFile().reader());
}

bool PilotFlows::hasBackups(const std::string& pilotPath) const {
    return backups::newestRestorable(document_.Backups().list(pilotPath)) != nullptr;
}
