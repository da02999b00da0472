// The file watcher reports what another program did to the pilot, and nothing else.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <vector>

#include "PilotWatcher.h"
#include "fake_dialogs.h"
#include "pilot_fixture.h"
#include "pilot_layout.h"

using fixture::Bytes;
namespace fs = std::filesystem;

namespace {

Bytes pilotWithRank(int rank) {
    Bytes pilot = fixture::zeroPilot();
    pilot[pilot_layout::RankOffset] = static_cast<std::uint8_t>(rank);
    return pilot;
}

}  // namespace

// Both where the system's watch takes the path and where no text names it (a folder named in
// bytes that are not UTF-8), which is looked at on a timer.
TEST(PilotWatcher, ReportsOnlyNews) {
    std::vector<fs::path> folderNames = {"Pilot"};
#ifndef _WIN32
    folderNames.emplace_back("\xE9quipe");
#endif
    for (const fs::path& folderName : folderNames) {
        SCOPED_TRACE(folderName.string());
        fixture::TempDir dir;
        const fs::path folder = dir.path() / folderName;
        fs::create_directory(folder);
        const fs::path path = folder / "KEYAN.plt";
        fixture::writeFile(path, pilotWithRank(1));
        Bytes ours = pilotWithRank(2);
        FakeDialogs dialogs;
        PilotWatcher watcher([&](const Bytes& content) { return content == ours; },
                             os_file::openForReading, dialogs);
        QSignalSpy reports(&watcher, &PilotWatcher::changed);
        watcher.watch(fixture::utf8(path), pilotWithRank(1));
        auto settle = [] { QTest::qWait(300); };
        // A report comes through the event loop, sooner or later on a slow system.
        auto awaitReport = [&] {
            for (int i = 0; i < 60 && reports.isEmpty(); ++i) QTest::qWait(50);
        };

        // The program's own write.
        fixture::writeFile(path, ours);
        settle();
        EXPECT_EQ(reports.count(), 0);

        // Another program's.
        fixture::writeFile(path, pilotWithRank(5));
        awaitReport();
        ASSERT_EQ(reports.count(), 1);
        EXPECT_EQ(reports.takeFirst().at(0).value<std::optional<Bytes>>(), pilotWithRank(5));

        // While paused nothing is said; the program's own write meanwhile is no news when the
        // last pause ends, and another program's is, though it made no event since.
        watcher.pause();
        watcher.pause();
        fixture::writeFile(path, ours);
        settle();
        watcher.resume();
        watcher.resume();
        settle();
        EXPECT_EQ(reports.count(), 0);
        watcher.pause();
        fixture::writeFile(path, pilotWithRank(6));
        settle();
        watcher.resume();
        ASSERT_EQ(reports.count(), 1);
        EXPECT_EQ(reports.takeFirst().at(0).value<std::optional<Bytes>>(), pilotWithRank(6));

        // Replaced by a rename, then deleted: still watched, and the file's going is news too.
        fixture::writeFile(folder / "new.tmp", pilotWithRank(7));
        fs::rename(folder / "new.tmp", path);
        awaitReport();
        ASSERT_EQ(reports.count(), 1);
        EXPECT_EQ(reports.takeFirst().at(0).value<std::optional<Bytes>>(), pilotWithRank(7));
        fs::remove(path);
        awaitReport();
        ASSERT_EQ(reports.count(), 1);
        EXPECT_FALSE(reports.takeFirst().at(0).value<std::optional<Bytes>>());

        watcher.stop();
        fixture::writeFile(path, pilotWithRank(8));
        settle();
        EXPECT_EQ(reports.count(), 0);
    }
}

// The game writes the pilot as it exits in pieces, the file in place: what is reported is the
// whole write, once, never the part of it made so far.
TEST(PilotWatcher, AFileWrittenInPiecesIsReportedOnceWhole) {
    fixture::TempDir dir;
    const Bytes before = pilotWithRank(1);
    const fs::path path = dir.write("KEYAN.plt", before);
    FakeDialogs dialogs;
    PilotWatcher watcher([&](const Bytes& content) { return content == before; },
                         os_file::openForReading, dialogs);
    QSignalSpy reports(&watcher, &PilotWatcher::changed);
    watcher.watch(fixture::utf8(path), before);

    Bytes after = pilotWithRank(5);
    after[pilot_layout::missionStatusOffset(1)] = pilot_layout::msCompleted;
    // The mission's status lies in the first piece, the rank in the second.
    const std::size_t split = 50000;
    ASSERT_LT(pilot_layout::missionStatusOffset(1), split);
    ASSERT_GT(std::size_t{pilot_layout::RankOffset}, split);
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.write(reinterpret_cast<const char*>(after.data()), split);
    file.flush();
    QTest::qWait(PilotWatcher::QuietFor / 4);
    file.write(reinterpret_cast<const char*>(after.data()) + split,
               static_cast<std::streamsize>(after.size() - split));
    file.close();
    for (int i = 0; i < 60 && reports.isEmpty(); ++i) QTest::qWait(50);
    QTest::qWait(300);
    ASSERT_EQ(reports.count(), 1);
    EXPECT_EQ(reports.takeFirst().at(0).value<std::optional<Bytes>>(), after);
}
