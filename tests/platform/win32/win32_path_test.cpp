/*
 * Checks three functions on paths and errors, without creating a file. IsAcceptableFilePath is
 * asked whether a UTF-8 path names an ordinary file, FailureFromWin32Error sorts Windows error
 * codes into SaveFailure values, and LongPathOf turns a path into its absolute, prefixed wide
 * form. The first two are driven by tables in which a row holds an input and its expected answer.
 */
#include "platform/win32/win32_failure_number.h"
#include "platform/win32/win32_path.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace quorvel {
namespace {

struct PathCase {
    const char* label;
    std::string path;
    bool acceptable;
    friend void PrintTo(const PathCase& c, std::ostream* out) { *out << c.label; }
};

class AcceptablePathTest : public testing::TestWithParam<PathCase> {};

TEST_P(AcceptablePathTest, RefusesWhatWindowsWouldNotReadAsAFile) {
    // The path is printed as well, because the label alone does not show the text that was judged.
    EXPECT_EQ(IsAcceptableFilePath(GetParam().path), GetParam().acceptable) << GetParam().path;
}

// Rows often come in pairs that mark a boundary. A device name counts by the part before the dot,
// in either case and in folders too: "con.txt", "nul .txt" and "C:\NUL\a.txt" are refused, while
// "CONSOLE.txt" and "COM10.txt" pass. A trailing dot is refused, yet the folders "." and ".." are
// fine. A colon may follow the drive letter but not a later name, and a question mark passes in
// the long-path prefix but not in a file name.
INSTANTIATE_TEST_SUITE_P(
    Rows, AcceptablePathTest,
    testing::Values(
        PathCase{"Plain", "C:\\notes\\Text-21.12.2009-09.05.07.txt", true},
        PathCase{"ForwardSlashes", "C:/notes/a.txt", true},
        PathCase{"Relative", "notes\\a.txt", true},
        PathCase{"DotFolders", "C:\\a\\.\\b\\..\\c.txt", true},
        PathCase{"EmptyNameFile", "C:\\notes\\.txt", true},
        PathCase{"Unc", "\\\\server\\share\\a.txt", true},
        PathCase{"LongPrefix", "\\\\?\\C:\\notes\\a.txt", true},
        PathCase{"Cyrillic",
                 "C:\\\xD0\xB7\xD0\xB0\xD0\xBC\xD0\xB5\xD1\x82\xD0\xBA"
                 "\xD0\xB8\\a.txt",
                 true},
        PathCase{"ConsoleLike", "C:\\notes\\CONSOLE.txt", true},
        PathCase{"Com10", "C:\\notes\\COM10.txt", true}, PathCase{"Con", "C:\\notes\\CON", false},
        PathCase{"ConWithExtension", "C:\\notes\\con.txt", false},
        PathCase{"NulFolder", "C:\\NUL\\a.txt", false},
        PathCase{"NulBlankBeforeDot", "C:\\notes\\nul .txt", false},
        PathCase{"Prn", "prn.txt", false}, PathCase{"Aux", "C:/Aux.txt", false},
        PathCase{"Com1", "C:\\notes\\COM1.txt", false}, PathCase{"Lpt9", "C:\\notes\\lpt9", false},
        PathCase{"ComSuperscript", "C:\\notes\\COM\xC2\xB9.txt", false},
        PathCase{"ConinDollar", "C:\\notes\\CONIN$", false},
        PathCase{"TrailingDot", "C:\\notes\\a.", false},
        PathCase{"TrailingBlank", "C:\\notes\\a.txt ", false},
        PathCase{"FolderTrailingDot", "C:\\notes.\\a.txt", false},
        PathCase{"Stream", "C:\\notes\\a.txt:hidden", false},
        PathCase{"StreamOfFolder", "C:\\notes:x\\a.txt", false},
        PathCase{"DeviceNamespace", "\\\\.\\C:\\a.txt", false},
        PathCase{"DoubleQuote", "C:\\notes\\a\"b.txt", false},
        PathCase{"Asterisk", "C:\\notes\\a*.txt", false},
        PathCase{"Question", "C:\\notes\\a?.txt", false},
        PathCase{"AngleBracket", "C:\\notes\\a<b.txt", false},
        PathCase{"Bar", "C:\\notes\\a|b.txt", false},
        PathCase{"Control", "C:\\notes\\a\tb.txt", false}, PathCase{"Empty", "", false}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

struct ErrorCase {
    const char* label;
    unsigned long error;
    SaveFailure failure;
    friend void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.label; }
};

class FailureNumberTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(FailureNumberTest, MapsTheWindowsErrorOntoTheSaveNumbers) {
    EXPECT_EQ(FailureFromWin32Error(GetParam().error), GetParam().failure);
}

// FolderMissing covers a missing drive or share as well as a missing path. Windows has two codes
// for a name already taken, and both must give Other, as must refused access, a sharing violation
// and a full disk.
INSTANTIATE_TEST_SUITE_P(
    Rows, FailureNumberTest,
    testing::Values(ErrorCase{"Success", ERROR_SUCCESS, SaveFailure::None},
                    ErrorCase{"PathNotFound", ERROR_PATH_NOT_FOUND, SaveFailure::FolderMissing},
                    ErrorCase{"FileNotFound", ERROR_FILE_NOT_FOUND, SaveFailure::FolderMissing},
                    ErrorCase{"NoDrive", ERROR_INVALID_DRIVE, SaveFailure::FolderMissing},
                    ErrorCase{"NoShare", ERROR_BAD_NET_NAME, SaveFailure::FolderMissing},
                    ErrorCase{"InvalidName", ERROR_INVALID_NAME, SaveFailure::BadName},
                    ErrorCase{"BadPathname", ERROR_BAD_PATHNAME, SaveFailure::BadName},
                    ErrorCase{"TooLong", ERROR_FILENAME_EXCED_RANGE, SaveFailure::BadName},
                    ErrorCase{"Exists", ERROR_ALREADY_EXISTS, SaveFailure::Other},
                    ErrorCase{"FileExists", ERROR_FILE_EXISTS, SaveFailure::Other},
                    ErrorCase{"AccessDenied", ERROR_ACCESS_DENIED, SaveFailure::Other},
                    ErrorCase{"Sharing", ERROR_SHARING_VIOLATION, SaveFailure::Other},
                    ErrorCase{"DiskFull", ERROR_DISK_FULL, SaveFailure::Other}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

TEST(LongPathTest, IsAbsoluteAndPrefixed) {
    // A relative path is completed from the current folder, which differs between runs, so only
    // the start and the end of the result are compared.
    const std::wstring path = LongPathOf("a.txt");
    // Searching backwards from position 0 can match only at the very start, so 0 means the prefix
    // is there.
    ASSERT_EQ(path.rfind(L"\\\\?\\", 0), 0U);
    EXPECT_EQ(path.substr(path.size() - 6), L"\\a.txt");
    // For a share, the two leading backslashes give way to the prefix and "UNC\".
    EXPECT_EQ(LongPathOf("\\\\server\\share\\a.txt"), L"\\\\?\\UNC\\server\\share\\a.txt");
    // Windows does not tidy a prefixed path, so the slashes and the ".." have to be resolved
    // first: "x/.." cancels out and leaves C:\y\a.txt.
    EXPECT_EQ(LongPathOf("C:/x/../y/a.txt"), L"\\\\?\\C:\\y\\a.txt");
}

} // namespace
} // namespace quorvel
