// Every fault that can come between a load and a save, in one table: the answer the user gets,
// that the program goes on working, and which bytes changed. A save that cannot make its backup
// changes no byte of the pilot; a file the game wrote is asked about (here: Cancel). The table is
// printed as it runs.
#include <QLabel>
#include <cstdio>
#include <functional>
#include <set>

#include "main_window_fixture.h"
#include "pilot_layout.h"

using fixture::Bytes;
using namespace pilot_layout;
namespace fs = std::filesystem;

namespace {

// What a fault may do to the bytes: none changed, only listed bytes of the pilot, or the pilot
// written again where it was gone, as loaded but for listed bytes.
enum class Bytes_ { Untouched, OnlyListed, WrittenAgain };

struct Fault {
    const char* name;
    std::function<void(const fs::path& pilot, fixture::Faults&)> inject;
    QString message;  // the refusal shown, if any
    QString error;    // the reason in the error box, if any ("*" for the system's unwritable text)
    QString status;
    Bytes_ bytes;
    // The next save, with the fault gone, finds the file as the failed save left it.
    bool retryAsIs = false;
};

std::string text(const QString& s) { return s.isEmpty() ? "-" : s.toStdString(); }

const QString kNothingSaved = "Nothing was saved: the backup could not be made in ";

}  // namespace

TEST_F(MainWindowTest, FaultMatrix) {
    // The edits move the current mission back: the player saves all the same.
    dialogs.confirmOtherwise = true;
    const QString loaded = "Load succesful";
    std::unique_ptr<fixture::Unwritable> lock;
    const Fault faultsTable[] = {
        // Asked whether to write it again where it was (here: yes).
        {"file deleted", [](const fs::path& p, auto&) { fs::remove(p); }, "", "", "Save succesful",
         Bytes_::WrittenAgain, true},
        {"file renamed", [](const fs::path& p, auto&) { fs::rename(p, fs::path(p) += ".moved"); },
         "", "", "Save succesful", Bytes_::WrittenAgain, true},
        {"file truncated", [](const fs::path& p, auto&) { fs::resize_file(p, 1000); },
         "Not a pilot file!", "", "Save failed", Bytes_::Untouched},
        {"file grown", [](const fs::path& p, auto&) { fs::resize_file(p, PilotFileSize + 1); },
         "Not a pilot file!", "", "Save failed", Bytes_::Untouched},
        {"replaced by a folder",
         [](const fs::path& p, auto&) {
             fs::remove(p);
             fs::create_directory(p);
         },
         "", systemText(fixture::directoryText()), loaded, Bytes_::Untouched},
        {"made unwritable",
         [&lock](const fs::path& p, auto&) { lock = std::make_unique<fixture::Unwritable>(p); }, "",
         "*", loaded, Bytes_::Untouched},
        {"disk full at the first write",
         [](auto&, fixture::Faults& f) { f.failAtWrite = f.writes; }, "", "No space left on device",
         "Save failed", Bytes_::Untouched},
        {"write fails part-way", [](auto&, fixture::Faults& f) { f.failAtWrite = f.writes + 20; },
         "", "No space left on device", "Save failed", Bytes_::OnlyListed},
        {"write fails, then Save again",
         [](auto&, fixture::Faults& f) { f.failAtWrite = f.writes + 20; }, "",
         "No space left on device", "Save failed", Bytes_::OnlyListed, true},
        {"flush fails", [](auto&, fixture::Faults& f) { f.failFlush = true; }, "",
         "Input/output error", "Save failed", Bytes_::OnlyListed, true},
        {"replaced during the save",
         [](const fs::path& p, fixture::Faults& f) {
             // The old file is moved away (out of the folder the table looks at), as Windows
             // lets a program do to a file that is open, and a copy takes its place.
             f.beforeNextWrite = [p] {
                 const fs::path away = p.parent_path().parent_path() /
                                       (p.parent_path().filename().string() + "-moved.plt");
                 fs::rename(p, away);
                 fs::copy_file(away, p);
             };
         },
         "", "pilot.plt was replaced while saving; your changes are not in it", "Save failed",
         Bytes_::Untouched},
        {"written during the flush",
         [](const fs::path& p, fixture::Faults& f) {
             // Another program writes the file in place while the flush runs.
             f.beforeNextFlush = [p] {
                 Bytes game = fixture::readFile(p);
                 game[RankOffset] = 5;
                 fixture::writeFile(p, game);
             };
         },
         "", "pilot.plt was changed by another program while saving", "Save failed",
         Bytes_::OnlyListed},
        {"close fails", [](auto&, fixture::Faults& f) { f.failCloseAfterWriting = true; }, "",
         "Input/output error", "Save failed", Bytes_::OnlyListed},
        {"backup folder cannot be made",
         [this](const fs::path&, auto&) {
             fs::remove_all(backupDir());
             fixture::writeFile(backupDir(), {1});
         },
         "", kNothingSaved + "…: " + systemText(fixture::notADirectoryText()), "Save failed",
         Bytes_::Untouched},
        {"disk full during the backup",
         [this](auto&, auto&) { backupFaults.failAtWrite = backupFaults.writes; }, "",
         kNothingSaved + "…: No space left on device", "Save failed", Bytes_::Untouched},
        {"the game wrote the file",
         [](const fs::path& p, auto&) {
             Bytes game = fixture::readFile(p);
             game[RankOffset] = 5;
             fixture::writeFile(p, game);
         },
         "", "", loaded, Bytes_::Untouched},
    };

    std::printf("\n%-30s | %-18s | %-26s | %-14s | %s\n", "fault", "message", "error box", "status",
                "bytes changed");
    int run = 0;
    for (const Fault& f : faultsTable) {
        SCOPED_TRACE(f.name);
        const fs::path sub = dir.path() / std::to_string(run++);
        fs::create_directory(sub);
        Bytes pilot = fixture::noisePilot(static_cast<std::uint32_t>(run));
        fixture::setName(pilot, "Before");
        std::vector<std::uint8_t> statuses(MissionSlots, msNotCompleted);
        statuses[0] = statuses[1] = msCompleted;
        statuses[2] = msSkipped;
        fixture::setMissions(pilot, statuses);
        const fs::path path = sub / "pilot.plt";
        fixture::writeFile(path, pilot);
        load(path);
        ASSERT_EQ(window->statusText(), loaded);

        // The user edits everything, then the fault strikes, then the user saves.
        nameBox()->selectAll();
        type(nameBox(), "After");
        rankList()->setCurrentIndex(8);
        ratingList()->setCurrentIndex(24);
        medalList()->setCurrentIndex(6);
        missionList()->setCurrentIndex(30);
        f.inject(path, faults);
        Bytes atSave = fs::is_regular_file(path) ? fixture::readFile(path) : Bytes{};
        dialogs.messages.clear();
        dialogs.messageDetails.clear();
        dialogs.errors.clear();
        dialogs.errorDetails.clear();
        save();
        // The file watcher has its turn: the outcome of the save stays what the user sees.
        QTest::qWait(150);

        EXPECT_EQ(dialogs.messages, f.message.isEmpty() ? QStringList() : QStringList(f.message));
        if (f.error == "*") {
            ASSERT_EQ(dialogs.errors.size(), 1);
            EXPECT_TRUE(isUnwritableText(dialogs.errors[0])) << dialogs.errors[0].toStdString();
        } else if (f.error.contains("…")) {
            // The path between is the test's own.
            ASSERT_EQ(dialogs.errors.size(), 1);
            EXPECT_TRUE(dialogs.errors[0].startsWith(f.error.section("…", 0, 0)));
            EXPECT_TRUE(dialogs.errors[0].endsWith(f.error.section("…", 1)))
                << dialogs.errors[0].toStdString();
        } else {
            EXPECT_EQ(dialogs.errors, f.error.isEmpty() ? QStringList() : QStringList(f.error));
        }
        // Every box of a failed save says where the changes are and the way to keep them.
        const QString kept =
            "Your changes are still in the window, not in the file. File > Save "
            "As... writes them to another file.";
        for (const QString& detail : dialogs.errorDetails + dialogs.messageDetails) {
            EXPECT_TRUE(detail.endsWith("\n\n" + kept)) << detail.toStdString();
        }
        EXPECT_EQ(window->statusText(), f.status);
        EXPECT_TRUE(doc().PilotLoaded());
        EXPECT_FALSE(doc().PilotFile().isOpen());

        // Bytes: every file in the folder is as before, but for the listed bytes of the pilot.
        std::string changed = "none";
        for (const auto& entry : fs::directory_iterator(sub)) {
            if (!entry.is_regular_file()) continue;
            Bytes now = fixture::readFile(entry.path());
            const bool again = f.bytes == Bytes_::WrittenAgain;
            Bytes before = entry.path() == path && !again ? atSave : pilot;
            auto diff = fixture::differences(before, now);
            for (std::size_t at : diff) {
                EXPECT_TRUE(f.bytes != Bytes_::Untouched && entry.path() == path &&
                            fixture::writableOffsets().count(at))
                    << entry.path() << " byte " << at;
            }
            if (!diff.empty()) changed = std::to_string(diff.size()) + " listed bytes";
        }
        std::printf("%-30s | %-18s | %-26s | %-14s | %s\n", f.name,
                    text(dialogs.messages.join("")).c_str(), text(dialogs.errors.join("")).c_str(),
                    text(window->statusText()).c_str(), changed.c_str());

        // The program goes on: with the fault gone, the same edits save.
        lock.reset();
        faults = fixture::Faults{};
        backupFaults = fixture::Faults{};
        if (fs::is_regular_file(backupDir())) fs::remove(backupDir());
        if (!f.retryAsIs) {
            fs::remove_all(path);
            fixture::writeFile(path, pilot);
        }
        dialogs.questions.clear();
        save();
        // No question whether another program changed the file: the bytes were this program's.
        for (const QString& q : dialogs.questions)
            EXPECT_FALSE(q.contains("changed on disk")) << q.toStdString();
        EXPECT_EQ(window->statusText(), "Save succesful");
        EXPECT_FALSE(window->isWindowModified());
        EXPECT_EQ(fixture::readFile(path)[RankOffset], 8);
    }
    std::fflush(stdout);
}

// Each failure the player meets: the status text of the design as it stands, and beside it the
// file's name and the reason, which the next outcome clears.
TEST_F(MainWindowTest, EachFailureNamesTheFileAndTheReasonBesideTheStatus) {
    Bytes named = fixture::zeroPilot();
    fixture::setName(named, "Keyan");
    const fs::path good = dir.write("KEYAN.plt", named);
    std::unique_ptr<fixture::Unwritable> lock;
    struct Case {
        const char* name;
        std::function<fs::path()> make;
        bool save;  // the failure is the save's, after a load
        QString status;
        QString detail;
        // The informative text of the refusal shown (the file, the reason's next step), or none.
        QString box = {};
    };
    const QString findPilots =
        "\n\nFile > Find Pilots... lists the game's pilots on this computer; File > Load opens "
        "one of them.";
    auto shown = [this](const char* name) {
        return QString::fromStdString(fixture::utf8(dir.file(name)));
    };
    const Case cases[] = {
        {"missing", [&] { return dir.file("gone.plt"); }, false, "Load failed",
         "gone.plt: " + systemText(fixture::notFoundText()), shown("gone.plt") + findPilots},
        {"invalid name", [&] { return dir.file("K\xEF\xBF\xBDY.plt"); }, false, "Load failed",
         QString::fromUtf8("K\xEF\xBF\xBDY.plt: the name is not valid text"),
         shown("K\xEF\xBF\xBDY.plt") + findPilots},
        {"wrong size", [&] { return dir.write("small.plt", fixture::zeroPilot(1000)); }, false,
         "No pilot loaded", "small.plt: 1 000 bytes; a pilot file has 152 076 bytes",
         "small.plt is 1 000 bytes; a pilot file is 152 076 bytes." + findPilots},
        {"directory",
         [&] {
             fs::create_directories(dir.file("folder.plt"));
             return dir.file("folder.plt");
         },
         false, "Load failed", "folder.plt: " + systemText(fixture::directoryText()),
         shown("folder.plt") + findPilots},
        {"read-only",
         [&] {
             const fs::path p = dir.write("locked.plt", fixture::zeroPilot());
             lock = std::make_unique<fixture::Unwritable>(p);
             return p;
         },
         false, "Load failed", "*locked.plt: ", shown("locked.plt") + findPilots},
        // A save that cannot open the file again keeps the status text: nothing succeeded.
        {"made read-only after the load",
         [&] {
             lock = std::make_unique<fixture::Unwritable>(good);
             return good;
         },
         true, "Load succesful", "*KEYAN.plt was not saved: "},
        {"backup folder blocked",
         [&] {
             fixture::writeFile(dir.file("blocker"), {1});
             // A start of the program whose backups folder cannot be made.
             world.backups = backups::Store(fixture::utf8(dir.file("blocker") / "b"));
             openWindow();
             load(good);
             return good;
         },
         true, "Save failed", "blocker: " + systemText(fixture::notADirectoryText())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(good);
        ASSERT_EQ(window->statusText(), "Load succesful");
        const fs::path path = c.make();
        dialogs.messageDetails.clear();
        if (c.save) {
            rankList()->setCurrentIndex(3);
            save();
        } else {
            load(path);
        }
        QTest::qWait(50);
        EXPECT_EQ(window->statusText(), c.status);
        if (c.detail.startsWith('*')) {
            // The file's name, then the system's reason for refusing to write.
            const QString prefix = c.detail.mid(1);
            EXPECT_TRUE(window->statusDetail().startsWith(prefix));
            EXPECT_TRUE(isUnwritableText(window->statusDetail().mid(prefix.size())))
                << window->statusDetail().toStdString();
        } else {
            EXPECT_EQ(window->statusDetail(), c.detail);
        }
        EXPECT_EQ(window->findChild<QLabel*>("statusText")->accessibleDescription(),
                  window->statusDetail());
        if (!c.save) {
            EXPECT_EQ(dialogs.messageDetails, c.box.isEmpty() ? QStringList() : QStringList(c.box));
        }
        lock.reset();
        if (c.save) {
            window->setWindowModified(false);
            dialogs.nextUnsaved.push_back(Dialogs::Unsaved::Discard);
        }
    }
    // A detail too long for the bar ends in "...", with the whole of it in its tooltip.
    load(dir.write(std::string(60, 'K') + ".plt", fixture::zeroPilot(10)));
    auto* detail = window->findChild<QLabel*>("statusDetail");
    ASSERT_NE(detail, nullptr);
    detail->repaint();
    EXPECT_EQ(detail->toolTip(), window->statusDetail());
    EXPECT_EQ(detail->accessibleDescription(), window->statusDetail());
    // The next outcome clears it.
    load(good);
    EXPECT_EQ(window->statusDetail(), "");
}
