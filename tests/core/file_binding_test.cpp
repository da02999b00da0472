#include "file_binding.h"

#include <gtest/gtest.h>

#include "faulty_file.h"
#include "pilot_fixture.h"

TEST(FileBinding, ReopenClosesTheOpenFileFirst) {
    fixture::TempDir dir;
    fixture::Faults faults;
    faults.failClose = true;
    FileBinding binding(fixture::faultyOpener(faults));
    binding.assign(fixture::utf8(dir.write("p.plt", {1})));
    binding.reopen();
    // The close of the old handle is reported, and the handle is gone all the same.
    EXPECT_THROW(binding.reopen(), os_file::FileError);
    EXPECT_FALSE(binding.isOpen());
    faults.failClose = false;
    binding.reopen();
    EXPECT_EQ(faults.opens, 2);
    EXPECT_EQ(binding.file().size(), 1u);
}

TEST(FileBinding, CloseWhenNotOpenDoesNothing) {
    FileBinding binding;
    binding.close();
    EXPECT_FALSE(binding.isOpen());
    EXPECT_THROW(binding.file(), os_file::FileError);
}

TEST(FileBinding, AFailedOpenLeavesNoFileOpen) {
    fixture::TempDir dir;
    FileBinding binding;
    binding.assign(fixture::utf8(dir.write("p.plt", {1})));
    binding.reopen();
    binding.assign(fixture::utf8(dir.file("gone.plt")));
    EXPECT_THROW(binding.reopen(), os_file::FileError);
    EXPECT_FALSE(binding.isOpen());
}
