/*
 * Runs the settings store against real files in a temporary folder, checking what it reads back
 * and, in one test, the raw file as well. Values go in through Write and must be on disk while the
 * store is still alive, then be found by a second store opened on the same path. A parameterized
 * test puts something unusable or unrelated at the path first and expects an empty value rather
 * than an exception. The remaining tests cover a list typed in by hand and the default path, which
 * depends on an environment variable.
 */
#include "platform/qt/qsettings_store.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace quorvel {
namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

TEST(QSettingsStoreTest, WritesAtOnceIntoTheSettingsGroupAndReadsBack) {
    test::TempFolder folder;
    const std::string file = folder.path() + "/Quorvel.conf";
    {
        QSettingsStore store(Q(file), QStringLiteral("Settings"));
        // No file exists yet: a missing value reads as an empty string, not as an error.
        EXPECT_EQ(store.Read("Prefix"), "");
        store.Write("Prefix", "Заметка, с запятой");
        store.Write("Note", "line1\r\nline2");
        // On disk without waiting for the store to go away.
        const std::string onDisk = test::ReadFileBytes(file);
        // Only the group and key names are looked for, since the value may be quoted or escaped in
        // the file.
        EXPECT_NE(onDisk.find("[Settings]"), std::string::npos);
        EXPECT_NE(onDisk.find("Prefix="), std::string::npos);
    }
    QSettingsStore again(Q(file), QStringLiteral("Settings"));
    // The comma and the line break are the risky parts: unquoted, the first would split the value
    // into a list, and a raw line break would end the entry.
    EXPECT_EQ(again.Read("Prefix"), "Заметка, с запятой");
    EXPECT_EQ(again.Read("Note"), "line1\r\nline2");
}

// The function receives the path where the store will look and puts the case's file or folder
// there before the store is opened.
struct BadFileCase {
    const char* label;
    std::function<void(const std::string&)> make;
    friend void PrintTo(const BadFileCase& c, std::ostream* out) { *out << c.label; }
};

class BadSettingsFileTest : public testing::TestWithParam<BadFileCase> {};

TEST_P(BadSettingsFileTest, ReadsEmptyAndNeverThrows) {
    test::TempFolder folder;
    const std::string file = folder.path() + "/Quorvel.conf";
    GetParam().make(file);
    QSettingsStore store(Q(file), QStringLiteral("Settings"));
    // In the "otherGroupOnly" case the key does exist, with 128, but under [Other]; an empty
    // result shows that the lookup stays inside the store's own group.
    EXPECT_EQ(store.Read("Transp"), "");
    store.Write("Transp", "128"); // must not crash, whatever the file is
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadSettingsFileTest,
    testing::Values(BadFileCase{"empty",
                                [](const std::string& f) {
                                    test::WriteFileBytes(f, "");
                                }},
                    BadFileCase{"garbage",
                                [](const std::string& f) {
                                    // The count of 15 is needed because the first byte is NUL:
                                    // without it the string would be empty and the case would
                                    // repeat "empty".
                                    test::WriteFileBytes(
                                        f, std::string("\x00\xff\xfe[[[=\n\x01Transp", 15));
                                }},
                    BadFileCase{"directory",
                                [](const std::string& f) {
                                    ::mkdir(f.c_str(), 0700);
                                }},
                    BadFileCase{"otherGroupOnly",
                                [](const std::string& f) {
                                    test::WriteFileBytes(f, "[Other]\nTransp=128\n");
                                }}),
    [](const auto& test_info) { return std::string(test_info.param.label); });

// QSettings takes an unquoted a,b for a list of two strings, and plain toString() on such a list
// gives an empty text. The store has to return the text as it was typed.
TEST(QSettingsStoreTest, AHandEditedListValueReadsAsItsText) {
    test::TempFolder folder;
    const std::string file = folder.path() + "/Quorvel.conf";
    test::WriteFileBytes(file, "[Settings]\nPrefix=a,b\n");
    QSettingsStore store(Q(file), QStringLiteral("Settings"));
    EXPECT_EQ(store.Read("Prefix"), "a,b");
}

} // namespace
} // namespace quorvel

namespace quorvel {
namespace {

TEST(QSettingsStoreTest, ThePerUserFileIsQuorvelConfInTheConfigFolder) {
    test::TempFolder folder;
    // Set before the path is asked for, this moves the config folder into the temporary one, so
    // the expected path does not depend on the user's home.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.path()));
    EXPECT_EQ(QSettingsStore::DefaultFilePath(), Q(folder.path() + "/Quorvel/Quorvel.conf"));
    qunsetenv("XDG_CONFIG_HOME");
}

} // namespace
} // namespace quorvel
