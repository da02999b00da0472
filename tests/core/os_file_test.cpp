#include "os_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "pilot_fixture.h"
#include "system_texts.h"

using fixture::Bytes;
using os_file::FileError;

namespace {

std::string openError(const std::filesystem::path& path) {
    try {
        os_file::openExisting(fixture::utf8(path));
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), fixture::utf8(path));
        return e.what();
    }
    return "opened";
}

}  // namespace

TEST(OsFile, ReadsAndWritesSingleBytesAtOffsets) {
    fixture::TempDir dir;
    auto path = dir.write("a.plt", {10, 11, 12, 13, 14});
    auto file = os_file::openExisting(fixture::utf8(path));
    EXPECT_EQ(file->size(), 5u);
    file->seek(3);
    EXPECT_EQ(file->readByte(), 13);
    EXPECT_EQ(file->readByte(), 14);  // reads go on from where the last one ended
    file->seek(1);
    file->writeByte(0xAA);
    file->writeByte(0xBB);
    file->flush();
    file->close();
    EXPECT_EQ(fixture::readFile(path), (Bytes{10, 0xAA, 0xBB, 13, 14}));
}

TEST(OsFile, OpensPathsWithCharactersBeyondAscii) {
    fixture::TempDir dir;
    auto path = dir.path() / std::filesystem::path(u8"Piloten Ñandú 飛行士.plt");
    fixture::writeFile(path, {1, 2, 3});
    auto file = os_file::openExisting(fixture::utf8(path));
    file->seek(2);
    EXPECT_EQ(file->readByte(), 3);
}

TEST(OsFile, FailuresCarryTheSystemsReason) {
    fixture::TempDir dir;
    EXPECT_EQ(openError(dir.file("missing.plt")), fixture::notFoundText());
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.plt")));  // never creates a file
    EXPECT_EQ(openError(dir.path()), fixture::directoryText());

    auto locked = dir.write("locked.plt", Bytes(4, 0));
    fixture::Unwritable unwritable(locked);
    const std::string reason = openError(locked);
    const auto texts = fixture::unwritableTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), reason), texts.end()) << reason;
}

TEST(OsFile, ReadingPastTheEndFails) {
    fixture::TempDir dir;
    auto file = os_file::openExisting(fixture::utf8(dir.write("short", {1})));
    file->seek(1);
    EXPECT_THROW(file->readByte(), FileError);
}

TEST(OsFile, AClosedFileRefusesEveryOperation) {
    fixture::TempDir dir;
    auto file = os_file::openExisting(fixture::utf8(dir.write("f", {1, 2})));
    file->close();
    EXPECT_THROW(file->size(), FileError);
    EXPECT_THROW(file->seek(0), FileError);
    EXPECT_THROW(file->readByte(), FileError);
    EXPECT_THROW(file->writeByte(0), FileError);
    EXPECT_THROW(file->close(), FileError);
}

// A listed file opened with its size and time last written from the same look; a FIFO put in its
// place is refused at once, never waited on.
TEST(OsFile, AListedFileOpensWithItsSizeTimeAndIdentityAndNothingElseOpens) {
    fixture::TempDir dir;
    const std::filesystem::path path = dir.file("KEYAN.plt");
    fixture::writeFile(path, Bytes(1000, 7));
    const auto written = std::chrono::system_clock::now() - std::chrono::hours(30);
    std::filesystem::last_write_time(path,
                                     std::filesystem::file_time_type::clock::from_sys(written));
    os_file::Opened opened = os_file::openListedForReading(fixture::utf8(path));
    EXPECT_EQ(opened.stamp.size, 1000u);
    EXPECT_LT(std::chrono::abs(opened.stamp.lastWritten - written), std::chrono::seconds(1));
    EXPECT_EQ(opened.stamp.identity, os_file::identityOf(fixture::utf8(path)));
    EXPECT_EQ(opened.stamp, os_file::stampOf(fixture::utf8(path)));
    std::uint8_t first = 0;
    EXPECT_EQ(opened.file->read(&first, 1), 1u);
    EXPECT_EQ(first, 7);
    EXPECT_THROW(os_file::openListedForReading(fixture::utf8(dir.file("gone.plt"))), FileError);
#ifndef _WIN32
    ASSERT_EQ(::mkfifo(dir.file("pipe.plt").c_str(), 0644), 0);
    EXPECT_THROW(os_file::openListedForReading(fixture::utf8(dir.file("pipe.plt"))),
                 os_file::NotRegularFile);
#endif
}

// A pilot rewritten in place with its time last written set back, as a copy tool that keeps times
// leaves it, or replaced by a rename with the times kept: the stamp differs all the same.
TEST(OsFile, AStampSeesARewriteWhoseTimeWasSetBack) {
    fixture::TempDir dir;
    const std::filesystem::path path = dir.write("KEYAN.plt", Bytes(1000, 1));
    const std::string file = fixture::utf8(path);
    // A whole second, which every file system keeps as it is given.
    const std::filesystem::file_time_type written = std::chrono::floor<std::chrono::seconds>(
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(30));
    std::filesystem::last_write_time(path, written);
    const os_file::Stamp before = os_file::stampOf(file);
    EXPECT_EQ(os_file::stampOf(file), before);
    EXPECT_THROW(os_file::stampOf(fixture::utf8(dir.file("gone.plt"))), FileError);

    // The change time moves on with the system's clock, which ticks in steps of a few ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        auto rewrite = os_file::openExisting(file);
        rewrite->seek(0);
        rewrite->writeByte(2);
        rewrite->close();
    }
    std::filesystem::last_write_time(path, written);
    const os_file::Stamp rewritten = os_file::stampOf(file);
    EXPECT_EQ(rewritten.size, before.size);
    EXPECT_EQ(rewritten.lastWritten, before.lastWritten);
    EXPECT_NE(rewritten, before);

    const std::filesystem::path copy = dir.write("copy.plt", Bytes(1000, 3));
    std::filesystem::last_write_time(copy, written);
    std::filesystem::rename(copy, path);
    const os_file::Stamp replaced = os_file::stampOf(file);
    EXPECT_EQ(replaced.lastWritten, before.lastWritten);
    EXPECT_NE(replaced.identity, before.identity);
    EXPECT_NE(replaced, rewritten);
}

TEST(OsFile, OtherProgramsMayReadAndWriteMeanwhile) {
    fixture::TempDir dir;
    auto path = fixture::utf8(dir.write("shared.plt", {0, 0, 0}));
    auto ours = os_file::openExisting(path);
    auto theirs = os_file::openExisting(path);
    theirs->seek(0);
    theirs->writeByte(7);
    ours->seek(0);
    EXPECT_EQ(ours->readByte(), 7);
    ours->writeByte(8);
    theirs->seek(1);
    EXPECT_EQ(theirs->readByte(), 8);
}

// The file the system opens for a path: what the backups are keyed by and what is written.
TEST(OsFile, APathResolvesToTheFileTheSystemOpens) {
    namespace fs = std::filesystem;
    fixture::TempDir dir;
    const std::string root = os_file::resolvedPath(fixture::utf8(dir.path()));
    fs::create_directories(dir.file("A") / "dir");
    fs::create_directories(dir.file("B"));
    dir.write("A/KEYAN.plt", {1});
    struct Case {
        const char* what;
        std::string path, resolved;
    };
    std::vector<Case> cases{
        {"a file", root + "/A/KEYAN.plt", root + "/A/KEYAN.plt"},
        {"dots", root + "/B/../A/./KEYAN.plt", root + "/A/KEYAN.plt"},
        {"a file not made yet", root + "/B/NEW.plt", root + "/B/NEW.plt"},
        {"a folder that is not there", root + "/C/NEW.plt", root + "/C/NEW.plt"},
    };
#ifndef _WIN32
    fs::create_directory_symlink(dir.file("A") / "dir", dir.file("B") / "lnk");
    fs::create_symlink(dir.file("A") / "KEYAN.plt", dir.file("B") / "KEYAN-link.plt");
    fs::create_symlink("../A/MISSING.plt", dir.file("B") / "dangling.plt");
    fs::create_symlink("dangling.plt", dir.file("B") / "chain.plt");
    cases.insert(cases.end(),
                 {
                     {"a link before ..", root + "/B/lnk/../KEYAN.plt", root + "/A/KEYAN.plt"},
                     {"a link to a file", root + "/B/KEYAN-link.plt", root + "/A/KEYAN.plt"},
                     {"a link to no file", root + "/B/dangling.plt", root + "/A/MISSING.plt"},
                     {"links to a link to no file", root + "/B/chain.plt", root + "/A/MISSING.plt"},
                 });
#endif
    for (const Case& c : cases) {
        // Compared as paths: Windows writes its separators as backslashes.
        EXPECT_EQ(os_file::fsPath(os_file::resolvedPath(c.path)).lexically_normal(),
                  os_file::fsPath(c.resolved).lexically_normal())
            << c.what;
    }
}

TEST(OsFile, ARenameNeverReplacesAFileAndWorksWhileTheFileIsOpen) {
    fixture::TempDir dir;
    const auto from = dir.write(".new", {1}), taken = dir.write("taken.plt", {2});
    auto open = os_file::openExisting(fixture::utf8(from));
    const os_file::Identity identity = open->identity();
    EXPECT_FALSE(os_file::renameNoReplace(fixture::utf8(from), fixture::utf8(taken)));
    EXPECT_EQ(fixture::readFile(taken), Bytes{2});
    EXPECT_EQ(fixture::readFile(from), Bytes{1});
    EXPECT_TRUE(os_file::renameNoReplace(fixture::utf8(from), fixture::utf8(dir.file("free.plt"))));
    EXPECT_FALSE(std::filesystem::exists(from));
    EXPECT_EQ(os_file::identityOf(fixture::utf8(dir.file("free.plt"))), identity);
    open->close();
}
