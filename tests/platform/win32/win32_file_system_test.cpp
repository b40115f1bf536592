/*
 * Runs Win32FileSystem against real temporary folders and checks both the reported status and what
 * is left on the disk. The fixture gives each test a folder to work in and keeps the append
 * journal in another one. Successful appends and moves are confirmed by reading the bytes back,
 * failures by their SaveFailure value. Several tests first build the obstacle themselves, such as
 * a folder in the file's place or a handle that shares nothing, and then expect the call to fail.
 */
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_handle.h"
#include "tests/platform/win32/win32_temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace quorvel {
namespace {

using test::FromUtf8;
using test::ReadBytes;

class Win32FileSystemTest : public testing::Test {
protected:
    FileStatus Append(const std::string& path, std::string_view text) {
        const std::array<std::string_view, 1> pieces{text};
        return files.AppendDurably(path, pieces);
    }

    test::Win32TempFolder folder;
    // Apart from the folder, whose emptiness some tests look at.
    test::Win32TempFolder journalFolder;
    // Declared after journalFolder because its initialiser reads that folder's path. Members are
    // destroyed in reverse order, so this object is gone before the folder that holds its journal.
    Win32FileSystem files{(journalFolder.path() / L"append.journal").wstring()};
};

TEST_F(Win32FileSystemTest, AppendsThePiecesInOrderAndKeepsWhatWasThere) {
    const std::string path = folder.In("a.txt");
    const std::array<std::string_view, 2> pieces{"abc", "\r\n"};
    ASSERT_TRUE(files.AppendDurably(path, pieces).Ok());
    ASSERT_TRUE(files.AppendDurably(path, pieces).Ok());
    EXPECT_EQ(ReadBytes(FromUtf8(path)), "abc\r\nabc\r\n");
}

TEST_F(Win32FileSystemTest, AppendsToAFileWithACyrillicName) {
    const std::string path =
        folder.In("\xD0\xB7\xD0\xB0\xD0\xBC\xD0\xB5\xD1\x82\xD0\xBA\xD0\xB0.txt");
    ASSERT_TRUE(Append(path, "x").Ok());
    EXPECT_EQ(ReadBytes(folder.path() / L"\u0437\u0430\u043c\u0435\u0442\u043a\u0430.txt"), "x");
}

// Far beyond MAX_PATH (260): the long-path prefix carries the calls there.
TEST_F(Win32FileSystemTest, ReachesPathsBeyondMaxPath) {
    // Each pass adds 61 characters, so six passes add 366 and the file name 10 more, well over the
    // 300 asserted below. The folders are made one level at a time, since MakeFolder fails when
    // the parent is missing.
    std::string path = folder.withSeparator();
    const std::string part(60, 'd');
    for (int depth = 0; depth < 6; ++depth) {
        path += part;
        ASSERT_TRUE(files.MakeFolder(path).Ok()) << path.size();
        path += "\\";
    }
    path += "record.txt";
    ASSERT_GT(path.size(), 300U);
    ASSERT_TRUE(Append(path, "long").Ok());
    std::string moved = path;
    moved.replace(moved.size() - 10, 10, "moved.txt");
    ASSERT_TRUE(files.MoveNoReplace(path, moved).Ok());
    // The test's own read needs the prefix as well, or MAX_PATH could stop it.
    EXPECT_EQ(ReadBytes(std::filesystem::path(L"\\\\?\\" + FromUtf8(moved).wstring())), "long");
}

struct FailureCase {
    const char* label;
    std::string relative; // under the temporary folder
    SaveFailure failure;
    friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.label; }
};

// Takes WithParamInterface rather than TestWithParam, which would bring in testing::Test a second
// time beside the fixture's own base.
class Win32AppendFailureTest : public Win32FileSystemTest,
                               public testing::WithParamInterface<FailureCase> {};

// Each failing append reports its number and leaves no file behind.
TEST_P(Win32AppendFailureTest, GivesTheNumberAndWritesNothing) {
    const FileStatus status = Append(folder.In(GetParam().relative), "abc");
    EXPECT_EQ(status.failure, GetParam().failure) << status.error;
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// Only the first row is about a missing folder; the others are names that Windows refuses or reads
// as something else. CON, nul and COM1 are device names, a trailing dot or blank is normally
// dropped so that "a." would become "a", and the colon would address a stream of a.txt.
INSTANTIATE_TEST_SUITE_P(
    Rows, Win32AppendFailureTest,
    testing::Values(FailureCase{"MissingFolder", "missing\\a.txt", SaveFailure::FolderMissing},
                    FailureCase{"DoubleQuote", "a\"b.txt", SaveFailure::BadName},
                    FailureCase{"Asterisk", "a*.txt", SaveFailure::BadName},
                    FailureCase{"Con", "CON.txt", SaveFailure::BadName},
                    FailureCase{"Nul", "nul", SaveFailure::BadName},
                    FailureCase{"Com1", "COM1.txt", SaveFailure::BadName},
                    FailureCase{"TrailingDot", "a.", SaveFailure::BadName},
                    FailureCase{"TrailingBlank", "a ", SaveFailure::BadName},
                    FailureCase{"Stream", "a.txt:stream", SaveFailure::BadName}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

TEST_F(Win32FileSystemTest, AFolderWhereTheFileShouldBeIsABadName) {
    ASSERT_TRUE(files.MakeFolder(folder.In("taken.txt")).Ok());
    // The name is an ordinary one; the failure comes from the folder already standing there.
    EXPECT_EQ(Append(folder.In("taken.txt"), "abc").failure, SaveFailure::BadName);
}

TEST_F(Win32FileSystemTest, MakingAnExistingFolderFailsWithoutANumber) {
    ASSERT_TRUE(files.MakeFolder(folder.In("f")).Ok());
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / L"f"));
    // A name already taken gives Other, a missing parent FolderMissing, and a colon in the name
    // BadName, so a caller can tell these cases apart.
    EXPECT_EQ(files.MakeFolder(folder.In("f")).failure, SaveFailure::Other);
    EXPECT_EQ(files.MakeFolder(folder.In("missing\\f")).failure, SaveFailure::FolderMissing);
    EXPECT_EQ(files.MakeFolder(folder.In("f:x")).failure, SaveFailure::BadName);
}

TEST_F(Win32FileSystemTest, MoveNeverReplacesAFile) {
    ASSERT_TRUE(Append(folder.In("from.txt"), "new").Ok());
    ASSERT_TRUE(Append(folder.In("to.txt"), "old").Ok());
    EXPECT_EQ(files.MoveNoReplace(folder.In("from.txt"), folder.In("to.txt")).failure,
              SaveFailure::Other);
    // The two files hold different text, so a replaced target or a lost source would show here.
    EXPECT_EQ(ReadBytes(folder.path() / L"to.txt"), "old");
    EXPECT_EQ(ReadBytes(folder.path() / L"from.txt"), "new");
    ASSERT_TRUE(files.MakeFolder(folder.In("into")).Ok());
    ASSERT_TRUE(files.MoveNoReplace(folder.In("from.txt"), folder.In("into\\from.txt")).Ok());
    EXPECT_EQ(ReadBytes(folder.path() / L"into" / L"from.txt"), "new");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / L"from.txt"));
}

// A file another program holds without sharing: the append fails without a number, and what
// the file held stays.
TEST_F(Win32FileSystemTest, AFileHeldOpenByAnotherProgramFailsWithoutANumber) {
    ASSERT_TRUE(Append(folder.In("held.txt"), "kept").Ok());
    const std::wstring held = (folder.path() / L"held.txt").wstring();
    {
        // Share mode 0 makes further opens fail while this handle lives. The inner block closes it
        // before ReadBytes opens the file below, which would otherwise meet the same sharing
        // violation.
        const Win32Handle holder(::CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(holder.Valid());
        const FileStatus status = Append(folder.In("held.txt"), "more");
        EXPECT_EQ(status.failure, SaveFailure::Other);
        // Other stands for many errors, so the Windows code is compared too.
        EXPECT_EQ(status.error, static_cast<int>(ERROR_SHARING_VIOLATION));
    }
    EXPECT_EQ(ReadBytes(folder.path() / L"held.txt"), "kept");
}

} // namespace
} // namespace quorvel
