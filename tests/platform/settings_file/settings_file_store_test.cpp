// The store on a real file: at once on disk, read back, and never thrown off by what it finds.
#include "platform/settings_file/settings_file_store.h"
#include "tests/platform/settings_file/settings_test_files.h"

#include <gtest/gtest.h>

#include <functional>

namespace quorvel {
namespace {

// Runs SettingsFileStore on real files in a fresh temporary folder for each test. What was stored
// is checked in two ways: the raw bytes show the exact form on disk, and a second store on the
// same path shows that the values come back from the file and not from the first store's memory.
// The table of bad files puts something unusable at the path first, then asks for an empty read
// and a working write.
TEST(SettingsFileStoreTest, WritesAtOnceIntoTheSettingsGroupAndReadsBack) {
    test::SettingsTempFolder folder;
    test::StillClock clock;
    const std::string file = folder.In("Quorvel.conf");
    {
        SettingsFileStore store(file, "Settings", clock, {});
        EXPECT_EQ(store.Read("Prefix"), "");
        // The comma calls for quotes: unquoted, the text would read as a list and lose the blank
        // after the comma.
        store.Write("Prefix", "Заметка, с запятой");
        store.Write("Note", "line1\r\nline2");
        // On disk without waiting for the store to go away.
        EXPECT_EQ(test::ReadBytes(file),
                  "[Settings]\nPrefix=\"Заметка, с запятой\"\nNote=line1\\r\\nline2\n");
    }
    SettingsFileStore again(file, "Settings", clock, {});
    EXPECT_EQ(again.Read("Prefix"), "Заметка, с запятой");
    EXPECT_EQ(again.Read("Note"), "line1\r\nline2");
}

TEST(SettingsFileStoreTest, TheFolderIsMadeWhenMissing) {
    test::SettingsTempFolder folder;
    test::StillClock clock;
    // Two folder levels are missing here, so making only the last one would not be enough.
    const std::string file = folder.In("Quorvel") + "/deeper/Quorvel.conf";
    SettingsFileStore store(file, "Settings", clock, {});
    store.Write("Sounds", "1");
    EXPECT_EQ(test::ReadBytes(file), "[Settings]\nSounds=1\n");
}

struct BadFileCase {
    const char* label;
    // Puts the bad file, or a folder, at the given path before the store is made.
    std::function<void(const std::string&)> make;
};

class BadSettingsFileTest : public testing::TestWithParam<BadFileCase> {};

TEST_P(BadSettingsFileTest, ReadsEmptyAndNeverThrows) {
    test::SettingsTempFolder folder;
    test::StillClock clock;
    const std::string file = folder.In("Quorvel.conf");
    GetParam().make(file);
    SettingsFileStore store(file, "Settings", clock, {});
    EXPECT_EQ(store.Read("Transp"), "");
    store.Write("Transp", "128"); // must not crash, whatever the file is
    // A new store must find the value, so the write has to reach the disk even where a folder
    // stood at the path.
    EXPECT_EQ(SettingsFileStore(file, "Settings", clock, {}).Read("Transp"), "128");
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadSettingsFileTest,
    testing::Values(BadFileCase{"empty",
                                [](const std::string& f) {
                                    test::WriteBytes(f, "");
                                }},
                    BadFileCase{"garbage",
                                [](const std::string& f) {
                                    // The length is given because the bytes start with a NUL,
                                    // which would otherwise make the string empty.
                                    test::WriteBytes(
                                        f, std::string("\x00\xff\xfe[[[=\n\x01Transp", 15));
                                }},
                    BadFileCase{"directory",
                                [](const std::string& f) {
                                    std::filesystem::create_directory(test::PathOf(f));
                                }},
                    BadFileCase{"otherGroupOnly",
                                [](const std::string& f) {
                                    // The same key in another group must not answer for Settings.
                                    test::WriteBytes(f, "[Other]\nTransp=128\n");
                                }}),
    [](const auto& test_info) { return std::string(test_info.param.label); });

TEST(SettingsFileStoreTest, AHandEditedListValueReadsAsItsText) {
    test::SettingsTempFolder folder;
    test::StillClock clock;
    const std::string file = folder.In("Quorvel.conf");
    test::WriteBytes(file, "[Settings]\nPrefix=a,b\n");
    SettingsFileStore store(file, "Settings", clock, {});
    // The list parts are joined by bare commas, so "a,b" comes back unchanged.
    EXPECT_EQ(store.Read("Prefix"), "a,b");
}

// The texts the program writes, in the form the Qt program always wrote them: a user's file
// reads back the same whichever program wrote it.
TEST(SettingsFileStoreTest, TheFiveSettingsAreWrittenInTheFormTheyAlwaysHad) {
    test::SettingsTempFolder folder;
    test::StillClock clock;
    const std::string file = folder.In("Quorvel.conf");
    SettingsFileStore store(file, "Settings", clock, {});
    store.Write("PathSave", "C:\\Тексты\\");
    // A lone blank is stored in quotes, since blanks around a bare value are trimmed.
    store.Write("Prefix", " ");
    store.Write("Transp", "128");
    store.Write("Sounds", "2");
    // The "@" is not doubled, as it does not start the value; the ";" would begin a comment
    // without the quotes.
    store.Write("Note", "a=b; \"c\"\r\n@d\r\n");
    // Keys stand in the order they were first written, and Cyrillic stays as UTF-8 while each
    // backslash is doubled.
    EXPECT_EQ(test::ReadBytes(file),
              "[Settings]\nPathSave=C:\\\\Тексты\\\\\nPrefix=\" \"\n"
              "Transp=128\nSounds=2\nNote=\"a=b; \\\"c\\\"\\r\\n@d\\r\\n\"\n");
}

} // namespace
} // namespace quorvel
