// The pilot being edited: the file it is bound to, the whole file as the latest load or save
// left it, what the disk is known to hold, the six values the player edits (the model) and the
// history of those edits. The main window is a view of it: it shows the values and asks the
// document to change them, one undoable step each.
#pragma once

#include <QObject>
#include <QUndoStack>
#include <string>
#include <vector>

#include "backups.h"
#include "file_binding.h"
#include "pilot_edit.h"
#include "pilot_io.h"
#include "pilot_session.h"

class PilotDocument : public QObject {
    Q_OBJECT

  public:
    // One of the six values, as one step of the history changes it.
    enum class Field { Name, Rank, Rating, Medal, Mission, Skips };

    explicit PilotDocument(QObject* parent = nullptr);

    // The path chosen at the latest load. The file is open only while a command reads or writes
    // it.
    FileBinding PilotFile;
    bool PilotLoaded = false;
    // The whole file as the latest load read it, or as the latest save left it: what the values
    // are compared with, and what the file must still hold when a save begins.
    pilot_io::Bytes PilotSnapshot;
    // What the file is known to hold: the snapshot, or after a save that stopped part-way, the
    // file as it was with any of that save's bytes. A file that differs from it was changed by
    // another program.
    pilot_session::Expected PilotOnDisk;
    // The name as read at the latest load or save, without its zero.
    std::string PilotName;
    // The current mission found by the latest load or save.
    int MissionNumber = 0;
    // Missions found skipped by the latest load or save, in increasing order, in the first
    // SkipCount entries.
    std::vector<int> SkippedMissions;
    int SkipCount = 0;
    // Where every write into a pilot is backed up first.
    backups::Store Backups;
    // The player's changes since the latest load or save, one step each.
    QUndoStack History;

    // Takes `content` as what the file holds: the values as it has them, a fresh history.
    void take(pilot_io::Bytes content);
    // No pilot.
    void clear();

    // The pilot as the snapshot holds it.
    pilot_io::Pilot loaded() const;
    // The values being edited.
    const pilot_edit::Edit& values() const { return values_; }
    // Whether the values differ from the snapshot.
    bool isModified() const;

    // One step: `field` becomes what `values` has for it. Steps on one field one after another
    // are one step.
    void edit(Field field, const pilot_edit::Edit& values);
    // Every value back as loaded, as one step.
    void revertAll();
    // The values, as the program sets them: no step. The history's commands set them this way.
    void setValues(const pilot_edit::Edit& values);

  signals:
    // The values changed, by a step, its undo or the program.
    void valuesChanged();

  private:
    pilot_edit::Edit values_;
};
