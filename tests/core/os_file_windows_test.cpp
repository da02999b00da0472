// What only Windows does: another program can hold a file without sharing it.
#include <gtest/gtest.h>
#include <windows.h>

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
