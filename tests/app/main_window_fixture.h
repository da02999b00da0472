// Drives the real main window headless, with pilot files built by the test and dialogs answered
// by FakeDialogs.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>

#include "EditorWorld.h"
#include "File_Edit.h"
#include "fake_dialogs.h"
#include "faulty_file.h"
#include "pilot_fixture.h"
#include "system_texts.h"

// A list's entries, in order.
inline QStringList entries(const QComboBox* box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i) list << box->itemText(i);
    return list;
}

// The system's reason for a failure, as the error box shows it.
inline QString systemText(const std::string& text) { return QString::fromStdString(text); }

// Whether `text` is one of the system's reasons for refusing to write to a file.
inline bool isUnwritableText(const QString& text) {
    for (const std::string& reason : fixture::unwritableTexts())
        if (text == systemText(reason)) return true;
    return false;
}

// Failure messages show QStrings as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class MainWindowTest : public ::testing::Test {
  protected:
    static inline const game_process::State notRunning{game_process::State::Seen::NotRunning, {}};

    // The window as the program entry builds it, from this process (whose home is the run's
    // own), with what the tests replace: the game is seen as gameSeen says, whatever runs on the
    // test's machine, the pilot's file and the backups go through a layer that fails when a test
    // says so (faults for the commands that write the pilot, lookFaults for the looks at it and
    // at the files it is compared with), and the dialogs answer at once.
    void SetUp() override {
        world.gameRunning = [this] { return gameSeen; };
        world.pilotFiles = fixture::faultyOpener(faults);
        world.pilotReads = fixture::faultyReader(lookFaults);
        world.dialogs = fakeDialogs;
        world.backups =
            backups::Store(fixture::utf8(backupDir()), clock, fixture::faultyCreator(backupFaults));
        world.settings->clear();
        world.settings->sync();
        openWindow();
    }
    // A window of its own, as a new start of the program makes.
    void openWindow() {
        window = std::make_unique<TMainForm>(world);
        window->show();
    }
    void TearDown() override {
        // The window goes without its close question.
        window->setWindowModified(false);
        window.reset();
    }

    PilotDocument& doc() const { return window->document(); }

    std::filesystem::path backupDir() const { return dir.path() / "backups"; }
    // The copies made, in every pilot's folder, oldest first by name.
    std::vector<std::filesystem::path> backupFiles() const {
        std::vector<std::filesystem::path> files;
        if (!std::filesystem::exists(backupDir())) return files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(backupDir())) {
            if (e.path().extension() == ".plt") files.push_back(e.path());
        }
        std::sort(files.begin(), files.end(),
                  [](const auto& a, const auto& b) { return a.filename() < b.filename(); });
        return files;
    }
    // The title as the window manager shows it: "[*]" is an asterisk with unsaved edits.
    QString shownTitle() const {
        QString title = window->windowTitle();
        return title.replace("[*]", window->isWindowModified() ? "*" : "");
    }

    QComboBox* list(const char* name) const { return window->findChild<QComboBox*>(name); }
    QComboBox* rankList() const { return list("cmbRating"); }
    QComboBox* ratingList() const { return list("cmbRank"); }
    QComboBox* medalList() const { return list("cmbMedals"); }
    QComboBox* missionList() const { return list("cmbMission"); }
    QComboBox* skipsList() const { return list("cmbSkips"); }
    QLineEdit* nameBox() const { return window->findChild<QLineEdit*>("edtPilotName"); }
    std::vector<QComboBox*> allLists() const {
        return {rankList(), ratingList(), medalList(), missionList(), skipsList()};
    }

    void trigger(const char* action) const {
        QAction* a = window->findChild<QAction*>(action);
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }
    // File > Load, answering the file dialog with `path`.
    void load(const std::filesystem::path& path) {
        dialogs.nextFileNames.push_back(QString::fromStdString(path.string()));
        trigger("Loadpilot1");
    }
    void save() const { trigger("Savepilot1"); }
    // Writes `pilot` as KEYAN.plt and loads it.
    std::filesystem::path loadKeyan(const fixture::Bytes& pilot) {
        const std::filesystem::path path = dir.write("KEYAN.plt", pilot);
        load(path);
        return path;
    }
    // Runs the event loop for a while: the file watcher reports through it.
    static void settle(int ms = 300) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    // Types text key by key, as a user would; QTest::keyClicks takes only ASCII.
    static void type(QWidget* widget, const QString& text) {
        for (QChar ch : text) {
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }

    void expectNoPilotState() const {
        EXPECT_FALSE(doc().PilotLoaded());
        EXPECT_EQ(shownTitle(), "Vandrel");
        EXPECT_FALSE(nameBox()->isEnabled());
        EXPECT_TRUE(nameBox()->text().isEmpty());
        for (QComboBox* box : allLists()) {
            EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
            EXPECT_EQ(box->currentIndex(), -1) << box->objectName().toStdString();
        }
    }

    fixture::TempDir dir;
    fixture::Faults faults;
    fixture::Faults lookFaults;
    fixture::Faults backupFaults;
    // A fixed time, so that backup names are known: 2026-12-16 01:30:00 local time.
    std::function<std::chrono::system_clock::time_point()> clock = [] {
        std::tm t{};
        t.tm_year = 126;
        t.tm_mon = 11;
        t.tm_mday = 16;
        t.tm_hour = 1;
        t.tm_min = 30;
        t.tm_isdst = -1;
        return std::chrono::system_clock::from_time_t(std::mktime(&t));
    };
    std::shared_ptr<FakeDialogs> fakeDialogs = std::make_shared<FakeDialogs>();
    FakeDialogs& dialogs = *fakeDialogs;
    EditorWorld world = EditorWorld::ofThisProcess();
    game_process::State gameSeen = notRunning;
    std::unique_ptr<TMainForm> window;
};
