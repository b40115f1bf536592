/*
 * Checks how the text after the program name is taken from a Windows command line and turned into
 * UTF-8. A table feeds literal command lines straight to SourceTextFromCommandLine. One further
 * test goes through a real process: it names an output file in the environment, starts a helper
 * program, waits for it and compares the bytes in that file. The last test checks the folder where
 * that helper is looked up.
 */
#include "platform/win32/win32_command_line.h"
#include "platform/win32/win32_handle.h"
#include "platform/win32/win32_program_folder.h"
#include "tests/platform/win32/win32_child_process.h"
#include "tests/platform/win32/win32_temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel {
namespace {

struct CommandLineCase {
    const char* label;
    std::wstring commandLine;
    std::string source; // UTF-8
    // GoogleTest finds this overload by argument-dependent lookup and shows a row by its label
    // instead of dumping the struct's bytes.
    friend void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.label; }
};

class SourceTextTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(SourceTextTest, IsTheTextAfterTheProgramName) {
    EXPECT_EQ(SourceTextFromCommandLine(GetParam().commandLine), GetParam().source);
}

// The label becomes part of the test's name, so it must be unique here and made of letters and
// digits. In QuoteInsideTheName the blank in "b c" stands between quotes and does not end the
// name; the next blank, outside quotes, does, which leaves x.
INSTANTIATE_TEST_SUITE_P(
    Rows, SourceTextTest,
    testing::Values(
        CommandLineCase{"NoArguments", L"quorvel.exe", ""},
        CommandLineCase{"QuotedNameOnly", L"\"C:\\Program Files\\quorvel.exe\"", ""},
        CommandLineCase{"BlanksOnly", L"quorvel.exe  \t ", ""},
        CommandLineCase{"Address", L"quorvel.exe https://example.org/a?b=1",
                        "https://example.org/a?b=1"},
        CommandLineCase{"QuotedNameWithBlanks",
                        L"\"C:\\Program Files\\Q\\quorvel.exe\" https://example.org",
                        "https://example.org"},
        // The text stays unsplit: inner quotes, doubled blanks and trailing blanks are kept.
        CommandLineCase{"UnsplitText", L"q.exe \"a  b\"  c ", "\"a  b\"  c "},
        CommandLineCase{"QuoteInsideTheName", L"C:\\a\"b c\"\\q.exe x", "x"},
        CommandLineCase{
            "Cyrillic",
            L"q.exe \u0421\u0442\u0430\u0442\u044c\u044f \u2014 \u0442\u0435\u043a\u0441\u0442",
            "\xD0\xA1\xD1\x82\xD0\xB0\xD1\x82\xD1\x8C\xD1\x8F \xE2\x80\x94 "
            "\xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82"},
        CommandLineCase{"OutsideTheBasicPlane", L"q.exe \U0001F600", "\xF0\x9F\x98\x80"}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

// The whole way: CreateProcessW hands a Cyrillic command line to a real process, which reads
// it back with GetCommandLineW.
TEST(SourceTextOfThisProcessTest, ReadsTheRealCommandLineOfAStartedProgram) {
    const test::Win32TempFolder folder;
    const std::filesystem::path out = folder.path() / L"source.txt";
    // Set before the start, because the child gets a copy of this process's environment as it is
    // at that moment.
    ASSERT_TRUE(::SetEnvironmentVariableW(L"QUORVEL_SOURCE_OUT", out.c_str()));
    const std::filesystem::path program =
        test::FromUtf8(Win32ProgramFolder()) / PRINT_SOURCE_TEXT_PROGRAM;
    const std::wstring commandLine =
        L"\"" + program.wstring() +
        L"\" https://\u043f\u0440\u0438\u043c\u0435\u0440.\u0440\u0444/ "
        L"\u00ab\u0446\u0438\u0442\u0430\u0442\u0430\u00bb";
    const test::Win32ChildProcess child = test::StartChildProcess(program, commandLine);
    ASSERT_TRUE(child.process.Valid()) << child.error;
    const Win32Handle& process = child.process;
    // The helper has to end before its file and exit code mean anything; the two-minute limit
    // turns a hang into a failure.
    ASSERT_EQ(::WaitForSingleObject(process.get(), 120000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    ASSERT_TRUE(::GetExitCodeProcess(process.get(), &exitCode));
    EXPECT_EQ(exitCode, 0U);
    EXPECT_EQ(test::ReadBytes(out), "https://\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80."
                                    "\xD1\x80\xD1\x84/ \xC2\xAB\xD1\x86\xD0\xB8\xD1\x82\xD0\xB0"
                                    "\xD1\x82\xD0\xB0\xC2\xBB");
}

TEST(ProgramFolderTest, IsTheFolderOfTheRunningExecutable) {
    const std::string folder = Win32ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '\\');
    // Being some existing folder is not enough: the helper started by the test above must lie in
    // it.
    EXPECT_TRUE(std::filesystem::exists(test::FromUtf8(folder) / PRINT_SOURCE_TEXT_PROGRAM));
}

} // namespace
} // namespace quorvel
