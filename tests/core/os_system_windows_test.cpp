// The registry and the environment as the finder reads them on Windows (and under Wine).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "os_system.h"

TEST(OsSystemWindows, ReadsStringValuesAndSubkeysAndNothingForWhatIsNotThere) {
    const std::string version =
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    EXPECT_FALSE(os_system::registryString(version, "ProductName").value_or("").empty());
    EXPECT_EQ(os_system::registryString(version, "VandrelNoSuchValue"), std::nullopt);
    EXPECT_EQ(os_system::registryString("HKEY_CURRENT_USER\\Software\\VandrelNoSuchKey", "x"),
              std::nullopt);
    EXPECT_TRUE(
        os_system::registrySubkeys("HKEY_CURRENT_USER\\Software\\VandrelNoSuchKey").empty());
    const std::vector<std::string> software =
        os_system::registrySubkeys("HKEY_LOCAL_MACHINE\\SOFTWARE");
    EXPECT_NE(std::find(software.begin(), software.end(), "Microsoft"), software.end());
    EXPECT_THROW(os_system::registryString("HKEY_USERS\\.DEFAULT", "x"), os_system::RegistryError);
}

TEST(OsSystemWindows, ExpandsVariablesAndGivesTextInUtf8) {
    // A value of the kind that holds %VARIABLES%, as the user's TEMP is.
    const std::wstring value = L"%SystemRoot%\\Vandrel \u00e9t\u00e9";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\VandrelTest", 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, L"Folder", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    const DWORD number = 7;
    RegSetValueExW(key, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                   sizeof number);
    RegCloseKey(key);
    const std::optional<std::string> folder =
        os_system::registryString("HKEY_CURRENT_USER\\Software\\VandrelTest", "Folder");
    const std::optional<std::string> notText =
        os_system::registryString("HKEY_CURRENT_USER\\Software\\VandrelTest", "Number");
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VandrelTest");
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\VandrelTest");

    const std::string root = os_system::environment("SystemRoot");
    ASSERT_FALSE(root.empty());
    EXPECT_EQ(folder, root + "\\Vandrel \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(notText, std::nullopt);
    _wputenv(L"VANDREL_TEST=\u00e9t\u00e9");
    EXPECT_EQ(os_system::environment("VANDREL_TEST"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(os_system::environment("VANDREL_NO_SUCH_VARIABLE"), "");
}
