// The document keeps the values being edited and their history, with no window.
#include <gtest/gtest.h>

#include <QAction>
#include <QSignalSpy>
#include <memory>

#include "EditorWorld.h"
#include "PilotDocument.h"
#include "pilot_fixture.h"
#include "pilot_layout.h"

using Field = PilotDocument::Field;

TEST(PilotDocument, EditsAreStepsOfValuesThatMergeByField) {
    const EditorWorld world = EditorWorld::ofThisProcess();
    const fixture::TempDir dir;
    PilotDocument document(world.backups, world.gameRunning, world.pilotFiles, world.pilotReads,
                           *world.dialogs);
    document.load(fixture::utf8(dir.write("TAVI.plt", fixture::campaignPilot())));
    EXPECT_EQ(document.MissionNumber(), 31);
    EXPECT_EQ(document.PilotName(), "Tavi Rennek");
    // Undo as the window's menu has it.
    const std::unique_ptr<QAction> undo(document.History().createUndoAction(nullptr));
    EXPECT_FALSE(document.isModified());
    QSignalSpy changes(&document, &PilotDocument::valuesChanged);

    // Typing, key by key, and moving in one list: one step each.
    pilot_edit::Edit values = document.values();
    for (const char* name : {"T", "Ta", "Tav"}) {
        values.name = name;
        document.edit(Field::Name, values);
    }
    for (int mission : {30, 29, 28}) {
        values.currentMission = mission;
        document.edit(Field::Mission, values);
    }
    values.rank = 8;
    document.edit(Field::Rank, values);
    EXPECT_EQ(document.History().count(), 3);
    EXPECT_EQ(document.values(), values);
    EXPECT_TRUE(document.isModified());
    EXPECT_EQ(changes.count(), 7);

    undo->trigger();
    undo->trigger();
    EXPECT_EQ(document.values().currentMission, 31);
    EXPECT_EQ(document.values().name, "Tav");
    EXPECT_EQ(document.values().rank, 4);

    // Revert All: one step, which Undo takes back whole.
    document.revertAll();
    EXPECT_FALSE(document.isModified());
    undo->trigger();
    EXPECT_EQ(document.values().name, "Tav");
    EXPECT_EQ(document.History().count(), 2);

    // A value changed and changed back is no step; the program's own values are none either.
    pilot_edit::Edit back = document.values();
    back.medal = 6;
    document.edit(Field::Medal, back);
    back.medal = 4;
    document.edit(Field::Medal, back);
    EXPECT_EQ(document.History().count(), 1);
    back.rating = 20;
    document.setValues(back);
    EXPECT_EQ(document.History().count(), 1);

    // A fresh load: the file's values, a fresh history.
    document.load(fixture::utf8(dir.write("CORRAN.plt", fixture::addedCampaignPilot())));
    EXPECT_EQ(document.History().count(), 0);
    EXPECT_EQ(document.values().currentMission, 59);
    EXPECT_FALSE(document.isModified());
}
