// Every command that drops the edits asks first, and each answer does what it says.
#include <QAbstractButton>
#include <QMessageBox>
#include <memory>

#include "main_window_fixture.h"
#include "pilot_layout.h"

using fixture::Bytes;
using namespace pilot_layout;
using Answer = Dialogs::Unsaved;

class UnsavedTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        original = fixture::zeroPilot();
        fixture::setName(original, "Keyan");
        path = dir.write("KEYAN.plt", original);
        load(path);
    }
    std::filesystem::path path;
    Bytes original;
};

TEST_F(UnsavedTest, TheTitleShowsUnsavedEditsUntilTheyAreUndoneOrSaved) {
    EXPECT_EQ(shownTitle(), "Vandrel - KEYAN.plt");
    rankList()->setCurrentIndex(4);
    EXPECT_EQ(shownTitle(), "Vandrel - KEYAN.plt*");
    rankList()->setCurrentIndex(0);
    EXPECT_EQ(shownTitle(), "Vandrel - KEYAN.plt");
    type(nameBox(), "x");
    EXPECT_EQ(shownTitle(), "Vandrel - KEYAN.plt*");
    save();
    EXPECT_EQ(shownTitle(), "Vandrel - KEYAN.plt");
}

TEST_F(UnsavedTest, EachCommandAsksAndEachAnswerDoesWhatItSays) {
    struct Command {
        const char* name;
        std::function<void()> run;
        bool dropsThePilot;  // when it goes on
    };
    const Command commands[] = {
        {"Close", [this] { trigger("Close1"); }, true},
        {"Load", [this] { load(dir.write("OTHER.plt", fixture::zeroPilot())); }, true},
        {"Exit", [this] { trigger("Exit1"); }, false},
        {"close button", [this] { window->close(); }, false},
        {"Restore Backup", [this] { trigger("Restorebackup1"); }, false},
    };
    for (const Command& c : commands) {
        for (Answer answer : {Answer::Cancel, Answer::Discard, Answer::Save}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(int(answer)));
            fixture::writeFile(path, original);
            window->show();
            load(path);
            rankList()->setCurrentIndex(6);
            dialogs.questions.clear();
            dialogs.nextFileNames.clear();
            dialogs.nextUnsaved.push_back(answer);
            c.run();

            EXPECT_EQ(dialogs.questions, QStringList({"KEYAN.plt has unsaved changes."}));
            EXPECT_EQ(fixture::readFile(path)[RankOffset], answer == Answer::Save ? 6 : 0);
            if (answer == Answer::Cancel) {
                EXPECT_TRUE(doc().PilotLoaded());
                EXPECT_TRUE(window->isVisible());
                EXPECT_EQ(rankList()->currentIndex(), 6);
            } else if (c.dropsThePilot) {
                EXPECT_FALSE(window->isWindowModified());
                EXPECT_NE(shownTitle(), "Vandrel - KEYAN.plt");
            }
        }
    }
}

TEST_F(UnsavedTest, WithoutEditsNothingIsAsked) {
    trigger("Close1");
    load(path);
    trigger("Exit1");
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(UnsavedTest, ASaveThatFailsStopsTheCommand) {
    rankList()->setCurrentIndex(6);
    fixture::Unwritable lock(path);
    dialogs.nextUnsaved.push_back(Answer::Save);
    trigger("Exit1");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(fixture::readFile(path), original);
}

// Every answer of every question has an Alt key of its own, and the key takes that answer.
TEST(QuestionKeys, EachAnswerHasAnAltKeyThatTakesIt) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QMessageBox>()> box;
        std::vector<QMessageBox::ButtonRole> roles;  // every answer the question has
    };
    const Case cases[] = {
        {"unsaved changes",
         [] { return Dialogs::unsavedBox(nullptr, "KEYAN.plt has unsaved"); },
         {QMessageBox::AcceptRole, QMessageBox::DestructiveRole, QMessageBox::RejectRole}},
        {"changed on disk",
         [] { return Dialogs::changedBox(nullptr, "KEYAN.plt has changed"); },
         {QMessageBox::AcceptRole, QMessageBox::DestructiveRole, QMessageBox::RejectRole}},
        {"a save while the game runs",
         [] { return Dialogs::confirmBox(nullptr, "The game runs.", "&Save"); },
         {QMessageBox::AcceptRole, QMessageBox::RejectRole}},
    };
    for (const Case& c : cases) {
        for (const QMessageBox::ButtonRole role : c.roles) {
            SCOPED_TRACE(std::string(c.name) + ", role " + std::to_string(role));
            std::unique_ptr<QMessageBox> box = c.box();
            QAbstractButton* answer = nullptr;
            QString keys;
            for (QAbstractButton* b : box->buttons()) {
                const QString text = b->text();
                const qsizetype amp = text.indexOf(QLatin1Char('&'));
                ASSERT_GE(amp, 0) << text.toStdString() << " has no Alt key";
                const QChar key = text.at(amp + 1).toLower();
                EXPECT_FALSE(keys.contains(key)) << text.toStdString() << " shares its Alt key";
                keys += key;
                if (box->buttonRole(b) == role) answer = b;
            }
            ASSERT_EQ(box->buttons().size(), static_cast<qsizetype>(c.roles.size()));
            ASSERT_NE(answer, nullptr);
            box->show();
            QApplication::setActiveWindow(box.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(box.get()));
            const QString text = answer->text();
            const QChar key = text.at(text.indexOf(QLatin1Char('&')) + 1).toUpper();
            QTest::keyClick(box.get(), static_cast<Qt::Key>(key.unicode()), Qt::AltModifier);
            // A button's Alt key clicks it as a click is drawn, a moment later.
            for (int i = 0; i < 200 && box->isVisible(); ++i) QTest::qWait(10);
            EXPECT_EQ(box->clickedButton(), answer);
            EXPECT_FALSE(box->isVisible());
        }
    }
}

// The session ends (a logout): asked as Exit asks, when the session manager lets the program ask;
// Cancel, a failed save, or no leave to ask cancel the logout. Edits are never dropped unasked.
TEST_F(UnsavedTest, ALogoutAsksAboutUnsavedEditsAndNeverDropsThemUnasked) {
    struct Case {
        const char* name;
        bool edited;
        bool mayAsk;
        std::optional<Answer> answer;
        bool failSave;
        bool cancels;
    };
    const Case cases[] = {
        {"no edits", false, true, std::nullopt, false, false},
        {"no edits, no leave to ask", false, false, std::nullopt, false, false},
        {"no leave to ask", true, false, std::nullopt, false, true},
        {"Cancel", true, true, Answer::Cancel, false, true},
        {"Discard", true, true, Answer::Discard, false, false},
        {"Save", true, true, Answer::Save, false, false},
        {"Save fails", true, true, Answer::Save, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::writeFile(path, original);
        load(path);
        dialogs.questions.clear();
        if (c.edited) rankList()->setCurrentIndex(4);
        if (c.answer) dialogs.nextUnsaved.push_back(*c.answer);
        faults.failOpen = c.failSave;
        int leaveAsked = 0;
        const bool cancels = window->cancelsSessionEnd([&] {
            ++leaveAsked;
            return c.mayAsk;
        });
        faults = {};
        EXPECT_EQ(cancels, c.cancels);
        // The session manager is asked for leave to ask only when there is something to ask.
        EXPECT_EQ(leaveAsked, c.edited ? 1 : 0);
        EXPECT_EQ(dialogs.questions.size(), c.answer ? 1 : 0);
        const bool saved = c.answer == Answer::Save && !c.failSave;
        EXPECT_EQ(fixture::readFile(path)[RankOffset], saved ? 4 : 0);
        EXPECT_EQ(window->isWindowModified(), c.edited && !saved);
        settle();
        dialogs.nextUnsaved.clear();
    }
}
