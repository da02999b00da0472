#include "PilotDocument.h"

#include <QCoreApplication>
#include <QUndoCommand>
#include <algorithm>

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

PilotDocument::PilotDocument(QObject* parent) : QObject(parent) {}

void PilotDocument::take(pilot_io::Bytes content) {
    PilotSnapshot = std::move(content);
    PilotOnDisk = {PilotSnapshot, {}};
    const pilot_io::Pilot pilot = loaded();
    PilotName = pilot.name;
    MissionNumber = pilot.currentMission;
    SkippedMissions.assign(75, 0);
    std::copy(pilot.skippedMissions.begin(), pilot.skippedMissions.end(), SkippedMissions.begin());
    SkipCount = static_cast<int>(pilot.skippedMissions.size());
    History.clear();
    setValues(pilot_edit::asLoaded(pilot));
}

void PilotDocument::clear() {
    History.clear();
    PilotLoaded = false;
    PilotSnapshot.clear();
    PilotOnDisk = {};
    PilotName.clear();
    values_ = {};
}

pilot_io::Pilot PilotDocument::loaded() const {
    return PilotSnapshot.empty() ? pilot_io::Pilot{} : pilot_io::parse(PilotSnapshot);
}

bool PilotDocument::isModified() const {
    return PilotLoaded && values_ != pilot_edit::asLoaded(loaded());
}

void PilotDocument::edit(Field field, const pilot_edit::Edit& values) {
    if (withField(values_, values, field) == values_) return;
    History.push(new SetValue(*this, field, values_, values));
}

void PilotDocument::revertAll() {
    const pilot_edit::Edit asLoaded = pilot_edit::asLoaded(loaded());
    if (values_ == asLoaded) return;
    History.beginMacro(QCoreApplication::translate("PilotDocument", "Revert All Changes"));
    for (Field field :
         {Field::Name, Field::Rank, Field::Rating, Field::Medal, Field::Mission, Field::Skips}) {
        if (withField(values_, asLoaded, field) != values_) {
            History.push(new SetValue(*this, field, values_, asLoaded));
        }
    }
    History.endMacro();
}

void PilotDocument::setValues(const pilot_edit::Edit& values) {
    values_ = values;
    emit valuesChanged();
}
