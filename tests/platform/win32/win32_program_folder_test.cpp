/*
 * Checks what the program can learn about a folder: which one it runs from, whether the user may
 * write to it and owns it, and whether it looks like an installed copy. The access rows add a
 * suffix to a temporary folder's path and put the same expectation to both access functions. The
 * installation rows run against a small tree of folders and stub files that SetUp builds for each
 * row. The last test covers texts that name no full folder.
 */
#include "platform/program_folder.h"
#include "platform/win32/win32_program_folder.h"
#include "tests/platform/win32/win32_temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace quorvel {
namespace {

using test::FromUtf8;

TEST(Win32ProgramFolderTest, IsTheFolderOfTheRunningExecutable) {
    const std::string folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    // The platform-neutral function and the Windows one must give the same text, not just the same
    // folder.
    EXPECT_EQ(folder, Win32ProgramFolder());
    EXPECT_TRUE(std::filesystem::is_directory(FromUtf8(folder)));
}

struct AccessCase {
    const char* label;
    std::string suffix; // after the test's folder, which has no separator at its end
    bool makeFile;
    bool expected;
    friend void PrintTo(const AccessCase& c, std::ostream* out) { *out << c.label; }
};

class Win32FolderAccessTest : public testing::TestWithParam<AccessCase> {
protected:
    test::Win32TempFolder folder;
};

TEST_P(Win32FolderAccessTest, TellsTheUsersOwnWritableFolder) {
    // The suffix is joined as plain text, not with the path operator, so that a trailing "\" or
    // "/" reaches the functions exactly as the row has it.
    const std::string path = test::Win32TempFolder::Utf8(folder.path()) + GetParam().suffix;
    if (GetParam().makeFile) {
        // The temporary stream closes at the end of this statement, so no open handle disturbs the
        // checks that follow.
        std::ofstream(FromUtf8(path)) << "x";
    }
    EXPECT_EQ(FolderIsWritable(path), GetParam().expected) << path;
    EXPECT_EQ(FolderIsOwnedByUser(path), GetParam().expected) << path;
    // The writability probe leaves nothing behind.
    const auto entries = std::distance(std::filesystem::directory_iterator(folder.path()),
                                       std::filesystem::directory_iterator());
    // The one entry allowed is the file the row itself asked for.
    EXPECT_EQ(entries, GetParam().makeFile ? 1 : 0);
}

// The first three rows are the same folder written in three ways. The others name no existing
// folder: a missing path, a missing parent, a file and a device name must all give false, not an
// error.
INSTANTIATE_TEST_SUITE_P(Rows, Win32FolderAccessTest,
                         testing::Values(AccessCase{"OwnFolder", "", false, true},
                                         AccessCase{"OwnFolderWithSeparator", "\\", false, true},
                                         AccessCase{"OwnFolderWithSlash", "/", false, true},
                                         AccessCase{"Missing", "\\none", false, false},
                                         AccessCase{"MissingParent", "\\none\\deeper", false,
                                                    false},
                                         AccessCase{"AFile", "\\file.txt", true, false},
                                         AccessCase{"DeviceName", "\\NUL", false, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

struct InstalledCase {
    const char* label;
    std::string folder; // under the test's folder
    bool expected;
    friend void PrintTo(const InstalledCase& c, std::ostream* out) { *out << c.label; }
};

class Win32InstalledFolderTest : public testing::TestWithParam<InstalledCase> {
protected:
    // GoogleTest calls this before each row with a new fixture, so every row sees the whole layout
    // and no row depends on another.
    void SetUp() override {
        // tree: an installed one; bare: a bin folder without the desktop entry; odd: the entry's
        // name is a folder.
        std::filesystem::create_directories(folder.path() / L"tree" / L"bin");
        // The folders come first, since opening an ofstream creates a file but not the folders
        // above it.
        std::filesystem::create_directories(folder.path() / L"tree" / L"share" / L"applications");
        std::ofstream(folder.path() / L"tree" / L"share" / L"applications" /
                      L"org.example.Quorvel.desktop")
            << "[Desktop Entry]\n";
        std::filesystem::create_directories(folder.path() / L"bare" / L"bin");
        std::filesystem::create_directories(folder.path() / L"odd" / L"bin");
        std::filesystem::create_directories(folder.path() / L"odd" / L"share" / L"applications" /
                                            L"org.example.Quorvel.desktop");
        // setup: what the Windows installer leaves; portable: the program alone; hollow: the
        // uninstaller's name is a folder.
        std::filesystem::create_directories(folder.path() / L"setup");
        // These stubs are no real programs; the setup row expects true all the same, so the names
        // being there as files is enough.
        std::ofstream(folder.path() / L"setup" / L"quorvel.exe") << "MZ";
        std::ofstream(folder.path() / L"setup" / L"uninstall.exe") << "MZ";
        std::filesystem::create_directories(folder.path() / L"portable");
        std::ofstream(folder.path() / L"portable" / L"quorvel.exe") << "MZ";
        std::filesystem::create_directories(folder.path() / L"hollow" / L"uninstall.exe");
    }

    test::Win32TempFolder folder;
};

TEST_P(Win32InstalledFolderTest, IsTheBinFolderBesideTheDesktopEntryOrTheInstallersFolder) {
    const std::string path = folder.In(GetParam().folder);
    EXPECT_EQ(IsInstalledProgramFolder(path), GetParam().expected) << path;
}

// The "tree" rows accept the bin folder in any case and with extra separators, but not its parent,
// its sibling or "xbin", which merely ends in the same letters. The "setup" and "portable" rows
// differ by uninstall.exe: quorvel.exe alone does not make a folder an installed one. "odd" and
// "hollow" show that a folder bearing the marker's name does not count as the marker file.
INSTANTIATE_TEST_SUITE_P(Rows, Win32InstalledFolderTest,
                         testing::Values(InstalledCase{"Installed", "tree\\bin", true},
                                         InstalledCase{"TrailingSeparators", "tree\\bin\\\\", true},
                                         InstalledCase{"ForwardSlashes", "tree/bin/", true},
                                         InstalledCase{"OtherCase", "tree\\BIN", true},
                                         InstalledCase{"ThePrefix", "tree", false},
                                         InstalledCase{"NotBin", "tree\\share", false},
                                         InstalledCase{"BinnedName", "tree\\xbin", false},
                                         InstalledCase{"NoDesktopEntry", "bare\\bin", false},
                                         InstalledCase{"EntryIsAFolder", "odd\\bin", false},
                                         InstalledCase{"Missing", "none\\bin", false},
                                         InstalledCase{"InstallersFolder", "setup", true},
                                         InstalledCase{"InstallersFolderSlash", "setup/", true},
                                         InstalledCase{"PortableCopy", "portable", false},
                                         InstalledCase{"UninstallerIsAFolder", "hollow", false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

// An empty text must not become the current folder.
TEST(Win32FolderTextTest, AnEmptyOrBareNameIsNoProgramFolder) {
    EXPECT_FALSE(FolderIsWritable(""));
    EXPECT_FALSE(FolderIsOwnedByUser(""));
    EXPECT_FALSE(IsInstalledProgramFolder(""));
    // A bare "bin" has the right name but no parent in its text, so there is nothing to look
    // beside without falling back on the current folder.
    EXPECT_FALSE(IsInstalledProgramFolder("bin"));
}

} // namespace
} // namespace quorvel
