// The Windows program's store where Windows differs: %APPDATA%, names outside the ANSI code
// page, read-only files, and a file another program holds open.
#include "platform/settings_file/settings_file_store.h"
#include "platform/win32/utf16.h"
#include "platform/win32/win32_handle.h"
#include "platform/win32/win32_known_folder.h"
#include "platform/win32/win32_settings_store.h"
#include "tests/platform/settings_file/settings_test_files.h"
#include "tests/platform/win32/win32_child_process.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Outside every ANSI code page: an ANSI call would make "?" of it.
const std::string WideName = "Настройки-日本語-🙂";

TEST(Win32SettingsStoreTest, TheFileIsQuorvelConfInTheRoamingApplicationData) {
    const std::string appData = KnownFolderUtf8(FOLDERID_RoamingAppData);
    ASSERT_FALSE(appData.empty());
    EXPECT_EQ(Win32SettingsFilePath(), appData + "\\Quorvel\\Quorvel.conf");
}

TEST(Win32SettingsStoreTest, OpenedOnAPathOutsideTheAnsiCodePageItStoresAndReadsBack) {
    test::SettingsTempFolder folder(WideName);
    const std::string file = folder.In("Quorvel") + "\\Quorvel.conf";
    test::Warnings warnings;
    {
        const std::unique_ptr<SettingsStore> store = OpenWin32SettingsStore(file, warnings.Sink());
        store->Write("PathSave", "C:\\" + WideName + "\\");
        store->Write("Note", "строка\r\n" + WideName);
    }
    EXPECT_EQ(test::ReadBytes(file), "[Settings]\nPathSave=C:\\\\" + WideName +
                                         "\\\\\nNote=строка\\r\\n" + WideName + "\n");
    const std::unique_ptr<SettingsStore> again = OpenWin32SettingsStore(file, warnings.Sink());
    EXPECT_EQ(again->Read("PathSave"), "C:\\" + WideName + "\\");
    EXPECT_TRUE(warnings.lines.empty());
}

bool MakeReadOnly(const std::string& path) {
    return ::SetFileAttributesW(test::PathOf(path).c_str(), FILE_ATTRIBUTE_READONLY) != 0;
}

TEST(Win32SettingsStoreTest, ADamagedReadOnlyFileIsSetAsideAndTheKeptLinesStored) {
    test::SettingsTempFolder folder(WideName);
    test::StillClock clock;
    test::Warnings warnings;
    const std::string file = folder.In("Quorvel.conf");
    test::WriteBytes(file, "[Settings]\nPrefix=Good-\nbadline\n");
    ASSERT_TRUE(MakeReadOnly(file));
    SettingsFileStore store(file, "Settings", clock, warnings.Sink());
    EXPECT_EQ(store.Read("Prefix"), "Good-");
    store.Write("Sounds", "1");
    const std::vector<std::string> aside =
        test::NamesStartingWith(folder.path(), "Quorvel.conf.damaged-");
    ASSERT_EQ(aside.size(), 1U);
    EXPECT_EQ(test::ReadBytes(aside[0]), "[Settings]\nPrefix=Good-\nbadline\n");
    EXPECT_EQ(test::ReadBytes(file), "[Settings]\nPrefix=Good-\nSounds=1\n");
    EXPECT_TRUE(warnings.Any("moved it to"));
}

struct HoldCase {
    const char* label;
    const wchar_t* share; // the holder's sharing: "none", or "read-write" (no delete sharing)
};

class Win32HeldFileTest : public testing::TestWithParam<HoldCase> {
protected:
    static std::wstring EventName(const char* role) {
        return L"quorvel-settings-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
               WideFromUtf8(role);
    }
    Win32Handle opened_{::CreateEventW(nullptr, TRUE, FALSE, EventName("opened").c_str())};
    Win32Handle release_{::CreateEventW(nullptr, TRUE, FALSE, EventName("release").c_str())};
};

// Another program holds the file open. Windows refuses to move a file over one held without
// delete sharing, and reading one held without any sharing: the save of the setting fails in
// the log and the old file stays whole; once the file is free, the next write stores the
// setting that failed too. (Wine 8 lets a file held without delete sharing be replaced: that
// case then stores at once, which loses nothing either.)
TEST_P(Win32HeldFileTest, AWriteWhileAnotherProgramHoldsTheFileLosesNothing) {
    test::SettingsTempFolder folder(WideName);
    test::StillClock clock;
    test::Warnings warnings;
    const std::string file = folder.In("Quorvel.conf");
    const std::string before = "[Settings]\nPrefix=Mine-\nNote=keep me\n";
    test::WriteBytes(file, before);
    SettingsFileStore store(file, "Settings", clock, warnings.Sink());

    test::Win32ChildProcess child = test::StartChildProcess(
        fs::path(HOLD_FILE_OPEN_PROGRAM), L"hold_file_open \"" + test::PathOf(file).wstring() +
                                              L"\" " + GetParam().share + L" " +
                                              EventName("opened") + L" " + EventName("release"));
    ASSERT_TRUE(child.process.Valid()) << "error " << child.error;
    const HANDLE waits[] = {opened_.get(), child.process.get()};
    ASSERT_EQ(::WaitForMultipleObjects(2, waits, FALSE, 60000), WAIT_OBJECT_0)
        << "the holder did not open the file";

    store.Write("Prefix", "Changed-");
    const bool failed = !warnings.lines.empty();
    if (failed) {
        ASSERT_EQ(warnings.lines.size(), 1U);
        EXPECT_TRUE(warnings.Any("Cannot read the settings file") ||
                    warnings.Any("Cannot store the settings in"))
            << warnings.lines[0];
    }
    EXPECT_TRUE(test::NamesStartingWith(folder.path(), "Quorvel.conf.saving-").empty());
    EXPECT_EQ(store.Read("Prefix"), "Changed-") << "the run goes on with what was typed";

    ::SetEvent(release_.get());
    ASSERT_EQ(::WaitForSingleObject(child.process.get(), 60000), WAIT_OBJECT_0);
    if (failed) {
        EXPECT_EQ(test::ReadBytes(file), before) << "the old file stays whole";
    }
    store.Write("Sounds", "1");
    EXPECT_EQ(test::ReadBytes(file), "[Settings]\nPrefix=Changed-\nNote=keep me\nSounds=1\n");
    EXPECT_EQ(warnings.Any("works again"), failed);
    if (std::wstring(GetParam().share) == L"none") {
        EXPECT_TRUE(failed) << "a file no one else may read was written through";
    }
}

INSTANTIATE_TEST_SUITE_P(Holders, Win32HeldFileTest,
                         testing::Values(HoldCase{"NoSharing", L"none"},
                                         HoldCase{"NoDeleteSharing", L"read-write"}),
                         [](const auto& test) { return std::string(test.param.label); });

} // namespace
} // namespace quorvel
