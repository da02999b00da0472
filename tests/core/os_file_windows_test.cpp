// What only Windows does: another program can hold a file without sharing it, and names are
// compared without case.
#include <gtest/gtest.h>
#include <windows.h>

#include "backups.h"
#include "os_file.h"
#include "pilot_fixture.h"
#include "system_texts.h"

TEST(OsFileWindows, AFileHeldWithoutSharingFailsWithTheSystemsReason) {
    fixture::TempDir dir;
    auto path = dir.write("held.plt", {1, 2, 3});
    HANDLE held = CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    try {
        os_file::openExisting(fixture::utf8(path));
        ADD_FAILURE() << "opened a file held without sharing";
    } catch (const os_file::FileError& e) {
        EXPECT_EQ(std::string(e.what()), fixture::systemText(ERROR_SHARING_VIOLATION));
    }
    CloseHandle(held);
    EXPECT_NO_THROW(os_file::openExisting(fixture::utf8(path)));
}

TEST(OsFileWindows, ItsOwnHandleLetsOthersReadAndWrite) {
    fixture::TempDir dir;
    auto path = dir.write("open.plt", {0, 0});
    auto ours = os_file::openExisting(fixture::utf8(path));
    HANDLE theirs = CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(theirs, INVALID_HANDLE_VALUE) << GetLastError();
    unsigned char byte = 9;
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(theirs, &byte, 1, &written, nullptr));
    CloseHandle(theirs);
    ours->seek(0);
    EXPECT_EQ(ours->readByte(), 9);
}

// Names are compared without case: another spelling of a pilot's path is the same pilot, with one
// folder of backups and one lock, from the name the system gives the file it opens.
TEST(OsFileWindows, APathInAnotherCaseIsTheSamePilot) {
    fixture::TempDir dir;
    std::filesystem::create_directories(dir.file("Game Folder"));
    dir.write("Game Folder/Keyan.Plt", fixture::noisePilot(1));
    const std::string lower = fixture::utf8(dir.file("game folder") / "keyan.plt");
    const std::string upper = fixture::utf8(dir.file("GAME FOLDER") / "KEYAN.PLT");
    EXPECT_EQ(os_file::resolvedPath(lower), os_file::resolvedPath(upper));
    EXPECT_EQ(os_file::resolvedPath(lower),
              fixture::utf8(dir.path() / "Game Folder" / "Keyan.Plt"));

    backups::Store store(fixture::utf8(dir.file("backups")));
    EXPECT_EQ(store.pilotFolder(lower), store.pilotFolder(upper));
    const std::string a = store.make(lower, fixture::noisePilot(2));
    const std::string b = store.make(upper, fixture::noisePilot(3));
    EXPECT_EQ(std::filesystem::path(a).parent_path(), std::filesystem::path(b).parent_path());
    EXPECT_EQ(std::filesystem::path(b).filename().string().rfind("Keyan-", 0), 0u);
    EXPECT_EQ(store.list(lower).size(), 2u);
    EXPECT_EQ(store.list(upper).front().path, b);

    // The writers' lock is the file's: a writer through one spelling holds off the other.
    auto holder = os_file::openExisting(lower);
    holder->lock(os_file::LockWait);
    auto other = os_file::openExisting(upper);
    EXPECT_THROW(other->lock(std::chrono::milliseconds(50)), os_file::Locked);
}
