// The Windows program's default save folder: its own folder for an unpacked copy, the user's
// Documents folder (FOLDERID_Documents) otherwise.
#include "platform/user_folders.h"
#include "settings/default_save_folder.h"
#include "tests/platform/settings_file/settings_test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace quorvel {
namespace {

// Global because the tests pass Record as a plain function pointer, which cannot carry state; each
// test that uses it clears the list first.
std::vector<std::string> g_warnings;

void Record(const std::string& line) {
    g_warnings.push_back(line);
}

TEST(Win32DefaultSaveFolderTest, AnUnpackedCopyFilesIntoItsOwnFolder) {
    g_warnings.clear();
    test::SettingsTempFolder folder("quorvel-копия");
    // The folder comes back with a closing backslash, and its non-ASCII name must survive
    // unchanged.
    EXPECT_EQ(DefaultSaveFolderText(folder.path(), &Record), folder.path() + "\\");
    EXPECT_TRUE(g_warnings.empty());
}

TEST(Win32DefaultSaveFolderTest, ABuildTreeAndAnUnknownFolderFileIntoDocuments) {
    g_warnings.clear();
    test::SettingsTempFolder build;
    // The marker is an empty file, so its presence alone turns the folder into a build tree.
    test::WriteBytes(build.In(BuildTreeMarkerName), "");
    const std::string documents = DocumentsFolder();
    // Stops here on an empty path, since the expected text below would otherwise shrink to a bare
    // backslash.
    ASSERT_FALSE(documents.empty());
    EXPECT_EQ(DefaultSaveFolderText(build.path(), &Record), documents + "\\");
    // An empty program folder stands for an unknown one and gives the same result as the build
    // tree.
    EXPECT_EQ(DefaultSaveFolderText("", &Record), documents + "\\");
    EXPECT_TRUE(std::filesystem::is_directory(test::PathOf(documents)));
    EXPECT_TRUE(g_warnings.empty());
}

TEST(Win32DefaultSaveFolderTest, MakeFolderPathMakesEveryMissingFolder) {
    test::SettingsTempFolder root;
    // Three levels are missing below the root, one with a non-ASCII name, so a single call has to
    // create them all.
    const std::string deep = root.In("a") + "\\Папка\\c";
    EXPECT_TRUE(MakeFolderPath(deep));
    EXPECT_TRUE(std::filesystem::is_directory(test::PathOf(deep)));
    EXPECT_TRUE(MakeFolderPath(deep)) << "an existing folder is fine";
    test::WriteBytes(root.In("file"), "x");
    // A plain file already at the path makes the call fail, unlike an existing folder.
    EXPECT_FALSE(MakeFolderPath(root.In("file")));
}

} // namespace
} // namespace quorvel
