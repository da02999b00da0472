#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStatusBar>

#include "main_window_fixture.h"
#include "pilot_layout.h"

namespace {

const QString kStartText = "No pilot loaded. Select LOAD from the FILE menu to begin";

template <std::size_t N>
QStringList entries(const std::array<std::string_view, N>& table) {
    QStringList list;
    for (auto t : table) list << QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size()));
    return list;
}

}  // namespace

TEST_F(MainWindowTest, StartsInTheNoPilotState) {
    expectNoPilotState();
    EXPECT_EQ(window->statusText(), kStartText);
    EXPECT_EQ(window->focusWidget(), window->findChild<QStatusBar*>("StatusBar1"));
}

TEST_F(MainWindowTest, FirstActivationRunsOnce) {
    trigger("Close1");
    window->findChild<QLabel*>("statusText")->setText("after");
    window->hide();
    window->show();
    EXPECT_EQ(window->statusText(), "after");
}

TEST_F(MainWindowTest, ListsHoldTheTablesBesideTheirLabels) {
    using namespace pilot_layout;
    EXPECT_EQ(entries(rankList()), entries(RankTitles));
    EXPECT_EQ(entries(ratingList()), entries(RatingTitles));
    EXPECT_EQ(entries(medalList()), entries(MedalTitles));
    EXPECT_EQ(entries(missionList()), entries(MissionTitles));
    EXPECT_EQ(skipsList()->count(), 0);

    struct Row {
        const char* label;
        const char* text;
        QWidget* box;
    };
    QSet<QChar> keys;
    for (auto [label, text, box] :
         {Row{"Label1", "&Name:", nameBox()}, Row{"Label3", "&Rank:", rankList()},
          Row{"Label2", "Ra&ting:", ratingList()}, Row{"Label4", "&Medals:", medalList()},
          Row{"Label5", "&Current mission:", missionList()},
          Row{"Label6", "&Skips used:", skipsList()}}) {
        auto* l = window->findChild<QLabel*>(label);
        ASSERT_NE(l, nullptr) << label;
        EXPECT_EQ(l->text(), text);
        EXPECT_EQ(box->accessibleName(), QString(text).remove('&'));  // what a screen reader says
        // Access keys are all different, and none is taken by the File or Help menu.
        QChar key = l->text().at(l->text().indexOf('&') + 1).toLower();
        EXPECT_FALSE(keys.contains(key) || key == 'f' || key == 'h') << label;
        keys.insert(key);
        EXPECT_EQ(l->buddy(), box);
        EXPECT_LE(l->sizeHint().width(), l->width()) << label << " is clipped";
        EXPECT_LT(l->geometry().right(), box->geometry().left()) << label << " overlaps its box";
        EXPECT_EQ(l->geometry().center().y(), box->geometry().center().y()) << label;
    }
    for (QComboBox* box : allLists()) EXPECT_FALSE(box->isEditable());
}

TEST_F(MainWindowTest, TabOrderFollowsTheBoxesFromTopToBottom) {
    std::vector<QWidget*> expected = {nameBox(),   rankList(),    ratingList(),
                                      medalList(), missionList(), skipsList()};
    std::vector<QWidget*> seen;
    QWidget* w = nameBox();
    do {
        if (std::find(expected.begin(), expected.end(), w) != expected.end()) seen.push_back(w);
        w = w->nextInFocusChain();
    } while (w != nameBox());
    EXPECT_EQ(seen, expected);
}

TEST_F(MainWindowTest, Menus) {
    struct Item {
        const char* menu;
        const char* name;
        const char* caption;
    };
    QMenu* file = window->findChild<QMenu*>("File1");
    QMenu* help = window->findChild<QMenu*>("Help1");
    ASSERT_TRUE(file && help);
    EXPECT_EQ(file->title(), "&File");
    EXPECT_EQ(help->title(), "&Help");
    QStringList fileItems, helpItems;
    for (QAction* a : file->actions())
        fileItems << (a->isSeparator() ? "-" : a->objectName() + " " + a->text());
    for (QAction* a : help->actions()) helpItems << a->objectName() + " " + a->text();
    EXPECT_EQ(fileItems, QStringList({"Loadpilot1 &Load", "Findpilots1 &Find Pilots...",
                                      "Reload1 Reloa&d", "Openrecent1 Open &Recent",
                                      "Savepilot1 &Save", "Saveas1 Save &As...", "Close1 &Close",
                                      "Restorebackup1 Restore &Backup...", "-", "Exit1 E&xit"}));
    EXPECT_EQ(helpItems, QStringList({"Help2 &Help", "About1 &About"}));
    QStringList bar, editItems;
    for (QAction* a : window->menuBar()->actions()) bar << a->text();
    EXPECT_EQ(bar, QStringList({"&File", "&Edit", "&View", "&Help"}));
    for (QAction* a : window->findChild<QMenu*>("Edit1")->actions())
        editItems << (a->isSeparator() ? "-" : a->objectName() + " " + a->text());
    EXPECT_EQ(editItems,
              QStringList({"Undo1 &Undo", "Redo1 &Redo", "-", "Revertall1 Re&vert All Changes"}));
    QStringList viewItems;
    for (QAction* a : window->findChild<QMenu*>("View1")->actions())
        viewItems << a->objectName() + " " + a->text() + " " + a->shortcut().toString();
    EXPECT_EQ(viewItems, QStringList({"Servicerecord1 Service &Record... Ctrl+I"}));
}

TEST_F(MainWindowTest, SaveAndCloseAreGreyedOutWithoutAPilot) {
    auto enabled = [this](const char* name) {
        return window->findChild<QAction*>(name)->isEnabled();
    };
    // Restore Backup is there for the pilot that cannot be loaded.
    const std::vector<const char*> always = {"Loadpilot1", "Restorebackup1", "Exit1", "Help2",
                                             "About1"};
    for (const char* name : {"Savepilot1", "Close1", "Servicerecord1"}) EXPECT_FALSE(enabled(name));
    for (const char* name : always) EXPECT_TRUE(enabled(name));
    load(dir.write("p.plt", fixture::zeroPilot()));
    for (const char* name : {"Savepilot1", "Close1", "Servicerecord1"}) EXPECT_TRUE(enabled(name));
    trigger("Close1");
    for (const char* name : {"Savepilot1", "Close1", "Servicerecord1"}) EXPECT_FALSE(enabled(name));
    for (const char* name : always) EXPECT_TRUE(enabled(name));
}

TEST_F(MainWindowTest, IsAFixedWindowWithoutMaximise) {
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST(FileNamePart, TakesWhatFollowsTheLastSeparator) {
    struct Case {
        const char* path;
        const char* name;
    };
    for (auto [path, name] : {Case{"/home/ace/XWA/PILOT.PLT", "PILOT.PLT"},
                              Case{"C:\\Games\\XWA\\Wedge.plt", "Wedge.plt"},
                              Case{"C:/Games/XWA\\sub/Luke.plt", "Luke.plt"},
                              Case{"Z:\\home\\ace/Pilot one.plt", "Pilot one.plt"},
                              Case{"alone.plt", "alone.plt"}, Case{"/dir/", ""}}) {
        EXPECT_EQ(TMainForm::FileNamePart(QString::fromUtf8(path)), name) << path;
    }
}

TEST_F(MainWindowTest, NameBoxTakesOnlyWhatAPilotFileCanStore) {
    load(dir.write("p.plt", fixture::zeroPilot()));
    struct Case {
        QString typed;
        QString shown;
        QString note;  // what the status bar says of the refusal
    };
    const Case cases[] = {
        {"Wedge Antilles", "Wedge Antill", "A pilot name holds at most 12 characters"},
        {QString::fromUtf8("Luké€"), QString::fromUtf8("Luké€"), ""},
        {QString::fromUtf8("AЖB"), "AB", QString::fromUtf8("“Ж” cannot be stored in a pilot name")},
        // A key that gives a control character types nothing at all.
        {QString("A") + QChar(0x01) + "B", "AB", ""},
        {QString("A") + QChar(0x81) + "B", "AB", ""},
    };
    for (const Case& c : cases) {
        nameBox()->clear();
        window->findChild<QLabel*>("statusDetail")->clear();
        type(nameBox(), c.typed);
        EXPECT_EQ(nameBox()->text(), c.shown) << c.typed.toStdString();
        EXPECT_EQ(window->statusDetail(), c.note) << c.typed.toStdString();
    }

    // A pasted name that does not fit is refused whole, and said so.
    nameBox()->setText("Keyan");
    nameBox()->end(false);
    QGuiApplication::clipboard()->setText("Farlander Jr.");
    nameBox()->paste();
    EXPECT_EQ(nameBox()->text(), "Keyan");
    EXPECT_EQ(window->statusDetail(), "A pilot name holds at most 12 characters");
    QGuiApplication::clipboard()->setText(QString("K") + QChar(0x07));
    nameBox()->paste();
    EXPECT_EQ(nameBox()->text(), "Keyan");
    EXPECT_EQ(window->statusDetail(), "A control character cannot be stored in a pilot name");

    // The reason goes with the next command.
    trigger("Undo1");
    EXPECT_EQ(window->statusDetail(), "");
}

TEST_F(MainWindowTest, AfterALoadTheNameBoxHasTheFocus) {
    load(dir.write("p.plt", fixture::zeroPilot()));
    EXPECT_EQ(window->focusWidget(), nameBox());
    window->findChild<QComboBox*>("cmbMedals")->setFocus();
    window->openFile(fixture::utf8(dir.write("q.plt", fixture::zeroPilot())));
    EXPECT_EQ(window->focusWidget(), nameBox());
}

TEST_F(MainWindowTest, CloseDropsTheEditsAndWritesNothing) {
    fixture::Bytes pilot = fixture::zeroPilot();
    fixture::setMissions(pilot, {1, 2, 2});
    auto path = dir.write("p.plt", pilot);
    load(path);
    type(nameBox(), "Zed");
    rankList()->setCurrentIndex(5);
    dialogs.nextUnsaved.push_back(Dialogs::Unsaved::Discard);
    trigger("Close1");
    expectNoPilotState();
    EXPECT_EQ(window->statusText(), "No pilot loaded");
    EXPECT_EQ(entries(skipsList()), QStringList({"0", "2"}));  // kept until the next load
    EXPECT_EQ(fixture::readFile(path), pilot);
    EXPECT_EQ(faults.writes, 0);
    EXPECT_FALSE(doc().PilotFile().isOpen());
}

TEST_F(MainWindowTest, CloseOfAVanishedFileStillCloses) {
    auto path = dir.write("p.plt", fixture::zeroPilot());
    load(path);
    std::filesystem::remove(path);
    trigger("Close1");
    EXPECT_TRUE(dialogs.errors.isEmpty());
    expectNoPilotState();
    EXPECT_EQ(window->statusText(), "No pilot loaded");
}

TEST_F(MainWindowTest, ExitClosesTheWindowAndLeavesTheFile) {
    auto path = dir.write("p.plt", fixture::zeroPilot());
    load(path);
    type(nameBox(), "Unsaved");
    dialogs.nextUnsaved.push_back(Dialogs::Unsaved::Discard);
    trigger("Exit1");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(fixture::readFile(path), fixture::zeroPilot());
}
