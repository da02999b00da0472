#include "PilotDocument.h"

#include <QCoreApplication>
#include <QUndoCommand>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "Dialogs.h"
#include "PilotWatcher.h"
#include "pilot_check.h"
#include "pilot_diff.h"

namespace {

using Field = PilotDocument::Field;

// `to` with the value of `field` from `from`.
pilot_edit::Edit withField(pilot_edit::Edit to, const pilot_edit::Edit& from, Field field) {
    switch (field) {
        case Field::Name:
            to.name = from.name;
            break;
        case Field::Rank:
            to.rank = from.rank;
            break;
        case Field::Rating:
            to.rating = from.rating;
            break;
        case Field::Medal:
            to.medal = from.medal;
            break;
        case Field::Mission:
            to.currentMission = from.currentMission;
            break;
        case Field::Skips:
            to.keepSkips = from.keepSkips;
            break;
    }
    return to;
}

QString fieldName(Field field) {
    switch (field) {
        case Field::Name:
            return QCoreApplication::translate("PilotDocument", "Name");
        case Field::Rank:
            return QCoreApplication::translate("PilotDocument", "Rank");
        case Field::Rating:
            return QCoreApplication::translate("PilotDocument", "Rating");
        case Field::Medal:
            return QCoreApplication::translate("PilotDocument", "Medals");
        case Field::Mission:
            return QCoreApplication::translate("PilotDocument", "Current mission");
        case Field::Skips:
            return QCoreApplication::translate("PilotDocument", "Skips used");
    }
    return {};
}

// One value changed, as Undo and Redo replay it. Changes of one field one after another (the
// keys typed into the name, the moves in one list) are one step.
class SetValue : public QUndoCommand {
  public:
    SetValue(PilotDocument& document, Field field, pilot_edit::Edit before, pilot_edit::Edit after)
        : QUndoCommand(fieldName(field)),
          document_(document),
          field_(field),
          before_(std::move(before)),
          after_(std::move(after)) {}
    void undo() override { document_.setValues(withField(document_.values(), before_, field_)); }
    void redo() override { document_.setValues(withField(document_.values(), after_, field_)); }
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const SetValue*>(other);
        if (next->field_ != field_) return false;
        after_ = next->after_;
        // Changed and changed back: no step.
        setObsolete(withField(before_, after_, field_) == before_);
        return true;
    }

  private:
    PilotDocument& document_;
    Field field_;
    pilot_edit::Edit before_, after_;
};

}  // namespace

PilotDocument::PausedWatch::PausedWatch(PilotDocument& document) : document_(document) {
    document_.watcher_->pause();
}

PilotDocument::PausedWatch::~PausedWatch() { document_.watcher_->resume(); }

PilotDocument::PilotDocument(backups::Store backups, GameProbe gameRunning,
                             os_file::Opener pilotFiles, os_file::Opener pilotReads,
                             Dialogs& dialogs, QObject* parent)
    : QObject(parent),
      pilotFile_(std::move(pilotFiles), os_file::createNew, std::move(pilotReads)),
      backups_(std::move(backups)),
      watcher_(new PilotWatcher(
          [this](const pilot_io::Bytes& content) { return pilotOnDisk_.matches(content); },
          [this](const std::string& path) { return pilotFile_.reader()(path); }, dialogs, this)),
      gameProbe_(std::move(gameRunning)) {
    // What the watch reports comes from its timers: there is no window to show a failure over.
    dialogs.connectGuarded(watcher_, &PilotWatcher::changed, this, &PilotDocument::diskChanged,
                           nullptr);
    dialogs.connectGuarded(
        watcher_, &PilotWatcher::unreadable, this,
        [this](const std::string& reason) {
            if (pilotLoaded_) emit unreadable(reason);
        },
        nullptr);
}

void PilotDocument::load(const std::string& path) {
    pilotFile_.assign(path);
    take(pilot_session::load(pilotFile_));
    pilotLoaded_ = true;
    watcher_->watch(pilotFile_.path(), pilotSnapshot_);
}

bool PilotDocument::reload() {
    pilot_io::Bytes content = pilot_session::load(pilotFile_);
    // Written over since the latest save, before the watch could tell: the game's write from its
    // memory is said as the watch says it, without the unsaved changes that a reload drops.
    if (gameSaves_ && !pilotOnDisk_.matches(content)) {
        setValues(pilot_edit::asLoaded(loaded()));
        if (takeBackSavesUndoneBy(content)) return false;
    }
    take(std::move(content));
    watcher_->watch(pilotFile_.path(), pilotSnapshot_);
    return true;
}

void PilotDocument::bind(const std::string& path) {
    close();
    pilotFile_.assign(path);
}

pilot_session::SaveResult PilotDocument::save(const pilot_session::Expected& expected) {
    try {
        pilot_session::SaveResult result =
            pilot_session::save(pilotFile_, pilotSnapshot_, values_, backups_, expected);
        if (result.outcome == pilot_session::Outcome::Saved) {
            rememberSave(expected.content, result.content);
        }
        if (result.outcome == pilot_session::Outcome::Saved ||
            result.outcome == pilot_session::Outcome::NothingToSave) {
            take(result.content);
        }
        return result;
    } catch (const pilot_session::SaveError& e) {
        // Bytes that the failed write may have left are the program's own: the next save writes
        // over them after a fresh backup, without asking whether another program changed the
        // file.
        using Stage = pilot_session::SaveError::Stage;
        if (e.stage() == Stage::Write || e.stage() == Stage::Close) pilotOnDisk_ = e.onDisk();
        throw;
    }
}

pilot_session::RestoreResult PilotDocument::saveAs(const std::string& path) {
    const pilot_io::Bytes content = pilot_edit::planned(loaded(), values_, pilotSnapshot_);
    FileBinding target;
    target.assign(path);
    return pilot_session::writeWhole(target, content, backups_, pilot_session::Writing::Save);
}

pilot_session::RestoreResult PilotDocument::restore(const std::string& backupPath) {
    try {
        return pilot_session::restore(pilotFile_, backupPath, backups_);
    } catch (const pilot_session::SaveError& e) {
        using Stage = pilot_session::SaveError::Stage;
        if (e.stage() == Stage::Write || e.stage() == Stage::Close) pilotOnDisk_ = e.onDisk();
        throw;
    }
}

std::optional<std::string> PilotDocument::lostProgress(
    const pilot_session::Expected& expected) const {
    try {
        return pilot_diff::lostProgress(expected.content,
                                        pilot_edit::planned(loaded(), values_, expected.content));
    } catch (const std::invalid_argument&) {
        // A value with no place in the file: the save refuses it and says so.
        return std::nullopt;
    }
}

std::optional<pilot_io::Bytes> PilotDocument::readDisk() const { return watcher_->readDisk(); }

void PilotDocument::markSeen(const std::optional<pilot_io::Bytes>& content) {
    watcher_->setSeen(content);
}

void PilotDocument::rememberSave(const pilot_io::Bytes& before, const pilot_io::Bytes& saved) {
    const game_process::State game = gameProbe_();
    // A save made with no game running, or none that could be seen, is undone by no one.
    if (game.seen != game_process::State::Seen::Running) {
        gameSaves_.reset();
        return;
    }
    if (!gameSaves_ || gameSaves_->run != game.run) {
        gameSaves_ = GameSaves{game.run, pilot_io::parse(before), {}};
    }
    gameSaves_->saved = pilot_io::parse(saved);
}

void PilotDocument::diskChanged(const std::optional<pilot_io::Bytes>& content) {
    if (!pilotLoaded_) return;
    if (!content && isGone()) {
        emit gone();
        return;
    }
    if (!content) {
        emit changedOnDisk();
        return;
    }
    if (takeBackSavesUndoneBy(*content)) return;
    if (!isModified()) {
        const pilot_io::Bytes before = pilotSnapshot_;
        // Nothing of the player's to lose: the document holds the file as it is now.
        take(*content);
        emit reloaded(before);
    } else {
        emit changedOnDisk();
    }
}

bool PilotDocument::takeBackSavesUndoneBy(const pilot_io::Bytes& content) {
    const pilot_io::Bytes before = pilotSnapshot_;
    if (!takeBackUndoneSaves(content)) return false;
    emit saveUndone(before);
    return true;
}

bool PilotDocument::isGone() const {
    std::error_code ec;
    return !std::filesystem::exists(os_file::fsPath(pilotFile_.path()), ec) && !ec;
}

bool PilotDocument::takeBackUndoneSaves(const pilot_io::Bytes& content) {
    // The game's next write is the one that holds its memory; later ones are its own progress.
    const std::optional<GameSaves> saves = std::exchange(gameSaves_, std::nullopt);
    if (!saves) return false;
    // Only the run that was running at the saves holds them in its memory: a write while
    // another run, or none that can be seen, runs is claimed by no one. (Once that run is gone,
    // the write was its last.)
    const game_process::State game = gameProbe_();
    if (game.seen == game_process::State::Seen::Unknown ||
        (game.seen == game_process::State::Seen::Running && game.run != saves->run)) {
        return false;
    }
    const pilot_io::Pilot now = pilot_io::parse(content);
    std::vector<pilot_edit::Attribute> keep = pilot_edit::undone(saves->before, saves->saved, now);
    if (keep.empty()) return false;
    // The player's changes since the save stay too.
    const pilot_edit::Edit edit = values_;
    for (pilot_edit::Attribute a : pilot_edit::changed(loaded(), edit)) {
        if (std::find(keep.begin(), keep.end(), a) == keep.end()) keep.push_back(a);
    }
    take(content);
    // The player's values over the file as it is: unsaved changes, no step. A current mission
    // that neither the saves nor the player moved is the one the game has flown to.
    pilot_edit::Edit values = pilot_edit::rebased(edit, keep, now);
    if (saves->saved.currentMission == saves->before.currentMission &&
        edit.currentMission == saves->saved.currentMission) {
        values.currentMission = now.currentMission;
    }
    setValues(values);
    return true;
}

void PilotDocument::take(pilot_io::Bytes content) {
    pilotSnapshot_ = std::move(content);
    pilotProblems_ = pilot_check::problems(pilotSnapshot_);
    pilotOnDisk_ = {pilotSnapshot_, {}};
    // What the program itself wrote or read is no news; anything else the file holds later is.
    watcher_->setSeen(pilotSnapshot_);
    const pilot_io::Pilot pilot = loaded();
    pilotName_ = pilot.name;
    missionNumber_ = pilot.currentMission;
    skipCount_ = static_cast<int>(pilot.skippedMissions.size());
    history_.clear();
    setValues(pilot_edit::asLoaded(pilot));
}

void PilotDocument::close() {
    watcher_->stop();
    gameSaves_.reset();
    history_.clear();
    pilotLoaded_ = false;
    pilotSnapshot_.clear();
    pilotProblems_.clear();
    pilotOnDisk_ = {};
    pilotName_.clear();
    missionNumber_ = 0;
    skipCount_ = 0;
    values_ = {};
}

pilot_io::Pilot PilotDocument::loaded() const {
    return pilotSnapshot_.empty() ? pilot_io::Pilot{} : pilot_io::parse(pilotSnapshot_);
}

bool PilotDocument::isModified() const {
    return pilotLoaded_ && values_ != pilot_edit::asLoaded(loaded());
}

void PilotDocument::edit(Field field, const pilot_edit::Edit& values) {
    if (withField(values_, values, field) == values_) return;
    history_.push(new SetValue(*this, field, values_, values));
}

void PilotDocument::revertAll() {
    const pilot_edit::Edit asLoaded = pilot_edit::asLoaded(loaded());
    if (values_ == asLoaded) return;
    history_.beginMacro(QCoreApplication::translate("PilotDocument", "Revert All Changes"));
    for (Field field :
         {Field::Name, Field::Rank, Field::Rating, Field::Medal, Field::Mission, Field::Skips}) {
        if (withField(values_, asLoaded, field) != values_) {
            history_.push(new SetValue(*this, field, values_, asLoaded));
        }
    }
    history_.endMacro();
}

void PilotDocument::setValues(const pilot_edit::Edit& values) {
    values_ = values;
    emit valuesChanged();
}
